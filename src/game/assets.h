// assets.h -- the asset catalogue: every picture and sound the game loads at start-up
#pragma once

// Starts the scene machine, loads every picture and sound from ./img and ./snd, and gives
// every cave row its wall picture (row 4000 the exit light). No load result is tested.
void LoadAssets();
