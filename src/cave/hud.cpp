// hud.cpp -- the status panel over the corridor
#include "app/game_state.h"
#include "cave/cave.h"

void DrawHud() {}
