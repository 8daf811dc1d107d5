// overlay.h -- the platform's own marks over the shown picture: the replay notice, the mute mark
//
// Drawn after the journal has taken the frame, onto a copy of it: what a journal hashes, checks
// and keeps is the game's frame alone. One composer for every platform layer, in the game's font
// (the glyph atlas) and in the words the game gave for its language.
#pragma once

#include <cstdint>

enum {
    kOverlayTextBytes = 256,                  // a mark's text, terminator included
    kOverlayMargin = 4,                       // px between a mark's box and the picture's edge
    kOverlayPadding = 3,                      // px between a mark's box and its text
    kOverlayBoxH = 16 + 2 * kOverlayPadding,  // a mark's box: one line of the 16-px font
};

// The words of the marks in the game's language (UTF-8, cut to fit): the replay notice and the
// mute mark. nullptr leaves a text empty.
void OverlaySetTexts(const char* replay, const char* muted);
// The replay notice shown (true) along the top left, or hidden.
void OverlayShowReplay(bool shown);
// The mute mark shown (true) in the top right corner, or hidden.
void OverlayShowMuted(bool shown);
// The window's (or page's) title as shown: the game's `title`, and after it the replay notice
// while that is up; UTF-8 cut at a character to fit `size`.
void OverlayTitle(const char* title, char* out, int size);
// The picture to show for `frame` (640 x 480, 0x00RRGGBB): `frame` itself when no mark is up,
// else a copy of it (held here until the next call) with the marks drawn over it.
const std::uint32_t* OverlayCompose(const std::uint32_t* frame);
// The marks alone, for a layer that lays them over the frame itself (the page, on a canvas of
// their own above the game's): 640 x 480 pixels as bytes R, G, B, A, see-through but for the
// marks' boxes (black, a quarter of what lies under them showing through) and their ink (white).
const std::uint8_t* OverlayLayer();
// True once after the marks (shown or hidden, or their words) changed since the last call that
// passed the same `seen` counter, which it updates.
bool OverlayChanged(int* seen);
// True while any mark is up.
bool OverlayAnyShown();
