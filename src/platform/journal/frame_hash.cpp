// frame_hash.cpp -- frame fingerprints: four independent lanes over pixel pairs, then mixed
//
// Each lane takes every fourth 64-bit word (two pixels) with a multiply-rotate-multiply round,
// so the four chains run side by side; the lanes are then merged and the result is mixed until
// every bit of it depends on every bit of every lane. Only 64-bit integer arithmetic is used, so
// the hash is the same on any machine and under WebAssembly.
#include "platform/journal/frame_hash.h"

typedef std::uint64_t u64;

static const u64 kPrime1 = 0x9e3779b185ebca87ull;
static const u64 kPrime2 = 0xc2b2ae3d27d4eb4full;
static const u64 kPrime3 = 0x165667b19e3779f9ull;

static inline u64 RotateLeft(u64 v, int bits) {
    return (v << bits) | (v >> (64 - bits));
}

static inline u64 Round(u64 lane, u64 word) {
    return RotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

static inline u64 Mix(u64 h) {
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

static inline u64 PixelPair(const std::uint32_t* p) {
    return static_cast<u64>(p[0] & 0xffffffu) | static_cast<u64>(p[1] & 0xffffffu) << 32;
}

u64 HashPixels(const std::uint32_t* pixels, std::size_t count) {
    u64 lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        lanes[0] = Round(lanes[0], PixelPair(pixels + i));
        lanes[1] = Round(lanes[1], PixelPair(pixels + i + 2));
        lanes[2] = Round(lanes[2], PixelPair(pixels + i + 4));
        lanes[3] = Round(lanes[3], PixelPair(pixels + i + 6));
    }
    u64 h = RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + RotateLeft(lanes[2], 12) + RotateLeft(lanes[3], 18) +
            static_cast<u64>(count);
    for (; i < count; ++i) h = Round(h, pixels[i] & 0xffffffu);
    return Mix(h);
}

u64 DigestAdd(u64 digest, u64 value) {
    return Mix(Round(digest, value) ^ kPrime3);
}
