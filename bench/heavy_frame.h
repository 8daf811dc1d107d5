// heavy_frame.h -- the heaviest frame of play, set up in the record for the benchmarks (the
// desktop's and the libretro core's)
#pragma once

#include "game/game_state.h"

// Puts `loaded` (the record as start-up left it) into the heaviest frame of play, variant
// 0.. of its rows and foes, with or without the hit flash; see heavy_frame.cpp.
void SetUpHeavyFrame(const GameState& loaded, int variant, bool flash);

// True when the frame just drawn was as heavy as set up.
bool FrameWasHeavy(bool flash);
