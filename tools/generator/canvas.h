// canvas.h -- an RGB picture in memory, simple drawing on it, and saving it as BMP or PNG
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One pixel. Pure black (0, 0, 0) is the game's see-through colour.
struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kClear = {0, 0, 0};       // see-through in every picture
constexpr Rgb kNearBlack = {8, 8, 12};  // looks black, stays opaque

bool IsClear(Rgb c);              // exactly the see-through colour
Rgb Mix(Rgb a, Rgb b, double t);  // a towards b by t (0..1)
Rgb Scale(Rgb c, double k);       // each channel times k, clamped
Rgb Opaque(Rgb c);                // c, but never the see-through colour
double Luma(Rgb c);               // perceived brightness 0..255

// A picture of w x h pixels, row by row from the top left.
struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgb> px;
};

Canvas MakeCanvas(int w, int h, Rgb fill);
Rgb Get(const Canvas& c, int x, int y);    // kClear outside
void Put(Canvas& c, int x, int y, Rgb v);  // ignored outside
void FillRect(Canvas& c, int x, int y, int w, int h, Rgb v);
// Copies src onto dst at (x, y), leaving out see-through pixels.
void Blit(Canvas& dst, const Canvas& src, int x, int y);
// Copies src scaled to w x h (nearest pixel) onto dst at (x, y), leaving out see-through pixels.
void BlitScaled(Canvas& dst, const Canvas& src, int x, int y, int w, int h);
// Copies src scaled by an integer factor, leaving out see-through pixels.
void BlitZoom(Canvas& dst, const Canvas& src, int x, int y, int zoom);
// A w x h piece of src from (x, y).
Canvas Crop(const Canvas& src, int x, int y, int w, int h);
// Surrounds every opaque shape with an outline of the given thickness in colour v.
void Outline(Canvas& c, Rgb v, int thickness);

// Writes the picture; both return false and print why on failure.
bool SaveBmp(const Canvas& c, const std::string& path);
bool SavePng(const Canvas& c, const std::string& path);
