// platform_sdl_gfx.cpp -- the 640 x 480 back buffer, its blitter, pictures and the drawing state
//
// Every frame is composed in our own 32-bit buffer (0x00RRGGBB) and uploaded once per GfxFlip
// into one streaming texture that SDL scales to the window. Pictures are decoded at load time
// into the same pixel format, with the runs of opaque pixels of each row listed, so that a
// keyed draw touches only the pixels it shows.
//
// Opaque keyed picture draws (the corridor's twenty rings and its sprites) are not painted at
// once: they are queued and composited nearest first when anything else draws, reads or
// presents the buffer, each pixel written only by the last draw that covers it. The picture
// is the same as painting them far to near, without painting the screen eight times over.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_sdl_internal.h"
#include "platform/platform_sdl_test.h"

typedef std::int64_t i64;
typedef std::uint32_t u32;

enum {
    kMaxPictures = 512,     // handle table size (the game loads about 60)
    kMaxPictureSide = 2048, // larger pictures are refused from their header (the game's largest is 640 x 720)
    kHeaderBytes = 26,      // enough of a PNG or BMP file to read its size
    kMaxPictureFileBytes = 64 << 20,
};

// One loaded picture or grid cell.
struct Picture {
    int w = 0, h = 0;                    // size in pixels; 0 while the slot is free
    std::vector<u32> pixels;             // 0x00RRGGBB, row by row
    std::vector<u32> rowRuns;            // h + 1 entries: index of each row's first run in runs
    std::vector<std::uint16_t> runs;     // pairs [start, end) of pixels that are not the key
};

// Drawing state captured for one draw: brightness per channel and blend amount.
struct Shader {
    int r, g, b;  // brightness 0..255
    int alpha;    // 255 opaque, 0 draws nothing
};

static u32 screen[kScreenW * kScreenH];   // the back buffer
static Picture pictures[kMaxPictures];    // slot i holds handle i + 1
static u32 colourKey = 0;                 // key of pictures loaded from now on
static int brightR = 255, brightG = 255, brightB = 255;
static int blendAmount = 255;             // 255 for mode 0

enum { kMaxPending = 128 };  // queued draws before they are composited

// An opaque keyed picture draw waiting to be composited.
struct PendingDraw {
    const Picture* picture;
    std::int64_t x1, y1, w, h;  // the destination rectangle
    Shader shader;
};

static PendingDraw pending[kMaxPending];
static int pendingCount = 0;
static std::uint8_t covered[kScreenW * kScreenH];  // written by a nearer queued draw
static std::int64_t openLeft[kScreenH];            // each row's uncovered pixels lie in
static std::int64_t openRight[kScreenH];           // [openLeft, openRight)

static i64 FloorDiv(i64 n, i64 d) {  // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

static i64 CeilDiv(i64 n, i64 d) {  // d > 0
    return -FloorDiv(-n, d);
}

static Shader CurrentShader() {
    return Shader{brightR, brightG, brightB, blendAmount};
}

static bool IsPlain(const Shader& s) {
    return s.r == 255 && s.g == 255 && s.b == 255 && s.alpha == 255;
}

// A colour under brightness and blend, drawn over `old`.
static inline u32 Shade(const Shader& s, u32 old, u32 rgb) {
    int r = static_cast<int>((rgb >> 16) & 255) * s.r / 255;
    int g = static_cast<int>((rgb >> 8) & 255) * s.g / 255;
    int b = static_cast<int>(rgb & 255) * s.b / 255;
    if (s.alpha != 255) {
        const int oldR = (old >> 16) & 255, oldG = (old >> 8) & 255, oldB = old & 255;
        r = oldR + (r - oldR) * s.alpha / 255;
        g = oldG + (g - oldG) * s.alpha / 255;
        b = oldB + (b - oldB) * s.alpha / 255;
    }
    return static_cast<u32>(r) << 16 | static_cast<u32>(g) << 8 | static_cast<u32>(b);
}

static Picture* FindPicture(int handle) {
    if (handle < 1 || handle > kMaxPictures) return nullptr;
    Picture* p = &pictures[handle - 1];
    return p->w > 0 ? p : nullptr;
}

// Where one run of source columns [start, end) lands on a destination row: the destination
// columns [from, to), limited to [lo, hi), of a picture w wide drawn W wide at x1, and the
// source column of `from` as sx plus rem over 2W. Destination pixel d (counted from x1) shows
// source pixel floor((2d + 1) * w / 2W), the one under its centre.
struct Span {
    i64 from, to, sx, rem;
};

static Span MapRun(i64 start, i64 end, i64 x1, i64 W, i64 w, i64 lo, i64 hi) {
    Span span;
    span.from = std::max(lo, x1 + CeilDiv(2 * start * W - w, 2 * w));
    span.to = std::min(hi, x1 + CeilDiv(2 * end * W - w, 2 * w));
    const i64 num = (2 * (span.from - x1) + 1) * w;
    span.sx = num / (2 * W);
    span.rem = num % (2 * W);
    return span;
}

// Copies `count` destination pixels from one source row. The source column of the first
// pixel is sx with remainder rem over den; each step adds stepQ columns and stepR remainder.
template <bool kPlain>
static void CopyRow(u32* dst, const u32* src, i64 count, i64 sx, i64 rem, i64 stepQ, i64 stepR,
                    i64 den, const Shader& s) {
    for (i64 i = 0; i < count; ++i) {
        if (kPlain) {
            dst[i] = src[sx];
        } else {
            dst[i] = Shade(s, dst[i], src[sx]);
        }
        sx += stepQ;
        rem += stepR;
        if (rem >= den) {
            rem -= den;
            ++sx;
        }
    }
}

// Draws picture p scaled to the rectangle at (x1, y1) of size W x H, clipped to the screen.
// Sampling follows MapRun, computed from the whole rectangle, so a rectangle far larger than
// the screen has no seam or drift.
static void DrawPicture(const Picture& p, i64 x1, i64 y1, i64 W, i64 H, bool keyed) {
    if (W <= 0 || H <= 0 || blendAmount == 0) return;
    const i64 left = std::max<i64>(x1, 0), right = std::min<i64>(x1 + W, kScreenW);
    const i64 top = std::max<i64>(y1, 0), bottom = std::min<i64>(y1 + H, kScreenH);
    if (left >= right || top >= bottom) return;
    const i64 w = p.w, h = p.h;
    const i64 den = 2 * W;
    const i64 stepQ = (2 * w) / den, stepR = (2 * w) % den;
    const Shader shader = CurrentShader();
    const bool plain = IsPlain(shader);
    for (i64 dy = top; dy < bottom; ++dy) {
        const i64 sy = ((2 * (dy - y1) + 1) * h) / (2 * H);
        const u32* src = &p.pixels[sy * w];
        u32* dstRow = &screen[dy * kScreenW];
        u32 runIndex = p.rowRuns[sy];
        const u32 runEnd = p.rowRuns[sy + 1];
        i64 start = 0, end = w;
        for (;;) {
            if (keyed) {
                if (runIndex == runEnd) break;
                start = p.runs[2 * runIndex];
                end = p.runs[2 * runIndex + 1];
                ++runIndex;
            }
            const Span span = MapRun(start, end, x1, W, w, left, right);
            if (span.from < span.to) {
                if (plain) {
                    CopyRow<true>(dstRow + span.from, src, span.to - span.from, span.sx, span.rem, stepQ,
                                  stepR, den, shader);
                } else {
                    CopyRow<false>(dstRow + span.from, src, span.to - span.from, span.sx, span.rem, stepQ,
                                   stepR, den, shader);
                }
            }
            if (!keyed) break;
        }
    }
}

// Composites one queued draw behind everything queued after it: only pixels that no nearer
// draw has covered are written.
static void CompositeBehind(const PendingDraw& d) {
    const Picture& p = *d.picture;
    const i64 left = std::max<i64>(d.x1, 0), right = std::min<i64>(d.x1 + d.w, kScreenW);
    const i64 top = std::max<i64>(d.y1, 0), bottom = std::min<i64>(d.y1 + d.h, kScreenH);
    if (left >= right || top >= bottom) return;
    const i64 w = p.w, h = p.h, W = d.w, H = d.h;
    const i64 den = 2 * W;
    const i64 stepQ = (2 * w) / den, stepR = (2 * w) % den;
    const bool plain = IsPlain(d.shader);
    for (i64 dy = top; dy < bottom; ++dy) {
        i64& open0 = openLeft[dy];
        i64& open1 = openRight[dy];
        if (open0 >= open1) continue;
        const i64 sy = ((2 * (dy - d.y1) + 1) * h) / (2 * H);
        const u32* src = &p.pixels[sy * w];
        u32* dstRow = &screen[dy * kScreenW];
        std::uint8_t* maskRow = &covered[dy * kScreenW];
        for (u32 run = p.rowRuns[sy]; run < p.rowRuns[sy + 1]; ++run) {
            const Span span = MapRun(p.runs[2 * run], p.runs[2 * run + 1], d.x1, W, w, std::max(left, open0),
                                     std::min(right, open1));
            i64 sx = span.sx, rem = span.rem;
            for (i64 x = span.from; x < span.to; ++x) {
                if (maskRow[x] == 0) {
                    maskRow[x] = 1;
                    dstRow[x] = plain ? src[sx] : Shade(d.shader, 0, src[sx]);
                }
                sx += stepQ;
                rem += stepR;
                if (rem >= den) {
                    rem -= den;
                    ++sx;
                }
            }
        }
        while (open0 < open1 && maskRow[open0] != 0) ++open0;
        while (open1 > open0 && maskRow[open1 - 1] != 0) --open1;
    }
}

// Paints every queued draw: nearest first, each pixel once.
static void FlushPending() {
    if (pendingCount == 0) return;
    std::memset(covered, 0, sizeof covered);
    for (int y = 0; y < kScreenH; ++y) {
        openLeft[y] = 0;
        openRight[y] = kScreenW;
    }
    for (int i = pendingCount - 1; i >= 0; --i) CompositeBehind(pending[i]);
    pendingCount = 0;
}

// Draws a picture now, or queues it when it is keyed and opaque.
static void DrawOrQueue(const Picture& p, i64 x1, i64 y1, i64 W, i64 H, bool keyed) {
    if (!keyed || blendAmount != 255) {
        FlushPending();
        DrawPicture(p, x1, y1, W, H, keyed);
        return;
    }
    if (W <= 0 || H <= 0) return;
    if (pendingCount == kMaxPending) FlushPending();
    pending[pendingCount++] = PendingDraw{&p, x1, y1, W, H, CurrentShader()};
}

void GfxFillSpan(i64 x, int y, i64 length, u32 rgb) {
    FlushPending();
    if (y < 0 || y >= kScreenH || length <= 0 || blendAmount == 0) return;
    const i64 from = std::max<i64>(x, 0), to = std::min<i64>(x + length, kScreenW);
    const Shader shader = CurrentShader();
    u32* row = &screen[y * kScreenW];
    if (IsPlain(shader)) {
        for (i64 i = from; i < to; ++i) row[i] = rgb;
    } else {
        for (i64 i = from; i < to; ++i) row[i] = Shade(shader, row[i], rgb);
    }
}

// Callers flush the queued draws first.
static void PutPixel(i64 x, i64 y, u32 rgb, const Shader& s) {
    if (x < 0 || x >= kScreenW || y < 0 || y >= kScreenH) return;
    u32& px = screen[y * kScreenW + x];
    px = Shade(s, px, rgb);
}

// --- Loading ---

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

// Fills p from the w x h part of an RGB888 surface at (x0, y0), listing its opaque runs.
static void MakePicture(Picture& p, const SDL_Surface* s, int x0, int y0, int w, int h) {
    p.w = w;
    p.h = h;
    p.pixels.resize(static_cast<size_t>(w) * h);
    p.rowRuns.assign(static_cast<size_t>(h) + 1, 0);
    p.runs.clear();
    for (int y = 0; y < h; ++y) {
        const u32* src = reinterpret_cast<const u32*>(static_cast<const unsigned char*>(s->pixels) +
                                                      static_cast<size_t>(y0 + y) * s->pitch) + x0;
        u32* dst = &p.pixels[static_cast<size_t>(y) * w];
        p.rowRuns[y] = static_cast<u32>(p.runs.size() / 2);
        int x = 0;
        while (x < w) {
            dst[x] = src[x] & 0xFFFFFF;
            if (dst[x] == colourKey) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && (src[x] & 0xFFFFFF) != colourKey) {
                dst[x] = src[x] & 0xFFFFFF;
                ++x;
            }
            p.runs.push_back(static_cast<std::uint16_t>(start));
            p.runs.push_back(static_cast<std::uint16_t>(x));
        }
    }
    p.rowRuns[h] = static_cast<u32>(p.runs.size() / 2);
}

// Finds `count` free picture slots, writing their indices to slots; false if too few.
static bool FindFreeSlots(int count, int* slots) {
    int found = 0;
    for (int i = 0; i < kMaxPictures && found < count; ++i) {
        if (pictures[i].w == 0) slots[found++] = i;
    }
    return found == count;
}

// --- Operations ---

int GfxOpen(SDL_Renderer* target) {
    IMG_Init(IMG_INIT_PNG);
    if (PresentOpen(target) != 0) return -1;
    std::memset(screen, 0, sizeof screen);
    return 0;
}

void GfxClose() {
    PresentClose();
    pendingCount = 0;
    for (Picture& p : pictures) p = Picture();
    colourKey = 0;
    brightR = brightG = brightB = 255;
    blendAmount = 255;
    std::memset(screen, 0, sizeof screen);
    IMG_Quit();
}

int GfxSetTarget(int target) {
    return target == kBackBuffer ? 0 : -1;
}

int GfxMakeColor(int r, int g, int b) {
    return (std::clamp(r, 0, 255) << 16) | (std::clamp(g, 0, 255) << 8) | std::clamp(b, 0, 255);
}

int GfxClear() {
    pendingCount = 0;  // whatever they would have painted is cleared anyway
    std::memset(screen, 0, sizeof screen);
    return 0;
}

int GfxFlip() {
    FlushPending();
    return PresentFrame(screen);
}

int GfxSetTransparentColor(int r, int g, int b) {
    colourKey = static_cast<u32>(GfxMakeColor(r, g, b));
    return 0;
}

int GfxLoadImage(const char* path, int) {
    int slot = 0;
    if (!FindFreeSlots(1, &slot)) return -1;
    SDL_Surface* s = DecodePicture(path);
    if (s == nullptr) return -1;
    MakePicture(pictures[slot], s, 0, 0, s->w, s->h);
    SDL_FreeSurface(s);
    return slot + 1;
}

int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height,
                     int* handles, int) {
    if (handles == nullptr || count <= 0 || columns <= 0 || rows <= 0 || width <= 0 || height <= 0 ||
        count > columns * rows || count > kMaxPictures) {
        return -1;
    }
    int slots[kMaxPictures];
    if (!FindFreeSlots(count, slots)) return -1;
    SDL_Surface* s = DecodePicture(path);
    if (s == nullptr) return -1;
    if (static_cast<i64>(columns) * width > s->w || static_cast<i64>(rows) * height > s->h) {
        SDL_FreeSurface(s);
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        MakePicture(pictures[slots[i]], s, (i % columns) * width, (i / columns) * height, width, height);
        handles[i] = slots[i] + 1;
    }
    SDL_FreeSurface(s);
    return 0;
}

int GfxDrawImage(int x, int y, int image, int transparent) {
    const Picture* p = FindPicture(image);
    if (p == nullptr) return -1;
    DrawOrQueue(*p, x, y, p->w, p->h, transparent != 0);
    return 0;
}

int GfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
    const Picture* p = FindPicture(image);
    if (p == nullptr) return -1;
    DrawOrQueue(*p, x1, y1, static_cast<i64>(x2) - x1, static_cast<i64>(y2) - y1, transparent != 0);
    return 0;
}

// A 1-pixel line from (x1, y1) up to, not including, (x2, y2). Only the steps along the longer
// axis that fall on the screen are walked, so far-off ends cost nothing.
int GfxDrawLine(int x1, int y1, int x2, int y2, int color, int) {
    const i64 dx = static_cast<i64>(x2) - x1, dy = static_cast<i64>(y2) - y1;
    if (dx == 0 && dy == 0) return 0;
    if (blendAmount == 0) return 0;
    FlushPending();
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i64 steps = alongX ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const i64 major0 = alongX ? x1 : y1;
    const i64 majorDir = (alongX ? dx : dy) < 0 ? -1 : 1;
    const i64 minor0 = alongX ? y1 : x1;
    const i64 minorDelta = alongX ? dy : dx;
    const i64 limit = alongX ? kScreenW : kScreenH;
    // Steps i whose major coordinate major0 + i * majorDir lies in [0, limit).
    i64 first = 0, last = steps;
    if (majorDir > 0) {
        first = std::max<i64>(first, -major0);
        last = std::min<i64>(last, limit - major0);
    } else {
        first = std::max<i64>(first, major0 - limit + 1);
        last = std::min<i64>(last, major0 + 1);
    }
    const Shader shader = CurrentShader();
    const u32 rgb = static_cast<u32>(color) & 0xFFFFFF;
    for (i64 i = first; i < last; ++i) {
        const i64 major = major0 + i * majorDir;
        // Rounded minor coordinate; 128-bit because both factors may be near 2^32.
        const __int128 twice = static_cast<__int128>(2 * i) * minorDelta + steps;
        const __int128 quotient = twice >= 0 ? twice / (2 * steps) : -((-twice + 2 * steps - 1) / (2 * steps));
        const i64 minor = minor0 + static_cast<i64>(quotient);
        if (alongX) {
            PutPixel(major, minor, rgb, shader);
        } else {
            PutPixel(minor, major, rgb, shader);
        }
    }
    return 0;
}

int GfxDrawBox(int x1, int y1, int x2, int y2, int color, int filled) {
    const i64 left = std::min(x1, x2), right = std::max(x1, x2);
    const i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return 0;
    const u32 rgb = static_cast<u32>(color) & 0xFFFFFF;
    const i64 width = right - left;
    const i64 firstRow = std::max<i64>(top, 0), lastRow = std::min<i64>(bottom, kScreenH);
    if (filled != 0) {
        for (i64 y = firstRow; y < lastRow; ++y) GfxFillSpan(left, static_cast<int>(y), width, rgb);
        return 0;
    }
    for (i64 y = firstRow; y < lastRow; ++y) {
        if (y == top || y == bottom - 1) {
            GfxFillSpan(left, static_cast<int>(y), width, rgb);
        } else {
            GfxFillSpan(left, static_cast<int>(y), 1, rgb);
            if (width > 1) GfxFillSpan(right - 1, static_cast<int>(y), 1, rgb);
        }
    }
    return 0;
}

int GfxSetBlendMode(int mode, int amount) {
    blendAmount = mode == 1 ? std::clamp(amount, 0, 255) : 255;
    return 0;
}

int GfxSetBrightness(int r, int g, int b) {
    brightR = std::clamp(r, 0, 255);
    brightG = std::clamp(g, 0, 255);
    brightB = std::clamp(b, 0, 255);
    return 0;
}

u32 GfxTestPixel(int x, int y) {
    if (x < 0 || x >= kScreenW || y < 0 || y >= kScreenH) return 0;
    FlushPending();
    return screen[y * kScreenW + x];
}
