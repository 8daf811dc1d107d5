// libretro_gfx.cpp -- pictures decoded by the shared decoder, the glyph atlas from its file, each
// composed frame handed to the frontend as XRGB8888
//
// Drawing itself is the shared code of common/frame.cpp, as on the desktop and in the browser;
// this file decodes PNG and BMP files as the browser does (common/picture_decode.h, the desktop's
// header checks first) and reads the glyph atlas that the asset generator prepared. The frame's
// 0x00RRGGBB pixels are XRGB8888 already: the frontend gets them as they are.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/common/frame.h"
#include "platform/common/glyph_atlas.h"
#include "platform/common/picture_decode.h"
#include "platform/common/picture_file.h"
#include "platform/journal/journal_session.h"
#include "platform/libretro/libretro_internal.h"
#include "platform/platform.h"

typedef std::int64_t i64;
typedef std::uint32_t u32;

enum { kMaxPictureFileBytes = 64 << 20 };

// Reads and decodes a PNG or BMP file, recognised by its first bytes; a picture over the size
// limit is refused from its header before the decoder sees it. False, said once in the log, when
// the file is missing or damaged: the game runs on without the picture, as on the desktop.
static bool DecodePicture(const char* path, DecodedPicture* out) {
    char full[kCorePathBytes];
    CoreAssetPath(path, full, sizeof full);
    unsigned char* file = nullptr;
    i64 size = 0;
    if (!CoreReadFile(full, kMaxPictureFileBytes, &file, &size)) {
        CoreMessage("haroka: the picture %s is missing or unreadable", full);
        return false;
    }
    const bool whole = DecodePictureFile(file, static_cast<std::size_t>(size), out);
    std::free(file);
    if (!whole) CoreMessage("haroka: the picture %s is damaged", full);
    return whole;
}

static const char* const kTextsAtlasPath = "web/img/glyphs.atlas";

int CoreGfxOpen() {
    FrameReset();
    // Without the atlas file the game runs on without text, as the desktop without a font.
    // The atlas of the texts' characters alone, where the asset generator wrote it beside the
    // pictures (the build tree), is a fortieth of the one of every script: the texts are all
    // the core draws.
    char atlas[kCorePathBytes];
    CoreAssetPath(kTextsAtlasPath, atlas, sizeof atlas);
    if (AtlasLoadPrepared(atlas)) return 0;
    CoreAssetPath(kAtlasPath, atlas, sizeof atlas);
    if (!AtlasLoadPrepared(atlas)) CoreMessage("haroka: the glyphs %s are missing: no text is shown", atlas);
    return 0;
}

void CoreGfxClose() {
    FrameReset();
    AtlasClear();
}

const u32* CoreFrame() {
    return FramePixels();
}

int GfxFlip() {
    FrameCompose();
    const u32* frame = FramePixels();
    JournalFrame(frame);  // a checked journal's frames are still shown
    if (coreVideo != nullptr) coreVideo(frame, kScreenW, kScreenH, kScreenW * sizeof(u32));
    return 0;
}

int GfxLoadImage(const char* path, int) {
    int handle = 0;
    DecodedPicture d;
    if (path == nullptr || !PictureReserve(1, &handle) || !DecodePicture(path, &d)) return -1;
    return PictureFill(handle, d.pixels.data(), d.w, d.w, d.h) ? handle : -1;
}

int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height, int* handles, int) {
    if (path == nullptr || handles == nullptr || !PictureGridValid(count, columns, rows, width, height)) return -1;
    int reserved[kMaxPictures];
    DecodedPicture d;
    if (!PictureReserve(count, reserved) || !DecodePicture(path, &d)) return -1;
    return PictureFillGrid(d.pixels.data(), d.w, d.w, d.h, count, columns, rows, width, height, reserved, handles) ? 0
                                                                                                                   : -1;
}
