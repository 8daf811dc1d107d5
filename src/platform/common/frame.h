// frame.h -- the 640 x 480 frame, its pictures and the draw list composed into it at the flip
//
// Shared by every platform layer: nothing here knows how pictures are decoded or how the
// finished frame reaches the screen. Pixels are 0x00RRGGBB.
#pragma once

#include <cstdint>

enum {
    kScreenW = 640,
    kScreenH = 480,
    kTextBytes = 1024,   // formatted text, terminator included
    kMaxPictures = 512,      // picture handle table size (the game loads about 60)
    kMaxPictureSide = 2048,  // larger pictures are refused (the game's largest is 640 x 720)
};

// --- Pictures ---
// Finds `count` free picture slots, writing their handles to `handles`; false if too few.
bool PictureReserve(int count, int* handles);
// Fills the picture of `handle` from w x h pixels whose rows lie `pitch` pixels apart; the
// top byte of each pixel is ignored, and pixels of the current colour key are see-through.
// False, leaving the slot free, for a bad handle or a size outside 1..kMaxPictureSide.
bool PictureFill(int handle, const std::uint32_t* pixels, long pitch, int w, int h);
// Frees every picture and forgets the list and the drawing state; the frame goes black.
void FrameReset();

// --- The frame ---
// Composes everything drawn since the last composition into the frame.
void FrameCompose();
// The finished frame: 640 x 480 pixels row by row, as the last FrameCompose left it.
const std::uint32_t* FramePixels();
// Times the draw list filled up and was composed early, since FrameReset.
long FrameOverflowCount();
