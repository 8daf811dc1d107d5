// banners.cpp -- the pixel font, block lettering, and the READY and GAME OVER banners
#include <cstdio>

#include "lettering.h"
#include "pictures.h"
#include "pixel_art.h"

// Turns a short text into a banner in stages: the pixel font gives a thin shape, its strokes are
// thickened, and each font pixel grows into a shaded block with an outline and a drop shadow. The
// result is centred on a fixed-size canvas and saved. Between stages a shape is just its pixels
// that are not clear, so the white given to the first stage is only a mask.
Canvas DrawText(const std::string& artDir, const std::string& text, Rgb c, int spacing) {
    PixelArt font = LoadPixelArt(artDir + "/font.txt");
    const int advance = font.cellW + spacing;
    Canvas out = MakeCanvas(static_cast<int>(text.size()) * advance - 1, font.cellH, kClear);
    for (size_t i = 0; i < text.size(); ++i) {
        std::string name = text[i] == ' ' ? "space" : std::string(1, text[i]);
        const Canvas& glyph = ArtCell(font, name);
        for (int y = 0; y < glyph.h; ++y)
            for (int x = 0; x < glyph.w; ++x)
                if (!IsClear(Get(glyph, x, y))) Put(out, static_cast<int>(i) * advance + x, y, c);
    }
    return out;
}

// The copy shifted right makes each stroke one pixel wider; Blit skips clear pixels, so it cannot
// wipe out the first copy.
Canvas Embolden(const Canvas& shape) {
    Canvas out = MakeCanvas(shape.w + 1, shape.h, kClear);
    Blit(out, shape, 0, 0);
    Blit(out, shape, 1, 0);
    return out;
}

Canvas BlockLetters(const Canvas& shape, int zoom, const LetterStyle& st) {
    // The outline leaves st.shadow pixels free at the right and bottom, which the shifted shadow
    // then fills exactly.
    const int pad = st.outline + st.shadow;
    Canvas out = MakeCanvas(shape.w * zoom + 2 * pad, shape.h * zoom + 2 * pad, kClear);
    Canvas face = MakeCanvas(out.w, out.h, kClear);
    const int bevel = zoom >= 6 ? 2 : 1;
    for (int y = 0; y < shape.h * zoom; ++y)
        for (int x = 0; x < shape.w * zoom; ++x) {
            int sx = x / zoom, sy = y / zoom, iy = y % zoom;
            if (IsClear(Get(shape, sx, sy))) continue;
            double t = static_cast<double>(y) / (shape.h * zoom - 1);
            Rgb v = Mix(st.top, st.bottom, t);
            // Each font pixel is a little block: lit on its open top and left, shaded below and right.
            bool openAbove = IsClear(Get(shape, sx, sy - 1)), openBelow = IsClear(Get(shape, sx, sy + 1));
            if (openAbove && iy < bevel) v = Mix(v, Rgb{255, 255, 255}, 0.6);
            else if (openBelow && iy >= zoom - bevel) v = Scale(v, 0.65);
            // A shade that came out pure black would count as empty, and Outline could paint over
            // it.
            Put(face, pad + x, pad + y, Opaque(v));
        }
    Outline(face, st.edge, st.outline);
    if (st.shadow > 0) {
        // Copied after Outline, so the shadow is as wide as the outlined letters; the face must be
        // drawn last to cover it.
        Canvas shadow = face;
        for (Rgb& v : shadow.px)
            if (!IsClear(v)) v = st.shade;
        Blit(out, shadow, st.shadow, st.shadow);
    }
    Blit(out, face, 0, 0);
    return out;
}

namespace {

constexpr int kBannerW = 500, kBannerH = 100;  // drawn at (70, 190): centred on the screen

bool MakeBanner(const PictureDirs& d, const std::string& text, int zoom, const LetterStyle& st, const char* file) {
    Canvas shape = DrawText(d.art, text, Rgb{255, 255, 255}, 2);
    Canvas letters = BlockLetters(Embolden(shape), zoom, st);
    // Put would silently cut off the excess. READY at zoom 10 with 8 pixels of padding per side
    // allows font cells 8 high: 8 * 10 + 16 = 96.
    if (letters.w > kBannerW || letters.h > kBannerH) {
        std::fprintf(stderr, "%s: the lettering is larger than the banner\n", file);
        return false;
    }
    Canvas banner = MakeCanvas(kBannerW, kBannerH, kClear);
    Blit(banner, letters, (kBannerW - letters.w) / 2, (kBannerH - letters.h) / 2);
    return SaveBmp(banner, d.img + "/" + file);
}

}  // namespace

bool MakeBanners(const PictureDirs& d) {
    LetterStyle ready{{255, 246, 150}, {236, 132, 24}, {40, 20, 8}, {10, 8, 12}, 3, 5};
    LetterStyle over{{255, 150, 130}, {160, 16, 28}, {30, 6, 10}, {10, 8, 12}, 3, 5};
    return MakeBanner(d, "READY", 10, ready, "ready.bmp") && MakeBanner(d, "GAME OVER", 7, over, "gameover.bmp");
}
