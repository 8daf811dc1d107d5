// platform_sdl_gfx.cpp -- pictures decoded through SDL_image, and the flip that presents the frame
//
// Drawing itself (the draw list, its composition, the picture store) is shared with every
// platform layer in common/frame.cpp; this file decodes PNG and BMP files into our pixel
// format and hands each composed frame to the present.
#include <SDL2/SDL_image.h>

#include <cstdint>

#include "platform/common/frame.h"
#include "platform/common/overlay.h"
#include "platform/common/picture_file.h"
#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

typedef std::int64_t i64;
typedef std::uint32_t u32;

enum { kMaxPictureFileBytes = 64 << 20 };

// Decodes a PNG or BMP file, recognised by its first bytes, into a 32-bit surface without
// alpha. The size is read from the header first: a picture over 2048 x 2048 is refused
// before any decoder sees it. nullptr on failure.
static SDL_Surface* DecodePicture(const char* path) {
    if (path == nullptr) return nullptr;
    SDL_RWops* rw = OpenAssetFile(path, kMaxPictureFileBytes);
    if (rw == nullptr) return nullptr;
    unsigned char head[kPictureHeaderBytes] = {};
    const size_t got = SDL_RWread(rw, head, 1, sizeof head);
    bool png = false;
    i64 w = 0, h = 0;
    SDL_Surface* decoded = nullptr;
    if (PictureFileSize(head, got, &png, &w, &h) && SDL_RWseek(rw, 0, RW_SEEK_SET) == 0) {
        decoded = png ? (PngChunksInFile(rw) ? IMG_LoadPNG_RW(rw) : nullptr) : SDL_LoadBMP_RW(rw, 0);
    }
    SDL_RWclose(rw);
    if (decoded == nullptr) return nullptr;
    // Only the colour channels count: a 32-bit BMP's fourth byte and PNG alpha are dropped.
    SDL_Surface* rgb = nullptr;
    if (decoded->w == w && decoded->h == h) rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(decoded);
    return rgb;
}

// The pixels of a decoded picture, rows `pitch` pixels apart.
static const u32* SurfacePixels(const SDL_Surface* s) {
    return static_cast<const u32*>(s->pixels);
}

int GfxOpen(SDL_Window* target) {
    IMG_Init(IMG_INIT_PNG);
    if (target != nullptr && PresentOpen(target) != 0) return -1;  // none: frames are drawn, not shown
    FrameReset();
    return 0;
}

void GfxClose() {
    PresentClose();
    FrameReset();
    IMG_Quit();
}

int GfxFlip() {
    FrameCompose();
    if (JournalFrame(FramePixels()) != 0) return 0;
    return PresentFrame(OverlayCompose(FramePixels()));  // the marks only once the journal has the frame
}

int GfxShowMuteMark(int shown) {
    OverlayShowMuted(shown != 0);
    return 0;
}

int GfxSetScaling(int wholePixels) {
    PresentSetWholePixels(wholePixels != 0);
    return 0;
}

int GfxLoadImage(const char* path, int) {
    int handle = 0;
    if (!PictureReserve(1, &handle)) return -1;
    SDL_Surface* s = DecodePicture(path);
    if (s == nullptr) return -1;
    const bool filled = PictureFill(handle, SurfacePixels(s), s->pitch / 4, s->w, s->h);
    SDL_FreeSurface(s);
    return filled ? handle : -1;
}

int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height, int* handles, int) {
    if (handles == nullptr || !PictureGridValid(count, columns, rows, width, height)) return -1;
    int reserved[kMaxPictures];
    if (!PictureReserve(count, reserved)) return -1;
    SDL_Surface* s = DecodePicture(path);
    if (s == nullptr) return -1;
    const bool cut = PictureFillGrid(SurfacePixels(s), s->pitch / 4, s->w, s->h, count, columns, rows, width, height,
                                     reserved, handles);
    SDL_FreeSurface(s);
    return cut ? 0 : -1;
}

u32 GfxTestPixel(int x, int y) {
    if (x < 0 || x >= kScreenW || y < 0 || y >= kScreenH) return 0;
    FrameCompose();
    return FramePixels()[y * kScreenW + x];
}
