// prologue.cpp -- the title picture with the prologue ticker; Z fades into the run
#include "app/game_state.h"
#include "scenes/scenes.h"

int UpdatePrologue() { return 0; }
