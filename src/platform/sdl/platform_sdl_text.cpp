// platform_sdl_text.cpp -- the glyph atlas at start-up: read from its file, or rendered and written again
//
// The atlas file beside the pictures is used when it was made from the fonts that fontconfig
// finds now; otherwise (missing, damaged, or from other fonts) the atlas is rendered from
// the fonts, which takes about a second, and the file is written for the next start.
// Without a font the game runs on without text, after saying which package brings one.
#include <cstdio>

#include "platform/common/glyph_atlas.h"
#include "platform/sdl/platform_sdl_font.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

static double atlasMs = 0;          // time the last TextOpen took
static bool atlasRendered = false;  // the last TextOpen rendered the atlas instead of reading it

int TextOpen() {
    const Uint64 start = SDL_GetPerformanceCounter();
    TextClose();
    FontSet font = {};
    if (!FontFind(&font)) {
        std::fputs(kFontMissingMessage, stderr);
        return -1;
    }
    FontIdentity identity = {};
    const bool known = FontGetIdentity(font, &identity);
    atlasRendered = !(known && AtlasLoad(kAtlasPath, identity));
    if (atlasRendered) {
        if (!FontBuildAtlas(font)) return -1;
        if (known) AtlasSave(kAtlasPath, identity);  // a read-only game folder renders it every time
    }
    atlasMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
              static_cast<double>(SDL_GetPerformanceFrequency());
    return 0;
}

void TextClose() {
    AtlasClear();
}

int TextTestGlyphCount() {
    return AtlasCount();
}

double TextTestAtlasMs() {
    return atlasMs;
}

int TextTestAtlasRendered() {
    return atlasRendered ? 1 : 0;
}
