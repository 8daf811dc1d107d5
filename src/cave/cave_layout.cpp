// cave_layout.cpp -- places the run's foes and items along the cave
#include "app/game_state.h"
#include "cave/cave.h"

void GenerateCave() {}
