// hud.cpp -- the status panel over the corridor
#include "game/game_state.h"
#include "game/texts.h"
#include "cave/cave.h"
#include "platform/platform.h"

enum {
    kShieldIconX = 496,
    kShieldIconY = 20,
    kShieldsX = 532,
    kShieldsY = 36,
    kBatteryX = 592,
    kBatteryY = 28,
    kClockX = 532,
    kClockY = 76,
    kHitPointsX = 532,
    kHitPointsY = 106,
};

// Battery icon for the light that is left: full at 20 rows, empty at 8.
static int BatteryIcon() {
    switch (game.run.viewDepth) {
    case 20:
        return 0;
    case 16:
        return 1;
    case 12:
        return 2;
    default:
        return 3;
    }
}

void DrawHud() {
    const GameTexts& texts = Texts();
    if (game.run.shieldFrame < kShieldHidden)
        GfxDrawImage(kShieldIconX, kShieldIconY, game.assets.imgShield[game.run.shieldFrame], kTransparent);
    GfxDrawText(kShieldsX, kShieldsY, game.colors.white, texts.shields, game.run.shields);
    GfxDrawImage(kBatteryX, kBatteryY, game.assets.imgBattery[BatteryIcon()], kTransparent);
    GfxDrawText(kClockX, kClockY, game.colors.white, texts.clock, game.run.clockMinutes, game.run.clockSeconds);
    GfxDrawText(kHitPointsX, kHitPointsY, game.colors.white, texts.hitPoints, game.run.hitPoints);
}
