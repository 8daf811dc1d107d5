// game_state.cpp -- the one game record
#include "game/game_state.h"

#include "game/settings.h"

// The record at program start: zero but for the defaults of its parts, the settings and the records
// screen's empty lines.
static GameState StartingState() {
    GameState g{};
    g.program.settings = DefaultSettings();
    for (RecordLine& line : g.screens.records.best) line.run = kNoRun;
    g.screens.records.watchRun = kNoRun;
    return g;
}

GameState game = StartingState();

void ResetGameState() {
    game = StartingState();
}
