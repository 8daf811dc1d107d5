// endings.cpp -- the ending tickers and the credits
#include "app/game_state.h"
#include "scenes/scenes.h"

int UpdateEnding() { return 0; }
int UpdateCredits() { return 0; }
