// platform_sdl_gfx.cpp -- pictures decoded through SDL_image, and the flip that presents the frame
//
// Drawing itself (the draw list, its composition, the picture store) is shared with every
// platform layer in common/frame.cpp; this file decodes PNG and BMP files into our pixel
// format and hands each composed frame to the present.
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>

#include "platform/common/frame.h"
#include "platform/platform.h"
#include "platform/platform_sdl_internal.h"
#include "platform/platform_sdl_test.h"

typedef std::int64_t i64;
typedef std::uint32_t u32;

enum {
    kHeaderBytes = 26,  // enough of a PNG or BMP file to read its size
    kMaxPictureFileBytes = 64 << 20,
};

static u32 ReadBe32(const unsigned char* b) {
    return static_cast<u32>(b[0]) << 24 | static_cast<u32>(b[1]) << 16 | static_cast<u32>(b[2]) << 8 | b[3];
}

static u32 ReadLe32(const unsigned char* b) {
    return static_cast<u32>(b[3]) << 24 | static_cast<u32>(b[2]) << 16 | static_cast<u32>(b[1]) << 8 | b[0];
}

// Decodes a PNG or BMP file, recognised by its first bytes, into a 32-bit surface without
// alpha. The size is read from the header first: a picture over 2048 x 2048 is refused
// before any decoder sees it. nullptr on failure.
static SDL_Surface* DecodePicture(const char* path) {
    if (path == nullptr) return nullptr;
    SDL_RWops* rw = OpenAssetFile(path, kMaxPictureFileBytes);
    if (rw == nullptr) return nullptr;
    unsigned char head[kHeaderBytes] = {};
    const size_t got = SDL_RWread(rw, head, 1, sizeof head);
    static const unsigned char kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool png = false;
    i64 w = 0, h = 0;
    if (got >= 24 && std::memcmp(head, kPngMagic, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
        png = true;
        w = ReadBe32(head + 16);
        h = ReadBe32(head + 20);
    } else if (got >= 26 && head[0] == 'B' && head[1] == 'M') {
        if (ReadLe32(head + 14) == 12) {  // the old OS/2 header: 16-bit sizes
            w = head[18] | head[19] << 8;
            h = head[20] | head[21] << 8;
        } else {
            w = static_cast<std::int32_t>(ReadLe32(head + 18));
            h = static_cast<std::int32_t>(ReadLe32(head + 22));
            if (h < 0) h = -h;  // stored top-down
        }
    }
    SDL_Surface* decoded = nullptr;
    if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && SDL_RWseek(rw, 0, RW_SEEK_SET) == 0) {
        decoded = png ? IMG_LoadPNG_RW(rw) : SDL_LoadBMP_RW(rw, 0);
    }
    SDL_RWclose(rw);
    if (decoded == nullptr) return nullptr;
    // Only the colour channels count: a 32-bit BMP's fourth byte and PNG alpha are dropped.
    SDL_Surface* rgb = nullptr;
    if (decoded->w == w && decoded->h == h) rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(decoded);
    return rgb;
}

// The w x h part at (x0, y0) of a decoded picture.
static bool FillFromSurface(int handle, const SDL_Surface* s, int x0, int y0, int w, int h) {
    const u32* first = reinterpret_cast<const u32*>(static_cast<const unsigned char*>(s->pixels) +
                                                    static_cast<size_t>(y0) * s->pitch) + x0;
    return PictureFill(handle, first, s->pitch / 4, w, h);
}

int GfxOpen(SDL_Window* target) {
    IMG_Init(IMG_INIT_PNG);
    if (PresentOpen(target) != 0) return -1;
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
    return PresentFrame(FramePixels());
}

int GfxLoadImage(const char* path, int) {
    int handle = 0;
    if (!PictureReserve(1, &handle)) return -1;
    SDL_Surface* s = DecodePicture(path);
    if (s == nullptr) return -1;
    const bool filled = FillFromSurface(handle, s, 0, 0, s->w, s->h);
    SDL_FreeSurface(s);
    return filled ? handle : -1;
}

int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height,
                     int* handles, int) {
    if (handles == nullptr || count <= 0 || columns <= 0 || rows <= 0 || width <= 0 || height <= 0 ||
        count > columns * rows || count > kMaxPictures) {
        return -1;
    }
    int reserved[kMaxPictures];
    if (!PictureReserve(count, reserved)) return -1;
    SDL_Surface* s = DecodePicture(path);
    if (s == nullptr) return -1;
    if (static_cast<i64>(columns) * width > s->w || static_cast<i64>(rows) * height > s->h) {
        SDL_FreeSurface(s);
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        FillFromSurface(reserved[i], s, (i % columns) * width, (i / columns) * height, width, height);
        handles[i] = reserved[i];
    }
    SDL_FreeSurface(s);
    return 0;
}

u32 GfxTestPixel(int x, int y) {
    if (x < 0 || x >= kScreenW || y < 0 || y >= kScreenH) return 0;
    FrameCompose();
    return FramePixels()[y * kScreenW + x];
}
