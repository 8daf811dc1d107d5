// lettering.h -- big block letters with a bevel, an outline and a drop shadow
#pragma once

#include "canvas.h"

struct LetterStyle {
    Rgb top, bottom;  // face colour at the top and at the bottom of the letters
    Rgb edge;         // outline
    Rgb shade;        // drop shadow
    int outline;      // outline thickness in pixels
    int shadow;       // shadow offset in pixels (0 none)
};

// The shape drawn twice, one pixel apart: bold letters.
Canvas Embolden(const Canvas& shape);

// Any opaque pixels of `shape` drawn as blocks of zoom x zoom pixels in the given style,
// on a see-through background with room for the outline and shadow.
Canvas BlockLetters(const Canvas& shape, int zoom, const LetterStyle& st);
