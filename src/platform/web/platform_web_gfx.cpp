// platform_web_gfx.cpp -- pictures decoded by the shared decoder, the glyph atlas from its file, the frame on the canvas
//
// Drawing itself is the shared code of common/frame.cpp, as on the desktop; this file decodes
// PNG and BMP files into our pixel format with the desktop's header checks (common/
// picture_decode.h), reads the glyph atlas that the asset generator prepared, and puts each
// composed frame on the page's canvas unscaled (the page's CSS scales it, pixels kept sharp).
//
// The pictures the title does not show are not packed with the rest: each packed file is a
// note naming the site's file and holding the picture's header. Loading one gives its handles
// at once, filled with black pictures of the right size, so the game gets the desktop's
// answers; the site's files are fetched once the first frame after loading is shown (the
// title), and put in place as they arrive, one a frame; a flip whose draw list shows a picture
// still on its way waits for it, so every composed frame is the desktop's. The list holds a
// whole frame (the heaviest records about 110 of its 512 commands), so nothing is composed
// before the flip.

#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/frame.h"
#include "platform/common/glyph_atlas.h"
#include "platform/common/overlay.h"
#include "platform/common/picture_decode.h"
#include "platform/common/picture_file.h"
#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/web/page_calls.h"
#include "platform/web/platform_web_internal.h"

typedef std::int64_t i64;
typedef std::uint32_t u32;

enum { kMaxPictureFileBytes = 64 << 20 };

static u32 canvasPixels[kScreenW * kScreenH];  // the frame as the canvas takes it: bytes R, G, B, A

static const char kLaterNote[] = "HAROKA LATER ";

// A picture file fetched after the title, and the handles it fills.
struct Later {
    std::string url;    // the site's file
    std::string path;   // the note's path in the game's files, where the picture arrives
    bool grid = false;  // cut into cells (GfxLoadImageGrid) or whole
    int count = 1, columns = 1, rows = 1, width = 0, height = 0;
    std::vector<int> handles;  // the handles it fills, in order
    u32 key = 0;               // the colour key it was loaded under
    bool asked = false;        // its fetch has started
    bool filled = false;       // its pixels are in place
};
static std::vector<Later> later;
static int laterOf[kMaxPictures + 1];  // handle -> 1 + its entry in `later`, 0 for none
static int laterWaiting = 0;           // entries of `later` not yet filled
static bool loadedAny = false;         // a picture has been loaded since GfxOpen
static bool laterStarted = false;      // the fetches after the title have started

// Decodes a PNG or BMP file's bytes (picture_decode.h). False on failure.
static bool DecodePicture(const std::vector<unsigned char>& file, DecodedPicture* out) {
    return DecodePictureFile(file.data(), file.size(), out);
}

// When a packed file is a note for a picture fetched later: the site's file it names, and the
// picture's size from the header that follows the name. False for any other file.
static bool ReadLaterNote(const std::vector<unsigned char>& file, std::string* url, i64* w, i64* h) {
    const std::size_t tag = sizeof kLaterNote - 1;
    if (file.size() < tag || std::memcmp(file.data(), kLaterNote, tag) != 0) return false;
    std::size_t end = tag;
    while (end < file.size() && file[end] != '\n') ++end;
    if (end == file.size()) return false;
    url->assign(reinterpret_cast<const char*>(file.data()) + tag, end - tag);
    bool png = false;
    return PictureFileSize(file.data() + end + 1, file.size() - end - 1, &png, w, h);
}

// Gives `count` reserved handles black pictures of a later file's size (or its cells'), and
// notes what will fill them.
static bool PlanLater(const char* path, const std::string& url, i64 w, i64 h, bool grid, int count, int columns,
                      int rows, int width, int height, const int* reserved, int* handles) {
    const std::vector<u32> black(static_cast<std::size_t>(w * h), 0);
    const int pw = static_cast<int>(w), ph = static_cast<int>(h);
    if (grid ? !PictureFillGrid(black.data(), pw, pw, ph, count, columns, rows, width, height, reserved, handles)
             : !PictureFill(reserved[0], black.data(), pw, pw, ph)) {
        return false;
    }
    Later entry;
    char full[kAssetPathBytes];
    AssetPath(path, full, sizeof full);
    entry.url = url;
    entry.path = full;
    entry.grid = grid;
    entry.count = count;
    entry.columns = columns;
    entry.rows = rows;
    entry.width = width;
    entry.height = height;
    entry.handles.assign(reserved, reserved + count);
    entry.key = PictureColourKey();
    later.push_back(entry);
    ++laterWaiting;
    for (int handle : entry.handles) laterOf[handle] = static_cast<int>(later.size());
    if (!grid) handles[0] = reserved[0];
    return true;
}

static void FetchLater(Later& entry) {
    if (entry.asked) return;
    entry.asked = true;
    LaterFetch(entry.url.c_str(), entry.path.c_str());
}

// Fills a later picture's handles from its arrived file, under the colour key it was loaded
// with. A file that does not decode leaves them black (the site's own files are checked by
// the service worker against the build's digests).
static void FillLater(Later& entry) {
    FetchLater(entry);
    while (LaterArrived(entry.path.c_str()) == 0) LaterWait(entry.path.c_str());
    entry.filled = true;
    --laterWaiting;
    std::vector<unsigned char> file;
    DecodedPicture d;
    if (!ReadAssetFile(entry.path.c_str(), kMaxPictureFileBytes, &file) || !DecodePicture(file, &d)) return;
    const u32 key = PictureColourKey();
    GfxSetTransparentColor(entry.key >> 16 & 0xFF, entry.key >> 8 & 0xFF, entry.key & 0xFF);
    int handles[kMaxPictures];
    if (entry.grid) {
        PictureFillGrid(d.pixels.data(), d.w, d.w, d.h, entry.count, entry.columns, entry.rows, entry.width,
                        entry.height, entry.handles.data(), handles);
    } else {
        PictureFill(entry.handles[0], d.pixels.data(), d.w, d.w, d.h);
    }
    GfxSetTransparentColor(key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF);
}

// Before composing: every picture the list shows is in place.
static void BringDrawnPictures() {
    if (laterWaiting == 0) return;
    const int commands = FrameListCount();
    for (int i = 0; i < commands; ++i) {
        const DrawView v = FrameListAt(i);
        if (v.kind != kDrawPicture || v.picture < 1 || v.picture > kMaxPictures || laterOf[v.picture] == 0) continue;
        Later& entry = later[laterOf[v.picture] - 1];
        if (!entry.filled) FillLater(entry);
    }
}

static void ForgetLater() {
    later.clear();
    laterWaiting = 0;
    std::memset(laterOf, 0, sizeof laterOf);
    loadedAny = false;
    laterStarted = false;
}

int GfxOpen() {
    if (PageCanvasOpen() == 0) return -1;
    FrameReset();
    ForgetLater();
    // Without the atlas file the game runs on without text, as the desktop without a font.
    char atlas[kAssetPathBytes];
    AssetPath(kAtlasPath, atlas, sizeof atlas);
    AtlasLoadPrepared(atlas);
    return 0;
}

void GfxClose() {
    FrameReset();
    ForgetLater();
    AtlasClear();
}

// The frame's 0x00RRGGBB pixels, bytes B, G, R, 0 in memory, as the canvas takes them: R, G, B
// and an opaque A. Four pixels a step where the processor has vector instructions.
static void ToCanvasBytes(const u32* frame, u32* out) {
    int i = 0;
#ifdef __wasm_simd128__
    const v128_t opaque = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
    for (; i + 4 <= kScreenW * kScreenH; i += 4) {
        const v128_t p = wasm_v128_load(frame + i);
        const v128_t rgb = wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(out + i, wasm_v128_or(rgb, opaque));
    }
#endif
    for (; i < kScreenW * kScreenH; ++i) {
        const u32 p = frame[i];
        out[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
}

static int marksSeen = 0;  // the marks' changes put on the page so far (OverlayChanged)

int GfxShowMuteMark(int shown) {
    OverlayShowMuted(shown != 0);
    return 0;
}

int GfxFlip() {
    BringDrawnPictures();
    const double start = emscripten_get_now();
    FrameCompose();
    const u32* frame = FramePixels();
    if (JournalFrame(frame) != 0) return 0;
    ToCanvasBytes(frame, canvasPixels);
    // The marks go on a canvas of their own over the game's, only when they change: the
    // game's canvas shows its frame exactly.
    if (OverlayChanged(&marksSeen)) PageShowMarks(OverlayLayer(), OverlayAnyShown() ? 1 : 0);
    PagePresent(canvasPixels, emscripten_get_now() - start);
    // The first frame after the pictures were loaded is the title: what it does not show
    // starts on its way now.
    if (loadedAny && !laterStarted) {
        laterStarted = true;
        for (Later& entry : later) FetchLater(entry);
        PageTitleShown();
    } else if (laterWaiting > 0) {
        // One arrived picture a frame is put in place while the game waits anyway, so that the
        // flip that first shows it does not have to.
        for (Later& entry : later) {
            if (!entry.filled && entry.asked && LaterArrived(entry.path.c_str()) != 0) {
                FillLater(entry);
                break;
            }
        }
    }
    return 0;
}

// What a picture file holds: a note of a picture fetched later (its url and size), or a
// picture decoded into `d`.
enum class PictureFile { Failed, Later, Decoded };

static PictureFile ReadPicture(const char* path, std::string* url, i64* w, i64* h, DecodedPicture* d) {
    loadedAny = true;
    std::vector<unsigned char> file;
    if (!ReadAssetFile(path, kMaxPictureFileBytes, &file)) return PictureFile::Failed;
    if (ReadLaterNote(file, url, w, h)) return PictureFile::Later;
    return DecodePicture(file, d) ? PictureFile::Decoded : PictureFile::Failed;
}

int GfxLoadImage(const char* path, int) {
    int handle = 0;
    if (!PictureReserve(1, &handle)) return -1;
    std::string url;
    i64 w = 0, h = 0;
    DecodedPicture d;
    switch (ReadPicture(path, &url, &w, &h, &d)) {
    case PictureFile::Later:
        return PlanLater(path, url, w, h, false, 1, 1, 1, 0, 0, &handle, &handle) ? handle : -1;
    case PictureFile::Decoded:
        return PictureFill(handle, d.pixels.data(), d.w, d.w, d.h) ? handle : -1;
    case PictureFile::Failed:
        break;
    }
    return -1;
}

int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height, int* handles, int) {
    if (handles == nullptr || !PictureGridValid(count, columns, rows, width, height)) return -1;
    int reserved[kMaxPictures];
    if (!PictureReserve(count, reserved)) return -1;
    std::string url;
    i64 w = 0, h = 0;
    DecodedPicture d;
    switch (ReadPicture(path, &url, &w, &h, &d)) {
    case PictureFile::Later:
        return PlanLater(path, url, w, h, true, count, columns, rows, width, height, reserved, handles) ? 0 : -1;
    case PictureFile::Decoded:
        return PictureFillGrid(d.pixels.data(), d.w, d.w, d.h, count, columns, rows, width, height, reserved, handles)
                   ? 0
                   : -1;
    case PictureFile::Failed:
        break;
    }
    return -1;
}
