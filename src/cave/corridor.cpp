// corridor.cpp -- draws the cave rings, occupants, blasts, speed lines and hit flash
#include "app/game_state.h"
#include "cave/cave.h"

void DrawCorridor() {}
