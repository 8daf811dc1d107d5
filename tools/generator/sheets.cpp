// sheets.cpp -- the 128 x 32 sheets of four 32 x 32 cells: creatures with their hurt frames, icons
#include <cmath>
#include <cstdio>

#include "pictures.h"
#include "pixel_art.h"

namespace {

// The sheets in tools/art, each written as img/NAME.bmp.
const char* const kSheets[] = {
    "dentis2", "hatis", "kinokos", "slimes", "spiders", "bats", "snakes", "fires", "skulls",  // creatures
    "dentis",  "stars", "bombs",                                                              // icons
};

constexpr int kCell = 32;
constexpr Rgb kHurtRed = {230, 40, 30};
constexpr Rgb kFlashWhite = {255, 250, 235};

// The creature drawn smaller about the cell's centre (knocked back, away from the runner),
// shifted by dx, its colours pulled towards red by `tint`.
Canvas Recoil(const Canvas& rest, double size, int dx, double tint) {
    Canvas c = MakeCanvas(kCell, kCell, kClear);
    const double mid = (kCell - 1) / 2.0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            int sx = static_cast<int>(std::floor(mid + (x - dx - mid) / size + 0.5));
            int sy = static_cast<int>(std::floor(mid + (y - mid) / size + 0.5));
            Rgb v = Get(rest, sx, sy);
            if (!IsClear(v)) Put(c, x, y, Opaque(Mix(v, kHurtRed, tint)));
        }
    return c;
}

// The creature lit up by the blow: its body nearly white, its dark outline turned red.
Canvas Flash(const Canvas& rest) {
    Canvas c = rest;
    for (Rgb& v : c.px) {
        if (IsClear(v)) continue;
        v = Luma(v) < 48 ? Rgb{170, 20, 24} : Mix(v, kFlashWhite, 0.8);
    }
    return c;
}

}  // namespace

bool MakeSheets(const PictureDirs& d) {
    for (const char* name : kSheets) {
        PixelArt art = LoadPixelArt(d.art + "/" + name + ".txt");
        Canvas cells[4];
        if (HasOption(art, "hurt")) {
            // Cell 0 at rest; 1 to 3 the hurt animation, one per frame after a hit that it survives.
            const Canvas& rest = ArtCell(art, art.names.at(0));
            cells[0] = rest;
            cells[1] = Flash(rest);
            cells[2] = Recoil(rest, 0.78, -2, 0.5);
            cells[3] = Recoil(rest, 0.9, 1, 0.22);
        } else {
            if (art.names.size() != 4) {
                std::fprintf(stderr, "%s: wants four grids\n", art.path.c_str());
                return false;
            }
            for (int i = 0; i < 4; ++i) cells[i] = ArtCell(art, art.names[i]);
        }
        Canvas sheet = MakeCanvas(4 * kCell, kCell, kClear);
        for (int i = 0; i < 4; ++i) {
            if (cells[i].w != kCell || cells[i].h != kCell) {
                std::fprintf(stderr, "%s: cells must be 32 x 32\n", art.path.c_str());
                return false;
            }
            Blit(sheet, cells[i], i * kCell, 0);
        }
        if (!SaveBmp(sheet, d.img + "/" + name + ".bmp")) return false;
    }
    return true;
}
