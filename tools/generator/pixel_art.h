// pixel_art.h -- reads pixel art kept as text: a palette of one-character symbols and named grids
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"

// One art file: its cell size, its grids by name in file order, and the words of its
// option lines (for example "hurt"), which tell the generator what to derive.
struct PixelArt {
    std::string path;
    int cellW = 0, cellH = 0;
    std::vector<std::string> names;       // grid names in file order
    std::map<std::string, Canvas> cells;  // grid by name
    std::vector<std::string> options;     // words of "option" lines
};

// Reads an art file. The format, line by line:
//   # a comment                      (also after a palette entry)
//   size W H                         every grid is W x H
//   palette                          then entries "S R G B", one symbol S per colour
//   option WORD...                   free words for the generator
//   grid NAME [mirror]               then H rows of W symbols; with "mirror" each row holds
//                                    the left W/2 symbols and the right half is their mirror
// Any error stops the generator with the file and line.
PixelArt LoadPixelArt(const std::string& path);

bool HasOption(const PixelArt& art, const std::string& word);
const Canvas& ArtCell(const PixelArt& art, const std::string& name);  // stops if missing
