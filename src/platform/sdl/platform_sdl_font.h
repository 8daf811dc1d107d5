// platform_sdl_font.h -- finding the game's font and rendering its glyph atlas, for the game and the asset generator
#pragma once

#include <cstddef>

#include "platform/common/glyph_atlas.h"

// A font face on disk.
struct FontFile {
    char path[4096];
    int index;  // face within a collection
};

// Finds the game's font through fontconfig: IPAGothic first, then any installed Japanese face
// whose half-width and full-width advances measure 8 and 16 px at 16 px, as the status panel
// needs. False when there is none.
bool FontFind(FontFile* font);
// The identity of a font file (path, face, size, modification time); false if it cannot be read.
bool FontGetIdentity(const FontFile& font, FontIdentity* identity);
// Renders every character of code page 932 that the font has into the glyph atlas, which it
// replaces; false (atlas empty) when the font cannot be opened.
bool FontBuildAtlas(const FontFile& font);
// The line that tells a player which Debian package brings the font.
extern const char* const kFontMissingMessage;
