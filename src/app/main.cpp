// main.cpp -- the game's entry point
#include "app/run_game.h"

int main() { return RunGame(); }
