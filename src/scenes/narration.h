// narration.h -- the narrations at the player's own pace, and the texts said aloud
#pragma once

#include "game/game_state.h"

// Says `text` aloud in the game's language (kSayAfter or kSayNow) when texts are spoken.
void Say(const char* text, int when);

// A narration's entry: its first `told` sentences (kAllSentences but in the escape of a run with
// shields spent) laid out whole when narration is at the player's pace, where each sentence
// starts measured when texts are spoken, and none of it said yet. With both settings off, nothing.
constexpr int kAllSentences = 3;
void EnterNarration(const char* const (&sentences)[3], int told);

// A narration's frame: the ticker `text` at x on row y as ever, or at the player's pace the
// sentences whole, one under another, the last line on row y (over a dark veil when `veiled`,
// after which drawing is opaque); each sentence is said as it comes into view.
constexpr Flag kOnThePicture = 0;  // the narration's own ground reads well under it
constexpr Flag kVeiled = 1;        // a busy picture: darkened under the lines
void DrawNarration(int x, int y, int color, const char* text, const char* const (&sentences)[3], Flag veiled);

// True when narrations are shown whole and held until Z.
bool NarrationPaced();

// Says how the run ended as the scene leaves it: game over, or the ending that the shields
// left choose, with TIME, hit points and shields.
void SayRunEnd();

// Says a kept run's line: its end, TIME, hit points, shields and the day.
void SayRecordLine(const RecordLine& line, const char* endName);
