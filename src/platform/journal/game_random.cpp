// game_random.cpp -- the random generator (splitmix64) and an unbiased draw in a range
//
// The numbers depend on the seed alone, computed with 64-bit integers only: a journal that
// keeps the seed replays the same numbers here, on another machine, or under WebAssembly.
#include "platform/journal/game_random.h"

static std::uint64_t state = 0;

void GameRandomSeed(std::uint64_t seed) {
    state = seed;
}

std::uint64_t GameRandomState() {
    return state;
}

static std::uint32_t Next32() {
    state += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int GameRandomNext(int max) {
    if (max <= 0) return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(max) + 1;
    // Draws above the last whole multiple of the range are thrown back, so every value of
    // 0..max is equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % range;
    std::uint64_t x = Next32();
    while (x >= limit) x = Next32();
    return static_cast<int>(x % range);
}
