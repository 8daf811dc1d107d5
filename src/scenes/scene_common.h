// scene_common.h -- small steps that several scenes share
#pragma once

#include "game/game_state.h"

// Stops a piece of music only when it is sounding.
void StopIfPlaying(int sound);

// Leaves a scene through one black frame: the next scene to enter from its start, the screen
// painted black, a 50 ms pause, and input set as the next scene expects it.
void HandOverThroughBlack(SceneId next, int inputEnabled);

// Builds a ticker narration: the buffer emptied, then the three sentences appended in order,
// each by a copy bounded by the buffer.
void BuildNarration(char (&buffer)[kTextBufferSize], const char* const (&sentences)[3]);
