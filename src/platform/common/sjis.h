// sjis.h -- the one Shift-JIS (code page 932) decoder of the platform layers
#pragma once

#include <cstddef>
#include <cstdint>

// Fills codes[] with code points (0 for a byte that is no character) and bytes[] with the
// Shift-JIS length of each; returns the count.
int SjisDecode(const char* text, std::uint32_t* codes, std::uint8_t* bytes, int capacity);
// Shift-JIS to UTF-8 for the window title and the question box, cut to fit `size`.
void SjisToUtf8(const char* text, char* out, std::size_t size);
// Closes the decoder (it opens again on first use).
void SjisClose();
