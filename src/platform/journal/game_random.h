// game_random.h -- the game's random numbers: one seeded generator, the same on every machine
#pragma once

#include <cstdint>

// Starts the sequence from a seed.
void GameRandomSeed(std::uint64_t seed);
// Where the sequence stands, for a saved state: GameRandomSeed(GameRandomState()) goes on from here.
std::uint64_t GameRandomState();
// The next number of the sequence, uniform over 0..max inclusive; 0 (and nothing drawn) for
// max <= 0.
int GameRandomNext(int max);
