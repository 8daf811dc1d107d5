// glyph_atlas.h -- the 1-bit glyphs of the game's font, and the file that keeps them between runs
//
// Every character of the scripts the game is written in that its fonts have, rendered once at
// 16 px into rows of ink bits. The atlas file holds them with the identity of the fonts they
// came from, so that a stale file (other fonts, or a font updated) is never used.
#pragma once

#include <cstdint>

enum {
    kGlyphRows = 18,        // rows kept per glyph: the 16-px cell and what hangs below it
    kGlyphColumns = 16,     // columns kept per glyph
    kCodePoints = 0x10000,  // code page 932 maps only into the basic plane
    kFontIdentityBytes = 256,
};

// One glyph as ink bits: bit i of rows[y] is the pixel at column i of row y of the cell.
struct Glyph {
    std::uint16_t rows[kGlyphRows];
};

// What tells one font file from another: its path, size and modification time.
struct FontIdentity {
    char text[kFontIdentityBytes];  // zero-padded
};

// The file name of the glyph atlas, beside the game's pictures.
extern const char* const kAtlasPath;

// Empties the atlas: text draws nothing until glyphs are added.
void AtlasClear();
// Adds the glyph of code point `code` (1..0xFFFF), once; later copies are ignored.
void AtlasAdd(std::uint32_t code, const Glyph& glyph);
// True when a code point has a glyph.
bool AtlasHas(std::uint32_t code);
// The glyph of a code point, or nullptr.
const Glyph* AtlasFind(std::uint32_t code);
// Number of glyphs held.
int AtlasCount();
// Writes the atlas with the font's identity; false when the file cannot be written.
bool AtlasSave(const char* path, const FontIdentity& font);
// Replaces the atlas by the file's when its format, size and font identity all match;
// otherwise leaves the atlas empty and returns false.
bool AtlasLoad(const char* path, const FontIdentity& font);
// The same for a layer that has no font to ask (the browser's): the atlas the asset generator
// prepared is taken for whatever font the file names; false, atlas empty, when it is unusable.
bool AtlasLoadPrepared(const char* path);
