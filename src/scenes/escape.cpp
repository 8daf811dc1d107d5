// escape.cpp -- the way out of the cave and the choice of the ending
#include "app/game_state.h"
#include "scenes/scenes.h"

int UpdateEscape() { return 0; }
