// game_invariants.h -- what must hold of the game record after every frame, for the soak test and
// the game's fuzz target
#pragma once

#include "game/game_state.h"

// The first invariant the record breaks after a frame, or nullptr when all hold. `ranStage`: the
// frame ran the stage (Ready, Playing or GameOver), whose run fields are then checked too.
const char* BrokenInvariant(bool ranStage);

// True when the game may go from scene `from` to scene `to` in one frame: along its own roads.
bool RoadAllowed(SceneId from, SceneId to);
