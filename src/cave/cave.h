// cave.h -- cave layout, row window and encounters, corridor view and status panel
#pragma once

// Places the run's foes and items in caveObjects (new random layout).
void GenerateCave();

// The start-of-run row window (rows 0..19, no objects) and all blasts free.
void ResetRowWindow();

// One frame of play: attacks, the contact with the nearest row, the window refresh, the exit.
void UpdateEncounters();

// Draws the rings, occupants, blasts, shield speed lines and hit flash.
void DrawCorridor();

// Draws the status panel: star, shields, battery, clock, hit points.
void DrawHud();
