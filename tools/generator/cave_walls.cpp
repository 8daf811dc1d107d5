// cave_walls.cpp -- the wall rings of the corridor (img/map.bmp), the exit light (img/hikari.bmp)
// and the corridor drawn from them, as the game draws it
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "pictures.h"
#include "random.h"

// 4 x 4 ordered dither threshold in [0, 1).
static double Bayer(int x, int y) {
    static const int kM[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kM[y & 3][x & 3] + 0.5) / 16.0;
}

Rgb RampColour(const std::vector<Rgb>& ramp, double shade, int x, int y) {
    int n = static_cast<int>(ramp.size());
    int i = static_cast<int>(std::floor(shade * (n - 1) + Bayer(x, y)));
    return ramp[std::clamp(i, 0, n - 1)];
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// One ring's opening and rock, as tools/art/walls.txt gives it.
struct WallVariant {
    uint32_t seed = 1;
    double width = 0.5, top = 0.5, bottom = 0.45;  // half-sizes of the opening, in half-cells
    double roundness = 3;                          // 2 an ellipse; larger is boxier
    double rough = 0.06;                           // how ragged the opening's edge is
    int stalactites = 0, stalagmites = 0;          // rock teeth from the ceiling and floor
};

struct WallSources {
    std::vector<Rgb> wallRamp, floorRamp, litRamp;  // rock shades, dark to light
    Rgb skyTop{}, skyLow{}, glow{}, ground{};       // the daylight in the exit
    std::vector<WallVariant> variants;              // six
    WallVariant light;                              // the exit's opening
};

[[noreturn]] void Fail(const std::string& path, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, why.c_str());
    std::exit(1);
}

Rgb ReadColour(std::istringstream& w, const std::string& path, int line) {
    int r, g, b;
    if (!(w >> r >> g >> b) || r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255)
        Fail(path, line, "a colour is three numbers 0..255");
    return Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// The format: "ramp wall|floor|lit" and colours dark to light; "sky TOP LOW" "glow C" "ground C";
// "variant SEED WIDTH TOP BOTTOM ROUNDNESS ROUGH STALACTITES STALAGMITES" six times; "light" with
// the same numbers for the exit's opening. "#" starts a comment.
WallSources LoadWallSources(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, 0, "cannot open");
    WallSources s;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        line = line.substr(0, line.find('#'));
        std::istringstream w(line);
        std::string key;
        if (!(w >> key)) continue;
        if (key == "ramp") {
            std::string which;
            w >> which;
            std::vector<Rgb>* ramp = which == "wall"    ? &s.wallRamp
                                     : which == "floor" ? &s.floorRamp
                                     : which == "lit"   ? &s.litRamp
                                                        : nullptr;
            if (!ramp) Fail(path, lineNo, "ramp is wall, floor or lit");
            while (w >> std::ws, !w.eof()) ramp->push_back(Opaque(ReadColour(w, path, lineNo)));
            if (ramp->size() < 2) Fail(path, lineNo, "a ramp needs two colours or more");
        } else if (key == "sky") {
            s.skyTop = ReadColour(w, path, lineNo);
            s.skyLow = ReadColour(w, path, lineNo);
        } else if (key == "glow") {
            s.glow = ReadColour(w, path, lineNo);
        } else if (key == "ground") {
            s.ground = ReadColour(w, path, lineNo);
        } else if (key == "variant" || key == "light") {
            WallVariant v;
            if (!(w >> v.seed >> v.width >> v.top >> v.bottom >> v.roundness >> v.rough >> v.stalactites >>
                  v.stalagmites))
                Fail(path, lineNo, key + " needs SEED WIDTH TOP BOTTOM ROUNDNESS ROUGH STALACTITES STALAGMITES");
            if (key == "light") s.light = v;
            else s.variants.push_back(v);
        } else {
            Fail(path, lineNo, "unknown line: " + key);
        }
    }
    if (s.variants.size() != 6) Fail(path, lineNo, "wants six variants");
    if (s.wallRamp.empty() || s.floorRamp.empty() || s.litRamp.empty()) Fail(path, lineNo, "wants three ramps");
    return s;
}

// Which pixels of a cell are the opening: true in the see-through centre.
std::vector<bool> Opening(const WallVariant& v) {
    Random rnd{v.seed * 7919ull + 13};
    struct Tooth {
        double angle, width, length;
    };
    std::vector<Tooth> teeth;
    for (int i = 0; i < v.stalactites; ++i)  // ceiling: angles towards -pi/2
        teeth.push_back({NextRange(rnd, -kPi + 0.6, -0.6), NextRange(rnd, 0.12, 0.2), NextRange(rnd, 0.1, 0.18)});
    for (int i = 0; i < v.stalagmites; ++i)  // floor: angles towards +pi/2
        teeth.push_back({NextRange(rnd, 0.8, kPi - 0.8), NextRange(rnd, 0.16, 0.26), NextRange(rnd, 0.08, 0.14)});
    std::vector<bool> hole(kWallW * kWallH);
    for (int y = 0; y < kWallH; ++y)
        for (int x = 0; x < kWallW; ++x) {
            double u = (x + 0.5 - kWallW / 2.0) / (kWallW / 2.0);
            double w = (y + 0.5 - kWallH / 2.0) / (kWallH / 2.0);
            double a = v.width, b = w < 0 ? v.top : v.bottom;
            double d = std::pow(std::pow(std::fabs(u / a), v.roundness) + std::pow(std::fabs(w / b), v.roundness),
                                1.0 / v.roundness);
            double angle = std::atan2(w, u);
            double turn = (angle + kPi) / (2 * kPi);  // 0..1 round the opening
            double edge = 1 + v.rough * (2 * FractalNoise(turn * 16, 0.5, v.seed, 3, 16) - 1);
            for (const Tooth& t : teeth) {
                double off = std::fabs(angle - t.angle);
                if (off < t.width) edge -= t.length * (1 - (off / t.width) * (off / t.width));
            }
            hole[y * kWallW + x] = d < edge;
        }
    return hole;
}

// Distance in pixels from each pixel to the opening (chamfer 3-4, divided by 3).
std::vector<double> DistanceToOpening(const std::vector<bool>& hole) {
    const int big = 1 << 28;
    std::vector<int> d(hole.size());
    for (size_t i = 0; i < hole.size(); ++i) d[i] = hole[i] ? 0 : big;
    auto at = [&](int x, int y) -> int& { return d[y * kWallW + x]; };
    for (int y = 0; y < kWallH; ++y)
        for (int x = 0; x < kWallW; ++x) {
            int& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 3);
            if (y > 0) v = std::min(v, at(x, y - 1) + 3);
            if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + 4);
            if (x + 1 < kWallW && y > 0) v = std::min(v, at(x + 1, y - 1) + 4);
        }
    for (int y = kWallH - 1; y >= 0; --y)
        for (int x = kWallW - 1; x >= 0; --x) {
            int& v = at(x, y);
            if (x + 1 < kWallW) v = std::min(v, at(x + 1, y) + 3);
            if (y + 1 < kWallH) v = std::min(v, at(x, y + 1) + 3);
            if (x + 1 < kWallW && y + 1 < kWallH) v = std::min(v, at(x + 1, y + 1) + 4);
            if (x > 0 && y + 1 < kWallH) v = std::min(v, at(x - 1, y + 1) + 4);
        }
    std::vector<double> out(d.size());
    for (size_t i = 0; i < d.size(); ++i) out[i] = d[i] / 3.0;
    return out;
}

// The rock of a ring: lumpy stone lit from the runner's lamp, a bright lip along the opening's
// edge with a shadow behind it, cracks, and a warmer floor below.
Canvas DrawRing(const WallVariant& v, const WallSources& s, bool daylight) {
    std::vector<bool> hole = Opening(v);
    std::vector<double> dist = DistanceToOpening(hole);
    Canvas c = MakeCanvas(kWallW, kWallH, kClear);
    const double scale = 30;
    for (int y = 0; y < kWallH; ++y)
        for (int x = 0; x < kWallW; ++x) {
            size_t i = y * kWallW + x;
            if (hole[i]) continue;
            double n = FractalNoise(x / scale, y / scale, v.seed, 4);
            double lit = FractalNoise((x - 1.5) / scale, (y - 1.5) / scale, v.seed, 4);
            double shade = 0.4 + 0.7 * (n - 0.5) + 8 * (lit - n);
            double crack = std::fabs(FractalNoise(x / 46.0, y / 46.0, v.seed + 77, 3) - 0.5);
            if (crack < 0.01) shade -= 0.3;
            // The face of the rib catches the lamp at the opening's edge and turns away behind it.
            double e = dist[i];
            if (e < 7) shade += 0.5 * (1 - e / 7);
            else if (e < 13) shade -= 0.18 * std::sin((e - 7) / 6 * kPi);
            double w = (y + 0.5 - kWallH / 2.0) / (kWallH / 2.0);
            double u = (x + 0.5 - kWallW / 2.0) / (kWallW / 2.0);
            double floorness = std::clamp((w - 0.35 * std::fabs(u)) * 3.0, 0.0, 1.0);
            const std::vector<Rgb>* ramp = floorness > Bayer(x + 1, y + 2) ? &s.floorRamp : &s.wallRamp;
            if (daylight && e <= 2.5 + 10 * (1 - std::min(1.0, std::hypot(u, w)))) ramp = &s.litRamp;
            Put(c, x, y, RampColour(*ramp, std::clamp(shade, 0.0, 1.0), x, y));
        }
    if (daylight) {
        // The opening of the exit is filled with day: sky above, the plain below, a glow in the middle.
        for (int y = 0; y < kWallH; ++y)
            for (int x = 0; x < kWallW; ++x) {
                if (!hole[y * kWallW + x]) continue;
                double u = (x + 0.5 - kWallW / 2.0) / (kWallW / 2.0);
                double w = (y + 0.5 - kWallH / 2.0) / (kWallH / 2.0);
                Rgb base =
                    w < 0.12 ? Mix(s.skyTop, s.skyLow, std::clamp((w + v.top) / (v.top + 0.12), 0.0, 1.0)) : s.ground;
                double r = std::hypot(u / v.width, w / v.top);
                Rgb px = Mix(base, s.glow, std::clamp(1.2 - r * 1.1, 0.0, 1.0));
                Put(c, x, y, Opaque(px));
            }
    }
    return c;
}

}  // namespace

void DrawWallCells(const std::string& artDir, Canvas cells[6], Canvas& light) {
    WallSources s = LoadWallSources(artDir + "/walls.txt");
    for (int i = 0; i < 6; ++i) cells[i] = DrawRing(s.variants[i], s, false);
    light = DrawRing(s.light, s, true);
}

Canvas DrawCorridor(const Canvas cells[6], const Canvas& light, const int wallOfRing[20], int lightRing) {
    Canvas screen = MakeCanvas(640, 480, kClear);
    for (int n = 19; n >= 0; --n) {
        int x1 = 32 * (n - 10), y1 = 24 * (n - 10), x2 = 32 * (30 - n), y2 = 24 * (30 - n);
        if (n == 19) {
            x1 -= 32;
            y1 -= 32;
            x2 += 32;
            y2 += 32;
        }
        const Canvas& img = n == lightRing ? light : cells[wallOfRing[n] % 6];
        double k = 10.0 * (20 - n) / 255.0, kb = (10.0 * (20 - n) + 5) / 255.0;
        for (int y = std::max(0, y1); y < std::min(480, y2); ++y)
            for (int x = std::max(0, x1); x < std::min(640, x2); ++x) {
                Rgb v = Get(img, (x - x1) * img.w / (x2 - x1), (y - y1) * img.h / (y2 - y1));
                if (IsClear(v)) continue;
                Put(screen, x, y,
                    Rgb{static_cast<uint8_t>(v.r * k), static_cast<uint8_t>(v.g * k), static_cast<uint8_t>(v.b * kb)});
            }
    }
    return screen;
}

bool MakeCaveWalls(const PictureDirs& d) {
    Canvas cells[6], light;
    DrawWallCells(d.art, cells, light);
    Canvas map = MakeCanvas(2 * kWallW, 3 * kWallH, kClear);
    for (int i = 0; i < 6; ++i) Blit(map, cells[i], (i % 2) * kWallW, (i / 2) * kWallH);
    return SaveBmp(map, d.img + "/map.bmp") && SaveBmp(light, d.img + "/hikari.bmp");
}
