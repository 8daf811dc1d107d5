// platform_sdl_font.cpp -- the game's fonts found through fontconfig, and their glyphs rendered with SDL_ttf
//
// The glyphs are rendered at 16 px with mono hinting and solid rendering into 1-bit rows; a
// character advances 8 px, 16 when it is wide (common/utf8.h), whatever face it comes from.
#include "platform/sdl/platform_sdl_font.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/common/utf8.h"

enum { kFontSize = 16 };

const CodeRange kAtlasRanges[] = {
    {0x0020, 0x007E}, {0x00A0, 0x024F},  // ASCII, Latin-1, Latin Extended-A and -B
    {0x0370, 0x03FF}, {0x0400, 0x052F},  // Greek, Cyrillic
    {0x1E00, 0x1EFF},                    // Latin Extended Additional (Vietnamese among them)
    {0x2000, 0x206F}, {0x20A0, 0x20CF},  // punctuation, currency signs
    {0x2100, 0x27BF},                    // letterlike, numbers, arrows, mathematics, shapes, signs
    {0x3000, 0x30FF}, {0x3130, 0x318F},  // CJK punctuation, kana; Hangul letters
    {0x31F0, 0x31FF}, {0x4E00, 0x9FFF},  // small katakana; Han
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},  // Hangul syllables; Han compatibility forms
    {0xFF00, 0xFFEF},                    // full-width and half-width forms
};
const int kAtlasRangeCount = static_cast<int>(sizeof kAtlasRanges / sizeof kAtlasRanges[0]);

const char* const kFontMissingMessage =
    "haroka: no Japanese font found (IPAGothic, or a Japanese face with 8 and 16 px advances at 16 px);\n"
    "haroka: install the Debian package fonts-ipafont-gothic (and fonts-wqy-zenhei for Korean and Chinese).\n"
    "haroka: The game runs on without text.\n";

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

// Adds `font` to the set unless it is there already or the set is full.
static void AddFace(FontSet* fonts, const FontFile& font) {
    for (int i = 0; i < fonts->count; ++i) {
        if (std::strcmp(fonts->faces[i].path, font.path) == 0 && fonts->faces[i].index == font.index) return;
    }
    if (fonts->count < kMaxFaces) fonts->faces[fonts->count++] = font;
}

// Adds the first face matching a fontconfig name, with `measure` only one of the game's advances.
static bool AddMatching(FcConfig* config, const char* name, bool measure, FontSet* fonts) {
    FcFontSet* set = ListFaces(config, name);
    FontFile font = {};
    const bool found = PickFace(set, measure, &font);
    if (set != nullptr) FcFontSetDestroy(set);
    if (found) AddFace(fonts, font);
    return found;
}

bool FontFind(FontSet* fonts) {
    *fonts = FontSet{};
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return false;
    const bool ttfStarted = TTF_WasInit() == 0 && TTF_Init() == 0;
    const bool japanese =
        AddMatching(config, "IPAGothic", false, fonts) || AddMatching(config, ":lang=ja", true, fonts);
    if (japanese && !AddMatching(config, "WenQuanYi Zen Hei Sharp", false, fonts)) {
        AddMatching(config, ":lang=ko", false, fonts);
        AddMatching(config, ":lang=zh-cn", false, fonts);
    }
    if (japanese && !AddMatching(config, "Unifont", false, fonts)) AddMatching(config, ":lang=ru", false, fonts);
    if (!japanese) *fonts = FontSet{};
    if (ttfStarted) TTF_Quit();
    FcConfigDestroy(config);
    return japanese;
}

bool FontGetIdentity(const FontSet& fonts, FontIdentity* identity) {
    // Each face's path, index, size and time, hashed (64-bit FNV-1a) into the identity after
    // the first face's own description, which keeps it readable.
    std::memset(identity->text, 0, sizeof identity->text);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    char first[kFontIdentityBytes] = "";
    for (int i = 0; i < fonts.count; ++i) {
        struct stat st;
        if (stat(fonts.faces[i].path, &st) != 0) return false;
        char one[sizeof fonts.faces[i].path + 96];
        std::snprintf(one, sizeof one, "%s|%d|%lld|%lld.%09ld", fonts.faces[i].path, fonts.faces[i].index,
                      static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec);
        if (i == 0) std::snprintf(first, sizeof first, "%.200s", one);
        for (const char* p = one; *p != '\0'; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
        hash = (hash ^ 0xFFu) * 0x100000001b3ull;  // ends each face's part
    }
    const int n = std::snprintf(identity->text, sizeof identity->text, "%s|%d faces|%016llx", first, fonts.count,
                                static_cast<unsigned long long>(hash));
    return fonts.count > 0 && n > 0 && n < static_cast<int>(sizeof identity->text);
}

// Renders code point `code` into the atlas unless it is there already, or the face lacks it or
// draws it wider or narrower than the game's cell for it (the Japanese face's full-width
// Cyrillic, say). A later face's glyph is moved `shift` rows down to stand on the first face's
// baseline, and up as far as its ink needs to stay inside the 16-px cell.
static void AddGlyph(TTF_Font* face, std::uint32_t code, int shift, bool later) {
    if (code == 0 || code >= kCodePoints || AtlasHas(code)) return;
    int unused = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(face, code) ||
        TTF_GlyphMetrics32(face, code, &unused, &unused, &unused, &unused, &advance) != 0 ||
        advance != Utf8Advance(code)) {
        return;
    }
    SDL_Surface* s = TTF_RenderGlyph32_Solid(face, code, SDL_Color{255, 255, 255, 255});
    if (s == nullptr) return;
    std::uint16_t rows[kGlyphRows + 8] = {};
    // Solid rendering gives 8-bit pixels: 0 is the background, anything else ink.
    for (int y = 0; y < s->h && y < kGlyphRows + 8; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w && x < kGlyphColumns; ++x) {
            if (row[x] != 0) rows[y] = static_cast<std::uint16_t>(rows[y] | 1u << x);
        }
    }
    SDL_FreeSurface(s);
    Glyph g = {};
    if (later) {
        int top = kGlyphRows + 8, bottom = -1;
        for (int y = 0; y < kGlyphRows + 8; ++y) {
            if (rows[y] != 0) top = top < y ? top : y, bottom = y;
        }
        if (bottom >= 0 && bottom + shift > kFontSize - 1) shift -= bottom + shift - (kFontSize - 1);
        if (bottom >= 0 && top + shift < 0) shift = -top;
    }
    for (int y = 0; y < kGlyphRows; ++y) {
        const int from = y - shift;
        if (from >= 0 && from < kGlyphRows + 8) g.rows[y] = rows[from];
    }
    AtlasAdd(code, g);
}

bool FontBuildAtlas(const FontSet& fonts) {
    AtlasClear();
    const bool ttfStarted = TTF_WasInit() == 0 && TTF_Init() == 0;
    // Face by face, so that a character comes from the first face that has it: the ones the
    // Japanese face drew before stay its own, on its own rows.
    int baseline = -1;
    for (int i = 0; i < fonts.count; ++i) {
        void* data = nullptr;
        TTF_Font* face = OpenFace(fonts.faces[i], &data);
        if (face == nullptr) continue;
        if (baseline < 0) baseline = TTF_FontAscent(face);
        const int shift = baseline - TTF_FontAscent(face);
        for (int r = 0; r < kAtlasRangeCount; ++r) {
            for (unsigned code = kAtlasRanges[r].first; code <= kAtlasRanges[r].last; ++code) {
                AddGlyph(face, code, shift, i > 0);
            }
        }
        CloseFace(face, data);
    }
    if (ttfStarted) TTF_Quit();
    return AtlasCount() > 0;
}
