// canvas.cpp -- pixel buffer helpers and the BMP and PNG writers (through SDL and SDL_image)
#include "canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Holds the pixel operations that the picture makers build on, and hands finished canvases to SDL
// for saving. Reads outside a canvas give the clear colour and writes there are dropped, so
// drawing loops need no clipping of their own. Pure black doubles as transparency: the blits skip
// it, and colour arithmetic that may reach it needs Opaque afterwards. Channels are rounded and
// held to 0..255 before they are stored.
static uint8_t Clamp8(double v) {
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

bool IsClear(Rgb c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}

// Can turn a dark colour see-through: {1, 1, 1} times 0.4 rounds to pure black.
Rgb Scale(Rgb c, double k) {
    return {Clamp8(c.r * k), Clamp8(c.g * k), Clamp8(c.b * k)};
}

Rgb Opaque(Rgb c) {
    return IsClear(c) ? kNearBlack : c;
}

double Luma(Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

Canvas MakeCanvas(int w, int h, Rgb fill) {
    Canvas c;
    c.w = w;
    c.h = h;
    c.px.assign(static_cast<size_t>(w) * h, fill);
    return c;
}

Rgb Get(const Canvas& c, int x, int y) {
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return kClear;
    return c.px[static_cast<size_t>(y) * c.w + x];
}

void Put(Canvas& c, int x, int y, Rgb v) {
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) return;
    c.px[static_cast<size_t>(y) * c.w + x] = v;
}

void FillRect(Canvas& c, int x, int y, int w, int h, Rgb v) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Put(c, i, j, v);
}

void Blit(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            Rgb v = Get(src, i, j);
            if (!IsClear(v)) Put(dst, x + i, y + j, v);
        }
}

// Each target pixel looks back to its source by rounding down: 4 columns drawn 10 wide are read as
// 0 0 0 1 1 2 2 2 3 3. A zero size skips the loops, so nothing is divided by zero.
void BlitScaled(Canvas& dst, const Canvas& src, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Rgb v = Get(src, i * src.w / w, j * src.h / h);
            if (!IsClear(v)) Put(dst, x + i, y + j, v);
        }
}

void BlitZoom(Canvas& dst, const Canvas& src, int x, int y, int zoom) {
    BlitScaled(dst, src, x, y, src.w * zoom, src.h * zoom);
}

// Where the piece reaches beyond src, it stays clear.
Canvas Crop(const Canvas& src, int x, int y, int w, int h) {
    Canvas c = MakeCanvas(w, h, kClear);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) Put(c, i, j, Get(src, x + i, y + j));
    return c;
}

void Outline(Canvas& c, Rgb v, int thickness) {
    for (int pass = 0; pass < thickness; ++pass) {
        // Neighbours are read from this copy, so a pass grows the shape by one pixel; reading c
        // itself would let new edge pixels spread along the scan. The outline needs clear room
        // around the shape, as it stops at the canvas edge.
        Canvas before = c;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (!IsClear(Get(before, x, y))) continue;
                bool edge = !IsClear(Get(before, x - 1, y)) || !IsClear(Get(before, x + 1, y)) ||
                            !IsClear(Get(before, x, y - 1)) || !IsClear(Get(before, x, y + 1));
                if (edge) Put(c, x, y, v);
            }
    }
}

// A 24-bit SDL surface holding the picture; the caller frees it.
static SDL_Surface* ToSurface(const Canvas& c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return nullptr;
    for (int y = 0; y < c.h; ++y) {
        // Rows are s->pitch bytes apart, which can be more than 3 * w because of padding; the
        // memset clears that padding too.
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        std::memset(row, 0, s->pitch);
        for (int x = 0; x < c.w; ++x) {
            Rgb v = c.px[static_cast<size_t>(y) * c.w + x];
            row[3 * x] = v.r;
            row[3 * x + 1] = v.g;
            row[3 * x + 2] = v.b;
        }
    }
    return s;
}

bool SaveBmp(const Canvas& c, const std::string& path) {
    SDL_Surface* s = ToSurface(c);
    int rc = s ? SDL_SaveBMP(s, path.c_str()) : -1;
    if (rc != 0) std::fprintf(stderr, "%s: cannot write: %s\n", path.c_str(), SDL_GetError());
    // Freed only after the error text has been printed; SDL accepts a null surface here.
    SDL_FreeSurface(s);
    return rc == 0;
}

bool SavePng(const Canvas& c, const std::string& path) {
    SDL_Surface* s = ToSurface(c);
    // A surface that could not be made counts as a failed write.
    int rc = s ? IMG_SavePNG(s, path.c_str()) : -1;
    if (rc != 0) std::fprintf(stderr, "%s: cannot write: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return rc == 0;
}
