// pictures.h -- the makers of the game's pictures, each writing its files into the img folder
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

// Where the readable sources are and where the pictures go.
struct PictureDirs {
    std::string art;  // tools/art
    std::string img;  // the game's img folder
};

bool MakeSheets(const PictureDirs& d);     // the nine creature sheets, battery icons, stars, blast
bool MakeCaveWalls(const PictureDirs& d);  // map.bmp (six wall rings) and hikari.bmp (the exit)
bool MakeBanners(const PictureDirs& d);    // ready.bmp and gameover.bmp
bool MakeScreens(const PictureDirs& d);    // haroka.png, gameend.png, bestend.png
bool MakePadButtons(const PictureDirs& d);  // padbuttons.bmp: the pads' face buttons

// Shared by the makers above.
constexpr int kWallW = 320, kWallH = 240;  // one wall ring cell
// The six wall cells and the exit light, drawn from tools/art/walls.txt.
void DrawWallCells(const std::string& artDir, Canvas cells[6], Canvas& light);
// The corridor as the game shows it from 20 rings: wall cells by ring, the exit light at
// ring `lightRing` (or none if it is negative); see-through pixels stay pure black.
Canvas DrawCorridor(const Canvas cells[6], const Canvas& light, const int wallOfRing[20], int lightRing);
// The shade (0 dark .. 1 light) as one of the ramp's colours, with ordered dithering between them.
Rgb RampColour(const std::vector<Rgb>& ramp, double shade, int x, int y);
// A line of text in the pixel font of tools/art/font.txt, one pixel per font pixel, in colour c,
// with `spacing` pixels between letters.
Canvas DrawText(const std::string& artDir, const std::string& text, Rgb c, int spacing = 1);
