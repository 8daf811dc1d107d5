// stage.cpp -- the run: ready banner, play, game-over fade
#include "app/game_state.h"
#include "scenes/scenes.h"

void StartRun() {}
int UpdateStage() { return 0; }
