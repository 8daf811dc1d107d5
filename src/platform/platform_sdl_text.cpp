// platform_sdl_text.cpp -- the Shift-JIS decoder and text drawn from a glyph atlas made at start-up
//
// The game's texts are Shift-JIS (code page 932). They are decoded here, in one function,
// through iconv's "CP932" (its "SHIFT_JIS" would turn 0x5C into a yen sign). The font is
// IPAGothic at 16 px with mono hinting and solid rendering; every glyph the game can draw is
// rendered once at start-up into 1-bit rows, so drawing text allocates nothing. A character
// advances 8 px per Shift-JIS byte: 8 for half-width, 16 for full-width.
#include <SDL2/SDL_ttf.h>
#include <iconv.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_sdl_internal.h"
#include "platform/platform_sdl_test.h"

enum {
    kFontSize = 16,
    kGlyphRows = 18,        // rows kept per glyph: the 16-px cell and what hangs below it
    kGlyphColumns = 16,     // columns kept per glyph
    kByteAdvance = 8,       // pixels per Shift-JIS byte
    kCodePoints = 0x10000,  // code page 932 maps only into the basic plane
};

// One glyph as ink bits: bit i of rows[y] is the pixel at column i of row y of the cell.
struct Glyph {
    std::uint16_t rows[kGlyphRows];
};

static const char* const kFontPaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

static iconv_t decoder = reinterpret_cast<iconv_t>(-1);  // CP932 to UTF-32LE, opened on first use
static std::vector<Glyph> glyphs;                  // glyph 0 is blank
static std::vector<std::uint16_t> glyphOf;         // code point to glyph index; empty without atlas
static double atlasMs = 0;                         // time the last atlas took to build
static char formatted[kTextBytes];                 // GfxDrawText's formatted text
static std::uint32_t textCodes[kTextBytes];        // and its code points
static std::uint8_t textBytes[kTextBytes];         // and their Shift-JIS lengths

int SjisDecode(const char* text, std::uint32_t* codes, std::uint8_t* bytes, int capacity) {
    if (decoder == reinterpret_cast<iconv_t>(-1)) decoder = iconv_open("UTF-32LE", "CP932");
    const bool haveDecoder = decoder != reinterpret_cast<iconv_t>(-1);
    if (haveDecoder) iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    int count = 0;
    while (inLeft > 0 && count < capacity) {
        unsigned char out[4];
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        char* before = in;
        // Room for one code point: iconv converts exactly one character per call.
        if (haveDecoder) iconv(decoder, &in, &inLeft, &outPtr, &outLeft);
        if (outLeft == 0) {
            codes[count] = static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
                           static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
            bytes[count] = static_cast<std::uint8_t>(in - before);
            ++count;
        } else if (in == before) {
            // A byte that starts no character of the code page: a blank half-width cell.
            codes[count] = 0;
            bytes[count] = 1;
            ++count;
            ++in;
            --inLeft;
        }
    }
    return count;
}

void SjisToUtf8(const char* text, char* out, std::size_t size) {
    if (size == 0) return;
    std::uint32_t codes[kTextBytes];
    std::uint8_t bytes[kTextBytes];
    const int count = SjisDecode(text != nullptr ? text : "", codes, bytes, kTextBytes);
    std::size_t used = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t c = codes[i];
        unsigned char enc[4];
        std::size_t n = 0;
        if (c == 0) {
            continue;
        } else if (c < 0x80) {
            enc[n++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            enc[n++] = static_cast<unsigned char>(0xC0 | c >> 6);
            enc[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            enc[n++] = static_cast<unsigned char>(0xE0 | c >> 12);
            enc[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            enc[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            enc[n++] = static_cast<unsigned char>(0xF0 | c >> 18);
            enc[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            enc[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            enc[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        if (used + n >= size) break;
        std::memcpy(out + used, enc, n);
        used += n;
    }
    out[used] = '\0';
}

// Renders code point `code` into the atlas unless it is there already or the font lacks it.
static void AddGlyph(TTF_Font* font, std::uint32_t code) {
    if (code == 0 || code >= kCodePoints || glyphOf[code] != 0) return;
    if (!TTF_GlyphIsProvided32(font, code)) return;
    SDL_Surface* s = TTF_RenderGlyph32_Solid(font, code, SDL_Color{255, 255, 255, 255});
    if (s == nullptr) return;
    Glyph g = {};
    // Solid rendering gives 8-bit pixels: 0 is the background, anything else ink.
    for (int y = 0; y < s->h && y < kGlyphRows; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w && x < kGlyphColumns; ++x) {
            if (row[x] != 0) g.rows[y] = static_cast<std::uint16_t>(g.rows[y] | 1u << x);
        }
    }
    SDL_FreeSurface(s);
    glyphOf[code] = static_cast<std::uint16_t>(glyphs.size());
    glyphs.push_back(g);
}

// Adds the glyph of one Shift-JIS character given as its bytes.
static void AddSjisGlyph(TTF_Font* font, const char* sjis) {
    std::uint32_t code = 0;
    std::uint8_t length = 0;
    if (SjisDecode(sjis, &code, &length, 1) == 1 && length == std::strlen(sjis)) AddGlyph(font, code);
}

int TextOpen() {
    const Uint64 start = SDL_GetPerformanceCounter();
    TextClose();
    // The font is read whole into memory: FreeType reading it glyph by glyph through the file
    // makes the atlas several times slower.
    void* data = nullptr;
    size_t size = 0;
    for (const char* path : kFontPaths) {
        data = SDL_LoadFile(path, &size);
        if (data != nullptr) break;
    }
    if (data == nullptr) return -1;
    if (TTF_Init() != 0) {
        SDL_free(data);
        return -1;
    }
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, kFontSize);
    if (font == nullptr) {
        TTF_Quit();
        SDL_free(data);
        return -1;
    }
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    TTF_SetFontKerning(font, 0);
    glyphOf.assign(kCodePoints, 0);
    glyphs.reserve(10240);
    glyphs.push_back(Glyph{});
    // Every character the code page can hold: printable ASCII, half-width katakana, and each
    // lead byte 0x81..0x9F, 0xE0..0xFC with each trail byte 0x40..0x7E, 0x80..0xFC.
    char sjis[3] = {};
    for (int c = 0x20; c <= 0xDF; ++c) {
        if (c >= 0x7F && c < 0xA1) continue;
        sjis[0] = static_cast<char>(c);
        sjis[1] = '\0';
        AddSjisGlyph(font, sjis);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            sjis[0] = static_cast<char>(lead);
            sjis[1] = static_cast<char>(trail);
            sjis[2] = '\0';
            AddSjisGlyph(font, sjis);
        }
    }
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_free(data);
    atlasMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
              static_cast<double>(SDL_GetPerformanceFrequency());
    return 0;
}

void TextClose() {
    glyphs = std::vector<Glyph>();
    glyphOf = std::vector<std::uint16_t>();
    if (decoder != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder);
    decoder = reinterpret_cast<iconv_t>(-1);
}

// Draws one glyph with its cell's top-left corner at (x, y), a run of ink at a time.
static void DrawGlyph(const Glyph& g, std::int64_t x, int y, std::uint32_t rgb) {
    for (int row = 0; row < kGlyphRows; ++row) {
        unsigned bits = g.rows[row];
        int column = 0;
        while (bits != 0) {
            while ((bits & 1u) == 0) {
                bits >>= 1;
                ++column;
            }
            int length = 0;
            while ((bits & 1u) != 0) {
                bits >>= 1;
                ++length;
            }
            GfxFillSpan(x + column, y + row, length, rgb);
            column += length;
        }
    }
}

int GfxDrawText(int x, int y, int color, const char* format, ...) {
    if (format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatted, sizeof formatted, format, args);
    va_end(args);
    if (glyphOf.empty()) return 0;
    const int count = SjisDecode(formatted, textCodes, textBytes, kTextBytes);
    const std::uint32_t rgb = static_cast<std::uint32_t>(color) & 0xFFFFFF;
    std::int64_t penX = x;
    for (int i = 0; i < count && penX < kScreenW; ++i) {
        const std::uint32_t code = textCodes[i];
        const std::uint16_t glyph = code < kCodePoints ? glyphOf[code] : 0;
        if (glyph != 0 && penX + kGlyphColumns > 0 && y + kGlyphRows > 0 && y < kScreenH) {
            DrawGlyph(glyphs[glyph], penX, y, rgb);
        }
        penX += kByteAdvance * textBytes[i];
    }
    return 0;
}

int TextTestGlyphCount() {
    return glyphs.empty() ? 0 : static_cast<int>(glyphs.size()) - 1;
}

double TextTestAtlasMs() {
    return atlasMs;
}
