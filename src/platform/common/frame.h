// frame.h -- the 640 x 480 frame, its pictures and the draw list composed into it at the flip
//
// Shared by every platform layer: nothing here knows how pictures are decoded or how the
// finished frame reaches the screen. Pixels are 0x00RRGGBB.
#pragma once

#include <cstdint>

enum {
    kScreenW = 640,
    kScreenH = 480,
    kTextBytes = 1024,       // formatted text, terminator included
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
// The colour key that PictureFill applies now (GfxSetTransparentColor's, 0x00RRGGBB).
std::uint32_t PictureColourKey();
// Frees every picture and forgets the list and the drawing state; the frame goes black.
void FrameReset();

// The drawing state that outlasts a frame (brightness, blend amount, colour key), for a saved
// state: what the next frame draws under.
struct FrameDrawState {
    std::int32_t r, g, b;  // brightness 0..255
    std::int32_t alpha;    // blend amount, 255 opaque
    std::uint32_t key;     // colour key of pictures loaded next
};
FrameDrawState FrameSaveDrawState();
// Puts a saved drawing state back; false, nothing changed, for values out of range.
bool FrameRestoreDrawState(const FrameDrawState& saved);

// --- The frame ---
// Composes everything drawn since the last composition into the frame.
void FrameCompose();
// The finished frame: 640 x 480 pixels row by row, as the last FrameCompose left it.
const std::uint32_t* FramePixels();
// Times the draw list filled up and was composed early, since FrameReset.
long FrameOverflowCount();

// --- Read-only views for the benchmark, which draws the same list through another renderer ---
enum DrawKind { kDrawPicture, kDrawBox, kDrawLine, kDrawText };

// One recorded command as the drawing operation gave it.
struct DrawView {
    DrawKind kind;
    int r, g, b, alpha;           // brightness and blend amount it was recorded under
    int picture;                  // kDrawPicture: handle
    bool keyed;                   // kDrawPicture: see-through pixels skipped
    bool filled;                  // kDrawBox
    std::uint32_t rgb;            // box, line and text colour
    std::int64_t x1, y1, x2, y2;  // picture: left, top, width, height; box: edges; line: ends
    const char* text;             // kDrawText: its formatted bytes
};
// Commands recorded since the last composition.
int FrameListCount();
// Command i of the list (0 <= i < FrameListCount()).
DrawView FrameListAt(int i);
// Pixels (row by row, w x h) of a picture, or nullptr for a free slot.
const std::uint32_t* PicturePixels(int handle, int* w, int* h);
