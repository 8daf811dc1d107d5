// platform_sdl_font.cpp -- the game's font found through fontconfig, and its glyphs rendered with SDL_ttf
//
// The glyphs are rendered at 16 px with mono hinting and solid rendering into 1-bit rows: a
// character advances 8 px per Shift-JIS byte, 8 for half-width and 16 for full-width.
#include "platform/sdl/platform_sdl_font.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/common/sjis.h"

enum {
    kFontSize = 16,
    kHalfAdvance = 8,   // px at kFontSize
    kFullAdvance = 16,
};

const char* const kFontMissingMessage =
    "haroka: no Japanese font found (IPAGothic, or a Japanese face with 8 and 16 px advances at 16 px);\n"
    "haroka: install the Debian package fonts-ipafont-gothic. The game runs on without text.\n";

// Opens a face at the game's size from a file read whole into memory: FreeType reading it
// glyph by glyph through the file makes the atlas several times slower. *data is freed by
// the caller after TTF_CloseFont.
static TTF_Font* OpenFace(const FontFile& font, void** data) {
    size_t size = 0;
    *data = SDL_LoadFile(font.path, &size);
    if (*data == nullptr) return nullptr;
    TTF_Font* face = TTF_OpenFontIndexRW(SDL_RWFromConstMem(*data, static_cast<int>(size)), 1, kFontSize, font.index);
    if (face == nullptr) {
        SDL_free(*data);
        *data = nullptr;
        return nullptr;
    }
    TTF_SetFontHinting(face, TTF_HINTING_MONO);
    TTF_SetFontKerning(face, 0);
    return face;
}

static void CloseFace(TTF_Font* face, void* data) {
    TTF_CloseFont(face);
    SDL_free(data);
}

// True when the face draws 'A' 8 px and HIRAGANA LETTER A 16 px wide at 16 px.
static bool HasGameAdvances(const FontFile& font) {
    void* data = nullptr;
    TTF_Font* face = OpenFace(font, &data);
    if (face == nullptr) return false;
    int half = -1, full = -1, unused = 0;
    const bool measured = TTF_GlyphIsProvided32(face, 0x3042) &&
                          TTF_GlyphMetrics32(face, 'A', &unused, &unused, &unused, &unused, &half) == 0 &&
                          TTF_GlyphMetrics32(face, 0x3042, &unused, &unused, &unused, &unused, &full) == 0;
    CloseFace(face, data);
    return measured && half == kHalfAdvance && full == kFullAdvance;
}

// The first face of `set` in file name order; with `measure`, the first with the game's advances.
static bool PickFace(FcFontSet* set, bool measure, FontFile* font) {
    if (set == nullptr) return false;
    bool found = false;
    FontFile best = {};
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        FontFile candidate = {};
        if (std::snprintf(candidate.path, sizeof candidate.path, "%s", reinterpret_cast<const char*>(file)) >=
            static_cast<int>(sizeof candidate.path)) {
            continue;
        }
        candidate.index = index;
        const int order = found ? std::strcmp(candidate.path, best.path) : -1;
        if (order > 0 || (order == 0 && candidate.index >= best.index)) continue;
        if (measure && !HasGameAdvances(candidate)) continue;
        best = candidate;
        found = true;
    }
    if (found) *font = best;
    return found;
}

// The faces of the configuration that match a pattern given as a fontconfig name.
static FcFontSet* ListFaces(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = pattern != nullptr && objects != nullptr ? FcFontList(config, pattern, objects) : nullptr;
    if (objects != nullptr) FcObjectSetDestroy(objects);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return set;
}

bool FontFind(FontFile* font) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return false;
    const bool ttfStarted = TTF_WasInit() == 0 && TTF_Init() == 0;
    FcFontSet* named = ListFaces(config, "IPAGothic");
    bool found = PickFace(named, false, font);
    if (named != nullptr) FcFontSetDestroy(named);
    if (!found) {
        FcFontSet* japanese = ListFaces(config, ":lang=ja");
        found = PickFace(japanese, true, font);
        if (japanese != nullptr) FcFontSetDestroy(japanese);
    }
    if (ttfStarted) TTF_Quit();
    FcConfigDestroy(config);
    return found;
}

bool FontGetIdentity(const FontFile& font, FontIdentity* identity) {
    struct stat st;
    if (stat(font.path, &st) != 0) return false;
    std::memset(identity->text, 0, sizeof identity->text);
    const int n = std::snprintf(identity->text, sizeof identity->text, "%s|%d|%lld|%lld.%09ld", font.path, font.index,
                                static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                                st.st_mtim.tv_nsec);
    return n > 0 && n < static_cast<int>(sizeof identity->text);
}

// Renders code point `code` into the atlas unless it is there already or the font lacks it.
static void AddGlyph(TTF_Font* face, std::uint32_t code) {
    if (code == 0 || code >= kCodePoints || AtlasHas(code)) return;
    if (!TTF_GlyphIsProvided32(face, code)) return;
    SDL_Surface* s = TTF_RenderGlyph32_Solid(face, code, SDL_Color{255, 255, 255, 255});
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
    AtlasAdd(code, g);
}

// Adds the glyph of one Shift-JIS character given as its bytes.
static void AddSjisGlyph(TTF_Font* face, const char* sjis) {
    std::uint32_t code = 0;
    std::uint8_t length = 0;
    if (SjisDecode(sjis, &code, &length, 1) == 1 && length == std::strlen(sjis)) AddGlyph(face, code);
}

bool FontBuildAtlas(const FontFile& font) {
    AtlasClear();
    const bool ttfStarted = TTF_WasInit() == 0 && TTF_Init() == 0;
    void* data = nullptr;
    TTF_Font* face = OpenFace(font, &data);
    if (face != nullptr) {
        // Every character the code page can hold: printable ASCII, half-width katakana, and
        // each lead byte 0x81..0x9F, 0xE0..0xFC with each trail byte 0x40..0x7E, 0x80..0xFC.
        char sjis[3] = {};
        for (int c = 0x20; c <= 0xDF; ++c) {
            if (c >= 0x7F && c < 0xA1) continue;
            sjis[0] = static_cast<char>(c);
            sjis[1] = '\0';
            AddSjisGlyph(face, sjis);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead > 0x9F && lead < 0xE0) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                sjis[0] = static_cast<char>(lead);
                sjis[1] = static_cast<char>(trail);
                sjis[2] = '\0';
                AddSjisGlyph(face, sjis);
            }
        }
        CloseFace(face, data);
    }
    if (ttfStarted) TTF_Quit();
    return AtlasCount() > 0;
}
