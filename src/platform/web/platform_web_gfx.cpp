// platform_web_gfx.cpp -- pictures decoded by stb_image, the glyph atlas from its file, the frame on the canvas
//
// Drawing itself is the shared code of common/frame.cpp, as on the desktop; this file decodes
// PNG and BMP files into our pixel format with the desktop's header checks (common/
// picture_file.h), reads the glyph atlas that the asset generator prepared, and puts each
// composed frame on the page's canvas unscaled (the page's CSS scales it, pixels kept sharp).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/common/frame.h"
#include "platform/common/glyph_atlas.h"
#include "platform/common/picture_file.h"
#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/web/platform_web_internal.h"

typedef std::int64_t i64;
typedef std::uint32_t u32;

enum { kMaxPictureFileBytes = 64 << 20 };

static u32 canvasPixels[kScreenW * kScreenH];  // the frame as the canvas takes it: bytes R, G, B, A

EM_JS(int, PageCanvasOpen, (), {
    return typeof HarokaPage === 'undefined' || HarokaPage.canvasOpen() ? 1 : 0;
});
EM_JS(void, PagePresent, (const std::uint32_t* pixels, double composeMs), {
    if (typeof HarokaPage !== 'undefined') HarokaPage.present(HEAPU8.subarray(pixels, pixels + 640 * 480 * 4), composeMs);
});

// A decoded picture, 0x00RRGGBB row by row.
struct Decoded {
    int w = 0, h = 0;
    std::vector<u32> pixels;
};

// Decodes a PNG or BMP file, recognised by its first bytes; a picture over the size limit is
// refused from its header before stb_image sees it. False on failure.
static bool DecodePicture(const char* path, Decoded* out) {
    std::vector<unsigned char> file;
    if (!ReadAssetFile(path, kMaxPictureFileBytes, &file)) return false;
    bool png = false;
    i64 w = 0, h = 0;
    if (!PictureFileSize(file.data(), file.size(), &png, &w, &h)) return false;
    int gotW = 0, gotH = 0, channels = 0;
    unsigned char* rgb = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &gotW, &gotH, &channels, 3);
    if (rgb == nullptr) return false;
    // Only the colour channels count: a 32-bit BMP's fourth byte and PNG alpha are dropped.
    const bool whole = gotW == w && gotH == h;
    if (whole) {
        out->w = gotW;
        out->h = gotH;
        out->pixels.resize(static_cast<std::size_t>(gotW) * gotH);
        for (std::size_t i = 0; i < out->pixels.size(); ++i) {
            out->pixels[i] = static_cast<u32>(rgb[3 * i]) << 16 | static_cast<u32>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
        }
    }
    stbi_image_free(rgb);
    return whole;
}

int GfxOpen() {
    if (PageCanvasOpen() == 0) return -1;
    FrameReset();
    // Without the atlas file the game runs on without text, as the desktop without a font.
    char atlas[kAssetPathBytes];
    AssetPath(kAtlasPath, atlas, sizeof atlas);
    AtlasLoadPrepared(atlas);
    return 0;
}

void GfxClose() {
    FrameReset();
    AtlasClear();
}

int GfxFlip() {
    const double start = emscripten_get_now();
    FrameCompose();
    const u32* frame = FramePixels();
    if (JournalFrame(frame) != 0) return 0;
    for (int i = 0; i < kScreenW * kScreenH; ++i) {
        const u32 p = frame[i];
        canvasPixels[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
    PagePresent(canvasPixels, emscripten_get_now() - start);
    return 0;
}

int GfxLoadImage(const char* path, int) {
    int handle = 0;
    if (!PictureReserve(1, &handle)) return -1;
    Decoded d;
    if (!DecodePicture(path, &d)) return -1;
    return PictureFill(handle, d.pixels.data(), d.w, d.w, d.h) ? handle : -1;
}

int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height,
                     int* handles, int) {
    if (handles == nullptr || !PictureGridValid(count, columns, rows, width, height)) return -1;
    int reserved[kMaxPictures];
    if (!PictureReserve(count, reserved)) return -1;
    Decoded d;
    if (!DecodePicture(path, &d)) return -1;
    return PictureFillGrid(d.pixels.data(), d.w, d.w, d.h, count, columns, rows, width, height, reserved, handles)
               ? 0 : -1;
}
