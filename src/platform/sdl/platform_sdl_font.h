// platform_sdl_font.h -- finding the game's fonts and rendering their glyph atlas, for the game and the asset generator
#pragma once

#include <cstddef>

#include "platform/common/glyph_atlas.h"

// A font face on disk.
struct FontFile {
    char path[4096];
    int index;  // face within a collection
};

enum { kMaxFaces = 5 };

// The faces the game draws with, in the order a character is looked for in them.
struct FontSet {
    FontFile faces[kMaxFaces];
    int count;  // 0..kMaxFaces
};

// Finds the game's fonts through fontconfig. First the Japanese face, which draws every
// character it has (Japanese, Latin, Cyrillic): IPAGothic, else any installed Japanese face whose
// half-width and full-width advances measure 8 and 16 px at 16 px, as the status panel needs.
// Then the faces for what it lacks or draws in another width than the game's cell: WenQuanYi
// Zen Hei Sharp (Hangul and simplified Han, drawn from its 16-px bitmaps), else any Korean and
// any simplified Chinese face installed; Unifont (16-px bitmaps of half-width Cyrillic and Greek
// among the rest), else any Russian face. False, and no faces, when there is no Japanese face.
bool FontFind(FontSet* fonts);
// The identity of the faces (each one's path, face, size, modification time); false if one
// cannot be read.
bool FontGetIdentity(const FontSet& fonts, FontIdentity* identity);
// Renders every character of the game's scripts (kAtlasRanges) into the glyph atlas, which it
// replaces, each from the first face that has it; false (atlas empty) when no face opens.
bool FontBuildAtlas(const FontSet& fonts);

// The blocks of characters the atlas holds: Latin, Greek, Cyrillic, punctuation and symbols,
// kana, Han, Hangul and the full-width forms.
struct CodeRange {
    unsigned first, last;
};
extern const CodeRange kAtlasRanges[];
extern const int kAtlasRangeCount;
// The line that tells a player which Debian package brings the font.
extern const char* const kFontMissingMessage;
