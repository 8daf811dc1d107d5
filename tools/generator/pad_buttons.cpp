// pad_buttons.cpp -- the pads' face buttons as the help lines show them: img/padbuttons.bmp
//
// Twelve 16 x 16 cells, four to a row: a row for each kind of pad (lettered A B X Y, the
// PlayStation's symbols, the Nintendo letters by place) and in each the south, east, west and
// north buttons. Each is a round button seen from above, its letter or symbol on it.
#include <cmath>

#include "lettering.h"
#include "pictures.h"

namespace {

constexpr int kCell = 16;
constexpr double kMid = 7.5;     // the button's centre, between the middle pixels
constexpr double kRadius = 7.4;  // its edge
constexpr Rgb kRim = {24, 24, 30};
enum { kSouth = 0, kEast = 1, kWest = 2, kNorth = 3, kPlaces = 4 };  // the buttons' places

// A round button of colour `face`, lit from above, with a dark rim.
Canvas Button(Rgb face) {
    Canvas c = MakeCanvas(kCell, kCell, kClear);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const double d = std::hypot(x - kMid, y - kMid);
            if (d > kRadius) continue;
            const double light = 1.15 - 0.3 * (y / (kCell - 1.0));
            Put(c, x, y, Opaque(d > kRadius - 1.2 ? kRim : Scale(face, light)));
        }
    return c;
}

// The 5 x 7 letter in `colour`, made bold (6 x 7) and centred on the button.
void Letter(Canvas& c, const std::string& artDir, char letter, Rgb colour) {
    Blit(c, Embolden(DrawText(artDir, std::string(1, letter), Opaque(colour))), 5, 4);
}

// The PlayStation's four symbols, drawn in lines of about 1.4 pixels on a dark button.
void Symbol(Canvas& c, int place, Rgb colour) {
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const double u = x - kMid, v = y - kMid;
            bool on = false;
            if (place == kSouth) {  // a cross
                on = std::fabs(std::fabs(u) - std::fabs(v)) < 1.1 && std::fabs(u) < 4.2;
            } else if (place == kEast) {  // a ring
                on = std::fabs(std::hypot(u, v) - 3.6) < 0.8;
            } else if (place == kWest) {  // a square
                const double m = std::fmax(std::fabs(u), std::fabs(v));
                on = m > 2.6 && m < 4.0;
            } else {  // a triangle, point up
                const double top = -4.6, base = 3.6, half = 5.0 * (v - top) / (base - top);
                const bool inside = v >= top && v <= base && std::fabs(u) <= half;
                const bool inner = v >= top + 2.8 && v <= base - 1.3 && std::fabs(u) <= half - 2.1;
                on = inside && !inner;
            }
            if (on) Put(c, x, y, Opaque(colour));
        }
}

}  // namespace

bool MakePadButtons(const PictureDirs& d) {
    Canvas sheet = MakeCanvas(kPlaces * kCell, 3 * kCell, kClear);
    // Lettered A B X Y south, east, west, north, each in its colour.
    const char xboxLetters[kPlaces] = {'A', 'B', 'X', 'Y'};
    const Rgb xboxColours[kPlaces] = {{60, 170, 60}, {200, 50, 45}, {50, 100, 210}, {220, 180, 40}};
    // The Nintendo letters by place: B south, A east, Y west, X north, on grey.
    const char nintendoLetters[kPlaces] = {'B', 'A', 'Y', 'X'};
    // The PlayStation's symbols in their colours on a near-black button.
    const Rgb symbolColours[kPlaces] = {{120, 170, 240}, {240, 90, 90}, {240, 140, 200}, {90, 210, 170}};
    for (int place = 0; place < kPlaces; ++place) {
        Canvas xbox = Button(xboxColours[place]);
        Letter(xbox, d.art, xboxLetters[place], Rgb{255, 255, 255});
        Blit(sheet, xbox, place * kCell, 0);
        Canvas ps = Button(Rgb{44, 44, 52});
        Symbol(ps, place, symbolColours[place]);
        Blit(sheet, ps, place * kCell, kCell);
        Canvas nintendo = Button(Rgb{150, 150, 158});
        Letter(nintendo, d.art, nintendoLetters[place], Rgb{255, 255, 255});
        Blit(sheet, nintendo, place * kCell, 2 * kCell);
    }
    return SaveBmp(sheet, d.img + "/padbuttons.bmp");
}
