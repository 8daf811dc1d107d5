// game_state.cpp -- the one game record
#include "game/game_state.h"

#include <cstring>

GameState game = [] {
    GameState g{};
    g.prologueX = kTickerStartX;
    g.escapeX = kTickerStartX;
    g.endingX = kTickerStartX;
    return g;
}();

void ResetGameState() {
    std::memset(&game, 0, sizeof game);
    game.prologueX = kTickerStartX;
    game.escapeX = kTickerStartX;
    game.endingX = kTickerStartX;
}
