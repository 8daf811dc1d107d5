// icon.cpp -- the game's menu icon at every size the desktop asks for, from the game's own art
//
// Usage: haroka_icon SOURCES_DIR ICON_DIR SIZE...
// writes ICON_DIR/SIZExSIZE/haroka.png for each SIZE: the runner seen from behind in the
// corridor, running towards the far exit light, as on the title.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pictures.h"
#include "pixel_art.h"

namespace fs = std::filesystem;

enum {
    kBaseSize = 32,   // the icon's own pixel art size; larger icons are whole multiples of it
    kViewSize = 480,  // the square of the corridor view the icon shows
};

// Shrinks the picture by averaging each whole k x k block: the many thin rings of the far
// corridor turn into their mean colour instead of flickering lines.
static Canvas Shrink(const Canvas& src, int k) {
    Canvas out = MakeCanvas(src.w / k, src.h / k, kClear);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const Rgb v = Get(src, x * k + i, y * k + j);
                    r += v.r, g += v.g, b += v.b;
                }
            const int n = k * k;
            Put(out, x, y, Rgb{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n)});
        }
    return out;
}

// The 32 x 32 icon: the corridor brightened a little, the runner 1:1 in front.
static Canvas DrawIcon(const std::string& artDir) {
    Canvas cells[6], light;
    DrawWallCells(artDir, cells, light);
    const int walls[20] = {2, 5, 0, 3, 1, 4, 2, 0, 5, 3, 1, 2, 4, 0, 3, 5, 1, 4, 2, 0};
    const Canvas corridor = DrawCorridor(cells, light, walls, 13);
    Canvas icon = Shrink(Crop(corridor, (640 - kViewSize) / 2, 0, kViewSize, kViewSize), kViewSize / kBaseSize);
    for (Rgb& v : icon.px) v = Opaque(Scale(v, 1.4));
    const PixelArt hero = LoadPixelArt(artDir + "/hero.txt");
    const Canvas& runner = ArtCell(hero, "back");
    Blit(icon, runner, (kBaseSize - runner.w) / 2, kBaseSize - runner.h);
    return icon;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCES_DIR ICON_DIR SIZE...\n", argv[0]);
        return 2;
    }
    const Canvas icon = DrawIcon(std::string(argv[1]) + "/art");
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 16 * kBaseSize) {
            std::fprintf(stderr, "%s: not an icon size\n", argv[i]);
            return 2;
        }
        // Smaller than the art: averaged down; larger: every art pixel a square (48 px
        // alternates one- and two-pixel squares, too small for the eye to catch).
        Canvas out = size < kBaseSize ? Shrink(icon, kBaseSize / size) : MakeCanvas(size, size, kClear);
        if (size >= kBaseSize) BlitScaled(out, icon, 0, 0, size, size);
        const std::string folder = std::string(argv[2]) + "/" + argv[i] + "x" + argv[i];
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !SavePng(out, folder + "/haroka.png")) return 1;
    }
    return 0;
}
