// cave.h -- cave layout, row window and encounters, corridor view and status panel
#pragma once

// Places the run's foes and items in caveObjects (new random layout).
void GenerateCave();

// The start-of-run row window (rows 0..19, no objects) and all blasts free.
void ResetRowWindow();

// One frame of play: attacks, the contact with the nearest row, the window refresh, the exit.
void UpdateEncounters();

// Draws the rings, occupants, blasts, shield speed lines and hit flash, and steps them as it
// draws: the foes' hurt frames, the blasts (ending spent ones), the shield icon's frame and the hit
// flash's frames advance, and the speed lines draw random numbers. Drawing it twice in a frame
// changes the game: it runs once a frame, in the stage's update.
void DrawCorridor();

// Draws the status panel: shield icon, shields, battery, clock, hit points, and with the
// progress setting the bar of how far the exit is.
void DrawHud();

// The progress bar's filled width, 0..width: the rows run of the cave's 4000, rounded down
// (full only at the exit).
int ProgressFill(int playerRow, int width);
