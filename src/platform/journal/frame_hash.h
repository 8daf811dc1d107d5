// frame_hash.h -- the 64-bit fingerprints of a finished frame and of a frame's sound commands
#pragma once

#include <cstddef>
#include <cstdint>

// Hash of a frame of `count` pixels 0x00RRGGBB (the top byte is ignored). The same pixels give
// the same hash on every machine; any change of a pixel changes it.
std::uint64_t HashPixels(const std::uint32_t* pixels, std::size_t count);

// Folds one value into a running digest (start from kDigestStart): order matters.
std::uint64_t DigestAdd(std::uint64_t digest, std::uint64_t value);

enum : std::uint64_t { kDigestStart = 0x27d4eb2f165667c5ull };
