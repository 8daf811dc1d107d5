// platform_sdl_present.cpp -- puts a finished 640 x 480 frame on the window or the full screen
//
// The frame is scaled straight into the window's own surface, with the 4:3 shape kept and
// black bars around it. The scaling is sharp at every size: each window pixel is a window onto
// the picture, and it shows the picture pixels it covers, weighted by how much of it each covers.
// The picture is never made smaller than the game's 640 x 480 (the window's least size), so a
// window pixel spans at most one picture pixel's width: it covers one picture pixel whole, or
// straddles the border of two and mixes just those. An edge between two picture pixels is thus
// at most one window pixel wide, at 1.6 times as at 2.25; at a whole factor every window pixel
// lies inside one picture pixel and nothing is mixed.
//
// The maths is integer and separable. Window column x of a picture pw wide covers the game's
// columns from x * 640 / pw to (x + 1) * 640 / pw. With s = floor(x * 640 / pw), it crosses into
// column s + 1 when (x + 1) * 640 > (s + 1) * pw, and the share of it that lies there is
// ((x + 1) * 640 - (s + 1) * pw) / 640; so the column is described by its game pixel s and the
// weight w (0..255, in 256ths, rounded) of pixel s + 1, which is 0 inside a pixel. Rows work the
// same way. Each game row is widened once into a row buffer (every column copies its game
// pixel, then the border columns, listed at layout, are mixed); an output row is then a copy of
// one widened row (weight 0) or a mix of two. A mix works on each byte: (a * (256 - w) + b * w)
// >> 8, which stays within 16 bits and keeps the alpha byte (255 mixed with 255 is 255). SSE2
// makes the same sum four pixels at a time, so its pixels are those of the plain loop.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sdl/platform_sdl_internal.h"

enum {
    kMaxOutput = 8192,  // widest and tallest picture scaled; a larger window shows it centred
    kWeightOne = 256,   // a weight of 1 in 256ths
};

// How one output column (or row) is made: game pixel `source` mixed with the next by `weight`.
struct Tap {
    std::uint16_t source;  // 0..639 (or 0..479)
    std::uint16_t weight;  // 0..255, in 256ths of the next pixel
};

static SDL_Window* window = nullptr;
static Tap columns[kMaxOutput];
static Tap rows[kMaxOutput];
// The border columns (weight not 0): where each goes, its game pixel, and its weight repeated
// over the four bytes of a pixel.
static std::uint16_t borderColumn[kMaxOutput];
static std::uint16_t borderSource[kMaxOutput];
static std::uint16_t borderWeight[kMaxOutput * 4];
static int borderCount = 0;
static std::uint32_t widened[2][kMaxOutput];  // two game rows widened to the picture's width
static int widenedRow[2] = {-1, -1};          // the game row each holds, -1 none
static std::uint32_t converted[kMaxOutput];   // one output row before conversion
static SDL_Surface* laidOut = nullptr;        // the surface the layout below was made for
static int laidOutW = 0, laidOutH = 0;
static SDL_Rect picture = {0, 0, 0, 0};  // where the picture goes on the surface
static std::uint32_t opaque = 0;         // the surface's alpha bits, set in every pixel
static bool direct = false;              // the surface holds 0x(AA)RRGGBB pixels
static bool wholePixels = false;         // the player's scaling: whole multiples only

// Fills taps[0..out) for scaling `in` game pixels to `out` window pixels (out >= in) by the
// share of each window pixel that each game pixel covers.
static void MakeTaps(Tap* taps, int in, int out) {
    for (int x = 0; x < out; ++x) {
        const std::int64_t right = (static_cast<std::int64_t>(x) + 1) * in;  // right edge, in 1/out
        std::int64_t source = static_cast<std::int64_t>(x) * in / out;
        std::int64_t weight = 0;
        const std::int64_t beyond = right - (source + 1) * out;  // the share past the border, in 1/out
        if (beyond > 0 && source + 1 < in) weight = (beyond * kWeightOne + in / 2) / in;
        if (weight >= kWeightOne) ++source, weight = 0;
        taps[x] = Tap{static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(weight)};
    }
}

// a mixed with b by w in 256ths, each of the four bytes on its own.
static inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = kWeightOne - w;
    const std::uint32_t rb = ((a & 0x00FF00FF) * v + (b & 0x00FF00FF) * w) >> 8;
    const std::uint32_t ag = ((a >> 8 & 0x00FF00FF) * v + (b >> 8 & 0x00FF00FF) * w);
    return (rb & 0x00FF00FF) | (ag & 0xFF00FF00);
}

#if defined(__SSE2__)
// Four pixels of a mixed with four of b as Mix does; the weights of pixels 0 and 1 are the
// eight 16-bit lanes of wLow, those of pixels 2 and 3 the lanes of wHigh.
static inline __m128i MixFour(__m128i a, __m128i b, __m128i wLow, __m128i wHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(kWeightOne);
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(one, wLow)),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wLow)),
                       8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(one, wHigh)),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wHigh)),
                       8);
    return _mm_packus_epi16(lo, hi);
}
#endif

// out[0..n) = a mixed with b by w (1..255).
static void MixRow(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t w) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i weight = _mm_set1_epi16(static_cast<short>(w));
    for (; x + 4 <= n; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), MixFour(pa, pb, weight, weight));
    }
#endif
    for (; x < n; ++x) out[x] = Mix(a[x], b[x], w);
}

// Mixes the border columns of a widened row from the game row src.
static void MixBorders(std::uint32_t* out, const std::uint32_t* src, std::uint32_t alpha) {
    const int count = borderCount;
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaqueFour = _mm_set1_epi32(static_cast<int>(alpha));
    alignas(16) std::uint32_t mixed[4];
    for (; i + 4 <= count; i += 4) {
        const std::uint16_t* s = borderSource + i;
        const __m128i a = _mm_set_epi32(static_cast<int>(src[s[3]]), static_cast<int>(src[s[2]]),
                                        static_cast<int>(src[s[1]]), static_cast<int>(src[s[0]]));
        const __m128i b = _mm_set_epi32(static_cast<int>(src[s[3] + 1]), static_cast<int>(src[s[2] + 1]),
                                        static_cast<int>(src[s[1] + 1]), static_cast<int>(src[s[0] + 1]));
        const __m128i wLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(borderWeight + 4 * i));
        const __m128i wHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(borderWeight + 4 * i + 8));
        _mm_store_si128(reinterpret_cast<__m128i*>(mixed), _mm_or_si128(MixFour(a, b, wLow, wHigh), opaqueFour));
        for (int k = 0; k < 4; ++k) out[borderColumn[i + k]] = mixed[k];
    }
#endif
    for (; i < count; ++i) {
        out[borderColumn[i]] = Mix(src[borderSource[i]], src[borderSource[i] + 1], borderWeight[4 * i]) | alpha;
    }
}

// Lays the picture out on a surface of w x h: the largest 4:3 rectangle, centred, or with
// whole pixels the largest whole multiple of the picture that fits.
static void LayOut(SDL_Surface* surface) {
    const int w = surface->w < kMaxOutput ? surface->w : kMaxOutput;
    const int h = surface->h < kMaxOutput ? surface->h : kMaxOutput;
    int pw = w, ph = w * 3 / 4;
    if (ph > h) ph = h, pw = h * 4 / 3;
    const int factor = w / kScreenW < h / kScreenH ? w / kScreenW : h / kScreenH;
    if (wholePixels && factor >= 1) pw = kScreenW * factor, ph = kScreenH * factor;
    if (pw < 1 || ph < 1) pw = ph = 0;
    picture = SDL_Rect{(surface->w - pw) / 2, (surface->h - ph) / 2, pw, ph};
    MakeTaps(columns, kScreenW, pw);
    borderCount = 0;
    for (int x = 0; x < pw; ++x) {
        if (columns[x].weight == 0) continue;
        borderColumn[borderCount] = static_cast<std::uint16_t>(x);
        borderSource[borderCount] = columns[x].source;
        for (int lane = 0; lane < 4; ++lane) borderWeight[4 * borderCount + lane] = columns[x].weight;
        ++borderCount;
    }
    MakeTaps(rows, kScreenH, ph);
    const SDL_PixelFormat* f = surface->format;
    direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
    opaque = direct ? f->Amask : 0xFF000000u;
    widenedRow[0] = widenedRow[1] = -1;
    laidOut = surface;
    laidOutW = surface->w;
    laidOutH = surface->h;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
}

// Widens game row y into the row buffer `slot`.
static void Widen(const std::uint32_t* pixels, int y, int slot) {
    const std::uint32_t* src = pixels + y * kScreenW;
    std::uint32_t* out = widened[slot];
    const int width = picture.w;
    const std::uint32_t alpha = opaque;
    for (int x = 0; x < width; ++x) out[x] = src[columns[x].source] | alpha;
    MixBorders(out, src, alpha);
    widenedRow[slot] = y;
}

// The row buffer that holds game row y, widened; fills the other one if neither does.
static const std::uint32_t* WidenedRow(const std::uint32_t* pixels, int y, int avoid) {
    for (int slot = 0; slot < 2; ++slot) {
        if (widenedRow[slot] == y) return widened[slot];
    }
    const int slot = avoid == 0 ? 1 : 0;
    Widen(pixels, y, slot);
    return widened[slot];
}

int PresentOpen(SDL_Window* target) {
    window = target;
    laidOut = nullptr;
    return SDL_GetWindowSurface(window) != nullptr ? 0 : -1;
}

void PresentClose() {
    window = nullptr;
    laidOut = nullptr;
}

// Part of the window was uncovered: what lay over the bars may still show there.
void PresentExposed() {
    laidOut = nullptr;
}

void PresentSetWholePixels(bool on) {
    if (wholePixels != on) laidOut = nullptr;
    wholePixels = on;
}

int PresentFrame(const std::uint32_t* pixels) {
    if (window == nullptr) return -1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return -1;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return -1;
    const bool fresh = surface != laidOut || surface->w != laidOutW || surface->h != laidOutH;
    if (fresh) LayOut(surface);
    widenedRow[0] = widenedRow[1] = -1;  // a new frame
    for (int y = 0; y < picture.h; ++y) {
        const Tap t = rows[y];
        const std::uint32_t* a = WidenedRow(pixels, t.source, -1);
        const int slotA = a == widened[0] ? 0 : 1;
        unsigned char* line = static_cast<unsigned char*>(surface->pixels) + (picture.y + y) * surface->pitch +
                              picture.x * surface->format->BytesPerPixel;
        std::uint32_t* out = direct ? reinterpret_cast<std::uint32_t*>(line) : converted;
        if (t.weight == 0) {
            std::memcpy(out, a, picture.w * sizeof(std::uint32_t));
        } else {
            const std::uint32_t* b = WidenedRow(pixels, t.source + 1, slotA);
            MixRow(out, a, b, picture.w, t.weight);
        }
        if (!direct) {
            SDL_ConvertPixels(picture.w, 1, SDL_PIXELFORMAT_ARGB8888, converted, picture.w * 4, surface->format->format,
                              line, surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // The bars are sent only when they were drawn: afterwards only the picture changes.
    return fresh ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, &picture, 1);
}
