// utf8.h -- the one UTF-8 decoder of the platform layers, and how far each character advances
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    kHalfAdvance = 8,           // px a character advances at the game's 16-px size
    kFullAdvance = 16,          // and a wide one (East Asian wide and full-width, Japanese symbols)
    kReplacementChar = 0xFFFD,  // what a byte that starts no character decodes as: drawn as a box
};

// Fills codes[] with the code points of UTF-8 `text` (a malformed sequence gives one
// kReplacementChar); returns the count, at most `capacity`.
int Utf8Decode(const char* text, std::uint32_t* codes, int capacity);
// The pixels a character advances: kFullAdvance for the East Asian wide and full-width
// characters and for the symbols Japanese sets in a full cell (× ↑ ○ ※ …), kHalfAdvance for
// the rest, letters of every alphabet among them.
int Utf8Advance(std::uint32_t code);
// The width in pixels of a UTF-8 text drawn on one line.
int Utf8Width(const char* text);
// Copies UTF-8 `text` to `out`, malformed bytes replaced, cut at a character to fit `size`:
// for the window title and the question box, which want well-formed UTF-8.
void Utf8Copy(const char* text, char* out, std::size_t size);
