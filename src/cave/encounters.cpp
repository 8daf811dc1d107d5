// encounters.cpp -- the row window: attacks, contacts, refresh and the exit
#include "app/game_state.h"
#include "cave/cave.h"

void ResetRowWindow() {}
void UpdateEncounters() {}
