// frame.cpp -- the draw list: drawing operations record commands, the flip composes them
//
// Every drawing operation of platform.h records one command with the drawing state it draws
// under (brightness, blend amount; a text keeps its formatted bytes). FrameCompose paints the
// list into the 640 x 480 frame, and the platform layer presents the result. The list has a
// fixed size: when it fills up, what it holds is composed at once and recording goes on, so
// the picture stays the same and nothing is allocated (the overflow is counted).
//
// Composition gives exactly the pixels of painting the commands one by one, far to near,
// without painting the screen several times over. An opaque draw (blend amount 255) writes
// pixels that do not depend on what is under them, so each run of opaque commands is painted
// nearest first, every pixel written only by the last command that covers it; a mask keeps
// the written pixels, and each row's unwritten pixels lie in [openLeft, openRight). A clear
// is not painted: after the first run of opaque commands, only the pixels that no command
// covered are made black. Translucent commands blend over the frame in order.
#include "platform/common/frame.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "platform/common/glyph_atlas.h"
#include "platform/common/utf8.h"
#include "platform/platform.h"

typedef std::int64_t i64;
typedef std::uint32_t u32;

enum {
    kMaxCommands = 512,  // commands per composition; the heaviest frame records about 110
    kMissingTop = 2,     // rows of the box drawn for a character without a glyph
    kMissingBottom = 14,
    kTextPoolBytes = 16384,  // formatted bytes of the recorded texts, terminators included
};

// One loaded picture or grid cell.
struct Picture {
    int w = 0, h = 0;                 // size in pixels; 0 while the slot is free
    std::vector<u32> pixels;          // 0x00RRGGBB, row by row
    std::vector<u32> rowRuns;         // h + 1 entries: index of each row's first run in runs
    std::vector<std::uint16_t> runs;  // pairs [start, end) of pixels that are not the key
};

// Drawing state captured for one command: brightness per channel and blend amount.
struct Shader {
    int r, g, b;  // brightness 0..255
    int alpha;    // 255 opaque, 1..254 translucent (0 draws nothing and is never recorded)
};

// One recorded drawing operation.
struct Command {
    DrawKind kind;
    Shader shader;
    const Picture* picture;  // kDrawPicture
    bool keyed;              // kDrawPicture: see-through pixels are skipped
    bool filled;             // kDrawBox: filled, else its outline
    u32 rgb;                 // colour of a box, line or text
    i64 x1, y1, x2, y2;      // picture: left, top, width, height; box: edges, right and bottom
                             // exclusive; line: from (x1, y1) up to (x2, y2); text: pen (x1, y1)
    int textStart;           // kDrawText: its bytes in textPool, terminated
};

static u32 screen[kScreenW * kScreenH];  // the frame
static Picture pictures[kMaxPictures];   // slot i holds handle i + 1
static u32 colourKey = 0;                // key of pictures loaded from now on
static Shader state = {255, 255, 255, 255};

static Command commands[kMaxCommands];
static int commandCount = 0;
static char textPool[kTextPoolBytes];
static int textUsed = 0;
static bool clearPending = false;  // cleared since the last composition: the frame starts black
static long overflows = 0;
static char formatted[kTextBytes];  // GfxDrawText's formatted text

// Composition scratch.
static std::uint8_t covered[kScreenW * kScreenH];  // written by a nearer opaque command
static i64 openLeft[kScreenH];                     // each row's unwritten pixels lie in
static i64 openRight[kScreenH];                    // [openLeft, openRight)
static int openRows = 0;                           // rows with a pixel not yet written
static i64 sourceColumn[kScreenW];                 // picture column under each frame column
static i64 firstColumn[kMaxPictureSide + 1];       // first frame column showing picture column s or later
static u32 shadeR[256], shadeG[256], shadeB[256];  // each channel under a brightness, in place
static Shader shadeOf = {-1, -1, -1, -1};          // the brightness of those tables (none yet)
static u32 textCodes[kTextBytes];                  // a text's code points

static bool IsPlain(const Shader& s) {
    return s.r == 255 && s.g == 255 && s.b == 255 && s.alpha == 255;
}

// A colour under brightness and blend, drawn over `old`. Brightness scales each channel by
// value / 255 rounded down; blending moves from the old channel towards the new one by
// amount / 255, rounded towards the old.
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

#ifdef __wasm_simd128__
static v128_t shadeLanes;  // the brightness of the tables as 16-bit lanes B, G, R, 0, twice

// Four pixels under the brightness of the tables: each channel times its brightness, divided
// by 255 rounded down as (x + 1 + ((x + 1) >> 8)) >> 8, exact for every product up to 255 * 255.
static inline v128_t ShadeFour(v128_t pixels) {
    const v128_t one = wasm_i16x8_splat(1);
    v128_t low = wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(pixels), shadeLanes), one);
    v128_t high = wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(pixels), shadeLanes), one);
    low = wasm_u16x8_shr(wasm_i16x8_add(low, wasm_u16x8_shr(low, 8)), 8);
    high = wasm_u16x8_shr(wasm_i16x8_add(high, wasm_u16x8_shr(high, 8)), 8);
    return wasm_u8x16_narrow_i16x8(low, high);
}
#endif

// Fills the channel tables of ShadeOpaque for a brightness, unless they hold it already.
static void PrepareShade(const Shader& s) {
    if (s.r == shadeOf.r && s.g == shadeOf.g && s.b == shadeOf.b) return;
    shadeOf = s;
    for (u32 v = 0; v < 256; ++v) {
        shadeR[v] = (v * static_cast<u32>(s.r) / 255) << 16;
        shadeG[v] = (v * static_cast<u32>(s.g) / 255) << 8;
        shadeB[v] = v * static_cast<u32>(s.b) / 255;
    }
#ifdef __wasm_simd128__
    shadeLanes = wasm_i16x8_make(static_cast<short>(s.b), static_cast<short>(s.g), static_cast<short>(s.r), 0,
                                 static_cast<short>(s.b), static_cast<short>(s.g), static_cast<short>(s.r), 0);
#endif
}

// Shade of an opaque colour: the old pixel does not count.
static inline u32 ShadeOpaque(const Shader& s, u32 rgb) {
    const u32 r = ((rgb >> 16) & 255) * static_cast<u32>(s.r) / 255;
    const u32 g = ((rgb >> 8) & 255) * static_cast<u32>(s.g) / 255;
    const u32 b = (rgb & 255) * static_cast<u32>(s.b) / 255;
    return r << 16 | g << 8 | b;
}

static i64 FloorDiv(i64 n, i64 d) {  // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// floor(num / den) for num = first, first + step, first + 2 step, ..., kept as a whole part
// and a remainder 0 <= rem < den, so that no step divides.
struct Stepper {
    i64 whole, rem, den, stepWhole, stepRem;

    Stepper(i64 first, i64 step, i64 divisor) : den(divisor) {
        whole = FloorDiv(first, den);
        rem = first - whole * den;
        stepWhole = FloorDiv(step, den);
        stepRem = step - stepWhole * den;
    }

    void Next() {
        whole += stepWhole;
        rem += stepRem;
        if (rem >= den) {
            rem -= den;
            ++whole;
        }
    }
};

// --- Painting, in two modes: kBehind (an opaque command under the nearer ones already
// painted: only unwritten pixels, which it marks) or over (a translucent command, blended) ---

// Searches and fills of the mask. The browser's C library goes a word at a time: there they go
// sixteen bytes a step.

// The first of [from, to) that holds `value`, else to.
static i64 FindMask(const std::uint8_t* mask, i64 from, i64 to, std::uint8_t value) {
#ifdef __wasm_simd128__
    const v128_t wanted = wasm_i8x16_splat(static_cast<std::int8_t>(value));
    for (; from + 16 <= to; from += 16) {
        const int hits = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(mask + from), wanted));
        if (hits != 0) return from + __builtin_ctz(static_cast<unsigned>(hits));
    }
    while (from < to && mask[from] != value) ++from;
    return from;
#else
    const void* hit = std::memchr(mask + from, value, static_cast<size_t>(to - from));
    return hit != nullptr ? static_cast<const std::uint8_t*>(hit) - mask : to;
#endif
}

// The last of [from, to) that holds 0, which there is.
static i64 FindLastOpen(const std::uint8_t* mask, i64 from, i64 to) {
#ifdef __wasm_simd128__
    const v128_t open = wasm_i8x16_splat(0);
    for (; to - 16 >= from; to -= 16) {
        const int hits = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(mask + to - 16), open));
        if (hits != 0) return to - 16 + 31 - __builtin_clz(static_cast<unsigned>(hits));
    }
    do {
        --to;
    } while (mask[to] != 0);
    return to;
#else
    return static_cast<const std::uint8_t*>(memrchr(mask + from, 0, static_cast<size_t>(to - from))) - mask;
#endif
}

static void FillMask(std::uint8_t* mask, i64 from, i64 to, std::uint8_t value) {
#ifdef __wasm_simd128__
    const v128_t bytes = wasm_i8x16_splat(static_cast<std::int8_t>(value));
    for (; from + 16 <= to; from += 16) wasm_v128_store(mask + from, bytes);
#endif
    std::memset(mask + from, value, static_cast<size_t>(to - from));
}

// Moves row y's open bounds past the pixels written at its ends.
static void ShrinkOpen(i64 y) {
    const std::uint8_t* mask = &covered[y * kScreenW];
    i64& open0 = openLeft[y];
    i64& open1 = openRight[y];
    if (open0 >= open1) return;
    open0 = FindMask(mask, open0, open1, 0);
    if (open0 == open1) {
        --openRows;
        return;
    }
    open1 = FindLastOpen(mask, open0, open1) + 1;
}

// Calls paint(from, to) for each stretch of [from, to) of row y that no nearer command wrote,
// marking it written; the stretches are found a whole one at a time.
template <typename Paint> static void ForEachOpenStretch(i64 y, i64 from, i64 to, Paint paint) {
    std::uint8_t* mask = &covered[y * kScreenW];
    while (from < to) {
        from = FindMask(mask, from, to, 0);
        if (from == to) return;
        const i64 end = FindMask(mask, from, to, 1);
        FillMask(mask, from, end, 1);
        paint(from, end);
        from = end;
    }
}

// Paints [from, to) of row y in one colour, clipped.
template <bool kBehind> static void PaintSpan(i64 y, i64 from, i64 to, u32 rgb, const Shader& s) {
    if (y < 0 || y >= kScreenH) return;
    u32* row = &screen[y * kScreenW];
    if (kBehind) {
        from = std::max(from, openLeft[y]);
        to = std::min(to, openRight[y]);
        if (from >= to) return;
        const u32 value = ShadeOpaque(s, rgb);
        ForEachOpenStretch(y, from, to, [row, value](i64 a, i64 b) { std::fill(row + a, row + b, value); });
        ShrinkOpen(y);
    } else {
        from = std::max<i64>(from, 0);
        to = std::min<i64>(to, kScreenW);
        for (i64 x = from; x < to; ++x) row[x] = Shade(s, row[x], rgb);
    }
}

template <bool kBehind> static void PaintPixel(i64 x, i64 y, u32 rgb, const Shader& s) {
    if (x < 0 || x >= kScreenW || y < 0 || y >= kScreenH) return;
    u32& px = screen[y * kScreenW + x];
    if (kBehind) {
        std::uint8_t& mask = covered[y * kScreenW + x];
        if (mask != 0) return;
        mask = 1;
        px = ShadeOpaque(s, rgb);
    } else {
        px = Shade(s, px, rgb);
    }
}

// Frame columns [a, b) of a row from the picture row `src`, each from its sourceColumn, under
// the brightness of PrepareShade unless plain. An unscaled picture, whose frame column x shows
// its column x - x1, is copied straight along.
static void CopyColumns(u32* row, const u32* src, i64 a, i64 b, bool unscaled, i64 x1, bool plain) {
    if (plain && unscaled) {
        std::memcpy(row + a, src + (a - x1), static_cast<size_t>(b - a) * sizeof(u32));
        return;
    }
    if (plain) {
        for (i64 i = a; i < b; ++i) row[i] = src[sourceColumn[i]];
        return;
    }
#ifdef __wasm_simd128__
    for (; a + 4 <= b; a += 4) {
        const i64* column = &sourceColumn[a];
        const v128_t four = unscaled
                                ? wasm_v128_load(src + (a - x1))
                                : wasm_i32x4_make(static_cast<int>(src[column[0]]), static_cast<int>(src[column[1]]),
                                                  static_cast<int>(src[column[2]]), static_cast<int>(src[column[3]]));
        wasm_v128_store(row + a, ShadeFour(four));
    }
#endif
    for (; a < b; ++a) {
        const u32 p = src[sourceColumn[a]];
        row[a] = shadeR[(p >> 16) & 255] | shadeG[(p >> 8) & 255] | shadeB[p & 255];
    }
}

// A picture scaled to the rectangle at (x1, y1) of size W x H, clipped to the screen. Frame
// pixel d (counted from x1) shows picture pixel floor((2d + 1) * w / 2W), the one under its
// centre; rows likewise. Both are stepped by whole and remainder parts from the first visible
// pixel, so a rectangle far larger than the screen has no seam or drift, and no pixel needs a
// division. The keyed runs of a picture row map to frame columns through firstColumn.
template <bool kBehind> static void PaintPicture(const Command& c) {
    const Picture& p = *c.picture;
    const i64 x1 = c.x1, y1 = c.y1, W = c.x2, H = c.y2;
    const i64 left = std::max<i64>(x1, 0), right = std::min<i64>(x1 + W, kScreenW);
    const i64 top = std::max<i64>(y1, 0), bottom = std::min<i64>(y1 + H, kScreenH);
    if (left >= right || top >= bottom) return;
    const i64 w = p.w, h = p.h;
    Stepper column((2 * (left - x1) + 1) * w, 2 * w, 2 * W);
    for (i64 d = left; d < right; ++d, column.Next()) sourceColumn[d] = column.whole;
    i64 d = left;
    for (i64 s = 0; s <= w; ++s) {
        while (d < right && sourceColumn[d] < s) ++d;
        firstColumn[s] = d;
    }
    Stepper sourceRow((2 * (top - y1) + 1) * h, 2 * h, 2 * H);
    const bool plain = IsPlain(c.shader);
    const bool unscaled = W == w;
    if (kBehind && !plain) PrepareShade(c.shader);
    for (i64 y = top; y < bottom; ++y, sourceRow.Next()) {
        const i64 sy = sourceRow.whole;
        const u32* src = &p.pixels[sy * w];
        const u32 runEnd = c.keyed ? p.rowRuns[sy + 1] : 1;
        u32 run = c.keyed ? p.rowRuns[sy] : 0;
        u32* row = &screen[y * kScreenW];
        i64 lo = left, hi = right;
        if (kBehind) {
            lo = std::max(lo, openLeft[y]);
            hi = std::min(hi, openRight[y]);
        }
        for (; lo < hi && run < runEnd; ++run) {
            const i64 from = std::max(lo, c.keyed ? firstColumn[p.runs[2 * run]] : left);
            const i64 to = std::min(hi, c.keyed ? firstColumn[p.runs[2 * run + 1]] : right);
            if (kBehind) {
                ForEachOpenStretch(y, from, to, [row, src, unscaled, x1, plain](i64 a, i64 b) {
                    CopyColumns(row, src, a, b, unscaled, x1, plain);
                });
            } else {
                for (i64 x = from; x < to; ++x) row[x] = Shade(c.shader, row[x], src[sourceColumn[x]]);
            }
        }
        if (kBehind) ShrinkOpen(y);
    }
}

template <bool kBehind> static void PaintBox(const Command& c) {
    const i64 width = c.x2 - c.x1;
    const i64 firstRow = std::max<i64>(c.y1, 0), lastRow = std::min<i64>(c.y2, kScreenH);
    for (i64 y = firstRow; y < lastRow; ++y) {
        if (c.filled || y == c.y1 || y == c.y2 - 1) {
            PaintSpan<kBehind>(y, c.x1, c.x2, c.rgb, c.shader);
        } else {
            PaintSpan<kBehind>(y, c.x1, c.x1 + 1, c.rgb, c.shader);
            if (width > 1) PaintSpan<kBehind>(y, c.x2 - 1, c.x2, c.rgb, c.shader);
        }
    }
}

// A 1-pixel line from (x1, y1) up to, not including, (x2, y2): step i along the longer axis
// puts its pixel at the minor coordinate minor0 + floor((2 i minorDelta + steps) / 2 steps),
// the rounded one. Only the steps whose major coordinate falls on the screen are walked, so
// far-off ends cost nothing; the minor coordinate is stepped by whole and remainder parts.
template <bool kBehind> static void PaintLine(const Command& c) {
    const i64 dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i64 steps = alongX ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const i64 major0 = alongX ? c.x1 : c.y1;
    const i64 majorDir = (alongX ? dx : dy) < 0 ? -1 : 1;
    const i64 minor0 = alongX ? c.y1 : c.x1;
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
    if (first >= last) return;
    // The first numerator may need more than 64 bits (both factors near 2^32): the walk starts
    // from its quotient and remainder, found in 128 bits.
    const i64 den = 2 * steps;
    const __int128 num = static_cast<__int128>(2 * first) * minorDelta + steps;
    const __int128 q0 = num >= 0 ? num / den : -((-num + den - 1) / den);
    Stepper minor(0, 2 * minorDelta, den);
    minor.whole = static_cast<i64>(q0);
    minor.rem = static_cast<i64>(num - q0 * den);
    for (i64 i = first; i < last; ++i, minor.Next()) {
        const i64 major = major0 + i * majorDir;
        if (alongX) {
            PaintPixel<kBehind>(major, minor0 + minor.whole, c.rgb, c.shader);
        } else {
            PaintPixel<kBehind>(minor0 + minor.whole, major, c.rgb, c.shader);
        }
    }
}

// The glyph drawn for a character no face of the font has: a box as tall as a capital letter
// and as wide as the character's cell, so that a missing character is seen and counted.
static Glyph MissingGlyph(int advance) {
    Glyph g = {};
    const unsigned full = ((1u << (advance - 2)) - 1u) << 1;  // columns 1 .. advance - 2: top and bottom
    const unsigned side = 1u << 1 | 1u << (advance - 2);      // the left and right columns
    for (int row = kMissingTop; row <= kMissingBottom; ++row) {
        g.rows[row] = static_cast<std::uint16_t>(row == kMissingTop || row == kMissingBottom ? full : side);
    }
    return g;
}

// A text from the glyph atlas: each character advances by its width (utf8.h); a glyph's ink
// is painted a run of set bits at a time. Control characters are blank cells; with no atlas
// at all (no font) nothing is drawn.
template <bool kBehind> static void PaintText(const Command& c) {
    const int count = Utf8Decode(&textPool[c.textStart], textCodes, kTextBytes);
    const i64 y = c.y1;
    i64 penX = c.x1;
    const bool haveAtlas = AtlasCount() > 0;
    for (int i = 0; i < count && penX < kScreenW; ++i) {
        const u32 code = textCodes[i];
        const int advance = Utf8Advance(code);
        const Glyph* g = AtlasFind(code);
        Glyph missing;
        if (g == nullptr && haveAtlas && code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0)) {
            missing = MissingGlyph(advance);
            g = &missing;
        }
        if (g != nullptr && penX + kGlyphColumns > 0 && y + kGlyphRows > 0 && y < kScreenH) {
            for (int row = 0; row < kGlyphRows; ++row) {
                unsigned bits = g->rows[row];
                i64 column = 0;
                while (bits != 0) {
                    while ((bits & 1u) == 0) {
                        bits >>= 1;
                        ++column;
                    }
                    i64 length = 0;
                    while ((bits & 1u) != 0) {
                        bits >>= 1;
                        ++length;
                    }
                    PaintSpan<kBehind>(y + row, penX + column, penX + column + length, c.rgb, c.shader);
                    column += length;
                }
            }
        }
        penX += advance;
    }
}

template <bool kBehind> static void PaintCommand(const Command& c) {
    if (kBehind && openRows == 0) return;  // nearer commands covered the whole frame
    switch (c.kind) {
    case kDrawPicture:
        PaintPicture<kBehind>(c);
        break;
    case kDrawBox:
        PaintBox<kBehind>(c);
        break;
    case kDrawLine:
        PaintLine<kBehind>(c);
        break;
    case kDrawText:
        PaintText<kBehind>(c);
        break;
    }
}

// Paints the opaque commands [first, end) nearest first; after a clear, the pixels none of
// them covers become black.
static void ComposeOpaqueRun(int first, int end) {
    FillMask(covered, 0, sizeof covered, 0);
    for (int y = 0; y < kScreenH; ++y) {
        openLeft[y] = 0;
        openRight[y] = kScreenW;
    }
    openRows = kScreenH;
    for (int i = end - 1; i >= first; --i) PaintCommand<true>(commands[i]);
    if (!clearPending) return;
    clearPending = false;
    for (int y = 0; y < kScreenH; ++y) {
        u32* row = &screen[y * kScreenW];
        const std::uint8_t* mask = &covered[y * kScreenW];
        for (i64 x = openLeft[y]; x < openRight[y]; ++x) {
            if (mask[x] == 0) row[x] = 0;
        }
    }
}

static void ClearIfPending() {
    if (clearPending) std::memset(screen, 0, sizeof screen);
    clearPending = false;
}

void FrameCompose() {
    int i = 0;
    while (i < commandCount) {
        if (commands[i].shader.alpha == 255) {
            int end = i + 1;
            while (end < commandCount && commands[end].shader.alpha == 255) ++end;
            ComposeOpaqueRun(i, end);
            i = end;
        } else {
            ClearIfPending();
            PaintCommand<false>(commands[i]);
            ++i;
        }
    }
    ClearIfPending();
    commandCount = 0;
    textUsed = 0;
}

const u32* FramePixels() {
    return screen;
}

long FrameOverflowCount() {
    return overflows;
}

// A new command under the current state; a full list is composed first.
static Command& Record(DrawKind kind) {
    if (commandCount == kMaxCommands) {
        FrameCompose();
        ++overflows;
    }
    Command& c = commands[commandCount++];
    c = Command{};
    c.kind = kind;
    c.shader = state;
    return c;
}

// --- Pictures ---

static Picture* FindPicture(int handle) {
    if (handle < 1 || handle > kMaxPictures) return nullptr;
    Picture* p = &pictures[handle - 1];
    return p->w > 0 ? p : nullptr;
}

bool PictureReserve(int count, int* handles) {
    int found = 0;
    for (int i = 0; i < kMaxPictures && found < count; ++i) {
        if (pictures[i].w == 0) handles[found++] = i + 1;
    }
    return found == count;
}

bool PictureFill(int handle, const u32* pixels, long pitch, int w, int h) {
    if (handle < 1 || handle > kMaxPictures || w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) {
        return false;
    }
    Picture& p = pictures[handle - 1];
    p.w = w;
    p.h = h;
    p.pixels.resize(static_cast<size_t>(w) * h);
    p.rowRuns.assign(static_cast<size_t>(h) + 1, 0);
    p.runs.clear();
    for (int y = 0; y < h; ++y) {
        const u32* src = pixels + static_cast<size_t>(y) * pitch;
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
    return true;
}

u32 PictureColourKey() {
    return colourKey;
}

void FrameReset() {
    commandCount = 0;
    textUsed = 0;
    clearPending = false;
    overflows = 0;
    for (Picture& p : pictures) p = Picture();
    colourKey = 0;
    state = Shader{255, 255, 255, 255};
    std::memset(screen, 0, sizeof screen);
}

FrameDrawState FrameSaveDrawState() {
    return FrameDrawState{state.r, state.g, state.b, state.alpha, colourKey};
}

bool FrameRestoreDrawState(const FrameDrawState& saved) {
    const auto channel = [](std::int32_t v) { return v >= 0 && v <= 255; };
    if (!channel(saved.r) || !channel(saved.g) || !channel(saved.b) || !channel(saved.alpha) || saved.key > 0xFFFFFFu) {
        return false;
    }
    state = Shader{saved.r, saved.g, saved.b, saved.alpha};
    colourKey = saved.key;
    return true;
}

// --- The drawing operations ---

int GfxSetTarget(int target) {
    return target == kBackBuffer ? 0 : -1;
}

int GfxMakeColor(int r, int g, int b) {
    return (std::clamp(r, 0, 255) << 16) | (std::clamp(g, 0, 255) << 8) | std::clamp(b, 0, 255);
}

int GfxClear() {
    commandCount = 0;  // whatever they would have painted is cleared anyway
    textUsed = 0;
    clearPending = true;
    return 0;
}

int GfxSetTransparentColor(int r, int g, int b) {
    colourKey = static_cast<u32>(GfxMakeColor(r, g, b));
    return 0;
}

static int RecordPicture(i64 x1, i64 y1, i64 w, i64 h, int image, int transparent) {
    const Picture* p = FindPicture(image);
    if (p == nullptr) return -1;
    if (w <= 0 || h <= 0 || state.alpha == 0) return 0;
    Command& c = Record(kDrawPicture);
    c.picture = p;
    c.keyed = transparent != 0;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = w;
    c.y2 = h;
    return 0;
}

int GfxDrawImage(int x, int y, int image, int transparent) {
    const Picture* p = FindPicture(image);
    return RecordPicture(x, y, p != nullptr ? p->w : 0, p != nullptr ? p->h : 0, image, transparent);
}

int GfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
    return RecordPicture(x1, y1, static_cast<i64>(x2) - x1, static_cast<i64>(y2) - y1, image, transparent);
}

int GfxDrawLine(int x1, int y1, int x2, int y2, int color, int) {
    if ((x1 == x2 && y1 == y2) || state.alpha == 0) return 0;
    Command& c = Record(kDrawLine);
    c.rgb = static_cast<u32>(color) & 0xFFFFFF;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return 0;
}

int GfxDrawBox(int x1, int y1, int x2, int y2, int color, int filled) {
    if (x1 == x2 || y1 == y2 || state.alpha == 0) return 0;
    Command& c = Record(kDrawBox);
    c.rgb = static_cast<u32>(color) & 0xFFFFFF;
    c.filled = filled != 0;
    c.x1 = std::min(x1, x2);
    c.x2 = std::max(x1, x2);
    c.y1 = std::min(y1, y2);
    c.y2 = std::max(y1, y2);
    return 0;
}

int GfxSetBlendMode(int mode, int amount) {
    state.alpha = mode == 1 ? std::clamp(amount, 0, 255) : 255;
    return 0;
}

int GfxSetBrightness(int r, int g, int b) {
    state.r = std::clamp(r, 0, 255);
    state.g = std::clamp(g, 0, 255);
    state.b = std::clamp(b, 0, 255);
    return 0;
}

int GfxTextWidth(const char* text) {
    return text != nullptr ? Utf8Width(text) : 0;
}

int GfxDrawText(int x, int y, int color, const char* format, ...) {
    if (format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatted, sizeof formatted, format, args);
    va_end(args);
    if (AtlasCount() == 0 || state.alpha == 0) return 0;
    const int length = static_cast<int>(std::strlen(formatted)) + 1;
    if (textUsed + length > kTextPoolBytes) {
        FrameCompose();
        ++overflows;
    }
    Command& c = Record(kDrawText);
    c.rgb = static_cast<u32>(color) & 0xFFFFFF;
    c.x1 = x;
    c.y1 = y;
    c.textStart = textUsed;
    std::memcpy(&textPool[textUsed], formatted, static_cast<size_t>(length));
    textUsed += length;
    return 0;
}

// --- Read-only views ---

int FrameListCount() {
    return commandCount;
}

DrawView FrameListAt(int i) {
    const Command& c = commands[i];
    DrawView v = {};
    v.kind = c.kind;
    v.r = c.shader.r;
    v.g = c.shader.g;
    v.b = c.shader.b;
    v.alpha = c.shader.alpha;
    v.picture = c.picture != nullptr ? static_cast<int>(c.picture - pictures) + 1 : 0;
    v.keyed = c.keyed;
    v.filled = c.filled;
    v.rgb = c.rgb;
    v.x1 = c.x1;
    v.y1 = c.y1;
    v.x2 = c.x2;
    v.y2 = c.y2;
    v.text = c.kind == kDrawText ? &textPool[c.textStart] : nullptr;
    return v;
}

const u32* PicturePixels(int handle, int* w, int* h) {
    const Picture* p = FindPicture(handle);
    if (p == nullptr) return nullptr;
    *w = p->w;
    *h = p->h;
    return p->pixels.data();
}
