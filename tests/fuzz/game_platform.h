// game_platform.h -- the machine as the game's fuzz target plays it: every answer (random
// numbers, sound answers, failed loads and writes) from a seed, nothing drawn or heard
#pragma once

#include <cstdint>

// A fresh machine whose answers follow from `seed`.
void GamePlatformReset(std::uint64_t seed);

// One frame has passed: sounds playing once run down.
void GamePlatformEndFrame();

// Adds the frames of one input to the count printed when the fuzzer ends.
void GamePlatformCountFrames(int frames);
