// game_state.cpp -- the one game record
#include "game/game_state.h"

#include "game/settings.h"

// The record at program start: zero but for the defaults of a new run and the ticker positions.
static GameState StartingState() {
    GameState g{};
    g.prologueX = kTickerStartX;
    g.escapeX = kTickerStartX;
    g.endingX = kTickerStartX;
    g.settings = DefaultSettings();
    for (RecordLine& line : g.records.best) line.run = kNoRun;
    g.records.watchRun = kNoRun;
    return g;
}

GameState game = StartingState();

void ResetGameState() {
    game = StartingState();
}
