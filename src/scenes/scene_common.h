// scene_common.h -- small steps that several scenes share
#pragma once

#include "game/game_state.h"

// Stops a piece of music only when it is sounding.
void StopIfPlaying(int sound);

// Leaves a scene through one black frame: the next scene to enter from its start, the screen
// painted black, a 50 ms pause, and input set as the next scene expects it.
void HandOverThroughBlack(SceneId next, int inputEnabled);

// The title as a screen leaves it: going on where it was, or starting afresh (its entry work).
constexpr Flag kTitleStartsAfresh = 0;
constexpr Flag kTitleGoesOn = 1;

// The settings and records screens' way back: once Esc is up (so that the Esc that left is not
// taken by the title), `leaving` is cleared and the title is the scene, going on where it was
// when `titleGoesOn` (its music still playing) or starting afresh. True when the title is now the
// scene, for the screen to hand the frame to it (SceneStep::RunNow).
bool BackToTitleOnceEscIsUp(Flag& leaving, Flag titleGoesOn);

// True while any key is down this frame.
bool AnyKeyDown();

// The settings and records screens' ground: the title's picture darkened, the heading on it.
void DrawScreenBackdrop(const char* heading);

// Builds a ticker narration: the buffer emptied, then the three sentences appended in order,
// each by a copy bounded by the buffer.
void BuildNarration(char (&buffer)[kTextBufferSize], const char* const (&sentences)[3]);

// The name of the key bound to `action` (kAction*) now, as the settings screen shows it ("Z",
// "Space"), for help lines that name the keys in use; "?" for a key without a name.
const char* BoundKeyName(int action);
