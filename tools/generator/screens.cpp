// screens.cpp -- the full-screen pictures: the title, the escape into the open, the best ending
#include <algorithm>
#include <cmath>

#include "lettering.h"
#include "pictures.h"
#include "pixel_art.h"
#include "random.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr Rgb kWhite = {255, 255, 255};
const std::vector<Rgb> kHillRock = {{70, 60, 58}, {98, 86, 80}, {128, 114, 104}, {158, 144, 128}, {190, 176, 156}};
const std::vector<Rgb> kHillGrass = {{64, 122, 52}, {92, 156, 66}, {122, 186, 84}, {156, 210, 110}};

// Fills rows y0..y1 (exclusive) with a top-to-bottom blend of a and b.
void VerticalGradient(Canvas& c, int y0, int y1, Rgb a, Rgb b) {
    for (int y = y0; y < y1; ++y) {
        Rgb v = Mix(a, b, static_cast<double>(y - y0) / std::max(1, y1 - y0 - 1));
        for (int x = 0; x < c.w; ++x) Put(c, x, y, v);
    }
}

// Pulls every pixel within `radius` of (cx, cy) towards `glow`, strongest in the middle.
void Glow(Canvas& c, double cx, double cy, double radius, Rgb glow, double strength) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double r = std::hypot(x - cx, y - cy) / radius;
            if (r >= 1) continue;
            double t = strength * (1 - r) * (1 - r);
            Put(c, x, y, Mix(Get(c, x, y), glow, t));
        }
}

// Soft pixel clouds: clusters of round puffs, lit on top, shaded underneath.
void Clouds(Canvas& c, uint32_t seed, int count, int yMin, int yMax, Rgb light, Rgb shade) {
    Random rnd{seed};
    for (int k = 0; k < count; ++k) {
        double cx = NextRange(rnd, 0, kW), cy = NextRange(rnd, yMin, yMax);
        double size = NextRange(rnd, 14, 30);
        int puffs = 4 + static_cast<int>(NextUnit(rnd) * 4);
        struct Puff {
            double x, y, r;
        };
        std::vector<Puff> ps;
        for (int p = 0; p < puffs; ++p)
            ps.push_back({cx + NextRange(rnd, -2.2, 2.2) * size, cy + NextRange(rnd, -0.5, 0.3) * size,
                          size * NextRange(rnd, 0.6, 1.1)});
        double bottom = cy + 0.35 * size;
        for (int y = static_cast<int>(cy - 2 * size); y < bottom; ++y)
            for (int x = static_cast<int>(cx - 4 * size); x < cx + 4 * size; ++x) {
                bool in = false;
                for (const Puff& p : ps) in = in || std::hypot(x - p.x, (y - p.y) * 1.2) < p.r;
                if (!in) continue;
                double t = std::clamp((y - (cy - size)) / (1.4 * size), 0.0, 1.0);
                Put(c, x, y, Mix(light, shade, t * t));
            }
    }
}

// Height of a ridge line at x: base minus up to `height` pixels of noise.
int Ridge(int x, uint32_t seed, double base, double height, double wavelength) {
    return static_cast<int>(base - height * FractalNoise(x / wavelength, 0.5, seed, 4));
}

// Short grass strokes in a darker and a lighter shade of whatever lies below.
void Grass(Canvas& c, uint32_t seed, int y0, int y1, int count) {
    Random rnd{seed};
    for (int k = 0; k < count; ++k) {
        int x = static_cast<int>(NextRange(rnd, 0, kW));
        int y = static_cast<int>(NextRange(rnd, y0, y1));
        double depth = static_cast<double>(y - y0) / std::max(1, y1 - y0);
        int len = 1 + static_cast<int>(depth * 4);
        bool dark = NextUnit(rnd) < 0.6;
        for (int i = 0; i < len; ++i) {
            Rgb v = Get(c, x, y - i);
            if (IsClear(v)) continue;
            Put(c, x, y - i, dark ? Scale(v, 0.86) : Mix(v, kWhite, 0.25));
        }
    }
}

// The finished picture must stay opaque everywhere: the game draws it over white or black.
void NoSeeThrough(Canvas& c) {
    for (Rgb& v : c.px) v = Opaque(v);
}

Canvas Word(const PixelArt& art, std::initializer_list<const char*> names, int gap) {
    int w = 0;
    for (const char* n : names) w += ArtCell(art, n).w + gap;
    Canvas shape = MakeCanvas(w - gap, art.cellH, kClear);
    int x = 0;
    for (const char* n : names) {
        Blit(shape, ArtCell(art, n), x, 0);
        x += ArtCell(art, n).w + gap;
    }
    return shape;
}

// The title: the corridor running into the dark towards a far light, the name in big letters,
// the runner from behind, and a dark strip along the bottom for the prologue's white ticker.
Canvas Title(const PictureDirs& d) {
    Canvas cells[6], light;
    DrawWallCells(d.art, cells, light);
    const int walls[20] = {2, 5, 0, 3, 1, 4, 2, 0, 5, 3, 1, 2, 4, 0, 3, 5, 1, 4, 2, 0};
    Canvas c = DrawCorridor(cells, light, walls, -1);
    for (Rgb& v : c.px) v = Scale(v, 1.2);
    Glow(c, 320, 240, 90, Rgb{255, 236, 190}, 0.9);

    PixelArt title = LoadPixelArt(d.art + "/title.txt");
    Canvas name = BlockLetters(Word(title, {"ha", "ro", "ka"}, 3), 9,
                               LetterStyle{{255, 240, 150}, {232, 92, 26}, {44, 16, 8}, {8, 8, 12}, 4, 7});
    Blit(c, name, (kW - name.w) / 2, 52);

    PixelArt hero = LoadPixelArt(d.art + "/hero.txt");
    Canvas runner = ArtCell(hero, "back");
    BlitZoom(c, runner, kW / 2 - 32, 300, 4);

    Canvas prompt = BlockLetters(DrawText(d.art, "PRESS Z KEY", kWhite), 3,
                                 LetterStyle{{255, 255, 255}, {170, 200, 255}, {16, 16, 40}, {8, 8, 12}, 2, 2});
    Blit(c, prompt, (kW - prompt.w) / 2, 250 - prompt.h / 2 + 150 - 120);

    FillRect(c, 0, 422, kW, 48, kNearBlack);
    FillRect(c, 0, 421, kW, 1, Rgb{70, 62, 80});
    FillRect(c, 0, 470, kW, 1, Rgb{70, 62, 80});
    NoSeeThrough(c);
    return c;
}

// The escape: out of the cave in the hillside, under an open sky over a wide plain; the runner
// walks away along the path. The ground along the bottom stays light for the black ticker.
Canvas Escape(const PictureDirs& d) {
    Canvas c = MakeCanvas(kW, kH, kWhite);
    const int horizon = 262;
    VerticalGradient(c, 0, horizon, Rgb{92, 156, 236}, Rgb{216, 234, 252});
    Glow(c, 470, 110, 160, Rgb{255, 252, 236}, 0.7);
    Clouds(c, 5, 7, 40, 180, Rgb{255, 255, 255}, Rgb{196, 208, 230});
    for (int x = 0; x < kW; ++x) {  // far mountains, pale with distance
        int top = Ridge(x, 17, horizon, 60, 90);
        for (int y = top; y < horizon; ++y) Put(c, x, y, Mix(Rgb{134, 164, 206}, Rgb{184, 206, 232}, (y - top) / 60.0));
    }
    VerticalGradient(c, horizon, kH, Rgb{168, 212, 120}, Rgb{206, 232, 150});
    // The path from the cave's mouth out to the horizon.
    for (int y = horizon; y < kH; ++y) {
        double t = static_cast<double>(y - horizon) / (kH - horizon);
        double mid = 430 - 260 * t + 20 * std::sin(t * 5);
        double half = 3 + 70 * t * t;
        for (int x = static_cast<int>(mid - half); x < mid + half; ++x)
            Put(c, x, y, Mix(Rgb{226, 210, 160}, Rgb{240, 226, 186}, t));
    }
    Grass(c, 29, horizon + 2, kH, 5000);
    // The hillside with the cave, on the left, its foot in the grass above the ticker's strip.
    for (int x = 0; x < 300; ++x) {
        int top = Ridge(x, 41, 120 + x * x / 260.0, 40, 40);
        int foot = Ridge(x, 47, 420, 14, 12);
        for (int y = top; y < foot; ++y) {
            double n = FractalNoise(x / 16.0, y / 16.0, 43, 4);
            double lit = FractalNoise((x - 1.5) / 16.0, (y - 1.5) / 16.0, 43, 4);
            double shade = 0.55 + 0.8 * (n - 0.5) + 7 * (lit - n) + 0.25 * (1 - x / 300.0);
            Rgb rock = RampColour(kHillRock, std::clamp(shade, 0.0, 1.0), x, y);
            if (y < top + 10 + 6 * n) rock = RampColour(kHillGrass, std::clamp(shade, 0.0, 1.0), x, y);  // grass on top
            Put(c, x, y, rock);
        }
    }
    for (int y = 250; y < 412; ++y)  // the mouth of the cave
        for (int x = 30; x < 200; ++x) {
            double u = (x - 115) / 80.0, v = (y - 412) / 160.0;
            double r = u * u + v * v;
            if (r < 1) Put(c, x, y, Mix(Rgb{20, 16, 24}, Rgb{60, 50, 56}, std::clamp((r - 0.8) * 5, 0.0, 1.0)));
        }
    PixelArt hero = LoadPixelArt(d.art + "/hero.txt");
    BlitZoom(c, ArtCell(hero, "back"), 258, 318, 3);
    // The foreground meadow under the ticker, sunlit and pale.
    for (int y = 396; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            Put(c, x, y, Mix(Get(c, x, y), Rgb{236, 240, 200}, 0.55 * std::min(1.0, (y - 396) / 34.0)));
    NoSeeThrough(c);
    return c;
}

// The best ending: sunrise over the plain; the runner on a hill raises his arms under his three
// stars. The sky to the right stays light for the black results printed over it.
Canvas BestEnd(const PictureDirs& d) {
    Canvas c = MakeCanvas(kW, kH, kWhite);
    const int horizon = 300;
    VerticalGradient(c, 0, 150, Rgb{150, 190, 240}, Rgb{236, 226, 226});
    VerticalGradient(c, 150, horizon, Rgb{236, 226, 226}, Rgb{255, 232, 196});
    Glow(c, 520, 150, 340, Rgb{255, 252, 236}, 0.95);
    Clouds(c, 61, 5, 60, 220, Rgb{255, 246, 236}, Rgb{240, 200, 196});
    for (int x = 0; x < kW; ++x) {  // far hills
        int top = Ridge(x, 67, horizon, 36, 70);
        for (int y = top; y < horizon; ++y) Put(c, x, y, Mix(Rgb{176, 170, 200}, Rgb{214, 200, 210}, (y - top) / 36.0));
    }
    VerticalGradient(c, horizon, kH, Rgb{150, 196, 110}, Rgb{104, 164, 70});
    Grass(c, 71, horizon + 2, kH, 5000);
    for (int x = 0; x < 360; ++x) {  // the runner's hill
        double u = (x - 150) / 210.0;
        int top = static_cast<int>(300 + 140 * u * u);
        for (int y = top; y < kH; ++y) {
            double n = FractalNoise(x / 10.0, y / 10.0, 73, 3);
            Put(c, x, y, Mix(Rgb{84, 150, 62}, Rgb{120, 184, 84}, n * (y < top + 4 ? 1.4 : 1.0)));
        }
    }
    Random rnd{79};
    for (int k = 0; k < 160; ++k) {  // flowers
        int x = static_cast<int>(NextRange(rnd, 0, kW)), y = static_cast<int>(NextRange(rnd, horizon + 20, kH));
        if (Get(c, x, y).g < 120) continue;
        Rgb petal = k % 3 == 0 ? Rgb{255, 250, 240} : k % 3 == 1 ? Rgb{255, 220, 90} : Rgb{250, 150, 180};
        Put(c, x, y, petal);
        Put(c, x + 1, y, petal);
    }
    PixelArt hero = LoadPixelArt(d.art + "/hero.txt");
    BlitZoom(c, ArtCell(hero, "cheer"), 118, 208, 4);
    PixelArt stars = LoadPixelArt(d.art + "/stars.txt");
    const Canvas& star = ArtCell(stars, stars.names.at(0));
    BlitZoom(c, star, 40, 60, 2);
    BlitZoom(c, star, 118, 24, 2);
    BlitZoom(c, star, 196, 60, 2);
    NoSeeThrough(c);
    return c;
}

}  // namespace

bool MakeScreens(const PictureDirs& d) {
    return SavePng(Title(d), d.img + "/haroka.png") && SavePng(Escape(d), d.img + "/gameend.png") &&
           SavePng(BestEnd(d), d.img + "/bestend.png");
}
