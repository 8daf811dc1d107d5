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
    // The progress bar under the hit points: an outline, filled from the left as the rows pass.
    kProgressX = 532,
    kProgressY = 128,
    kProgressWidth = 96,
    kProgressHeight = 6,
    kOutline = 0,  // GfxDrawBox: the box outlined only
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

int ProgressFill(int playerRow, int width) {
    const int row = playerRow < 0 ? 0 : playerRow > kExitRow ? kExitRow : playerRow;
    return row * width / kExitRow;
}

// How far the exit is: the rows run of 4000, inside a thin outline.
static void DrawProgress() {
    const int inner = kProgressWidth - 2;
    GfxDrawBox(kProgressX, kProgressY, kProgressX + kProgressWidth, kProgressY + kProgressHeight, game.colors.white,
               kOutline);
    const int fill = ProgressFill(game.run.playerRow, inner);
    if (fill > 0)
        GfxDrawBox(kProgressX + 1, kProgressY + 1, kProgressX + 1 + fill, kProgressY + kProgressHeight - 1,
                   game.colors.white, kFilled);
}

void DrawHud() {
    const GameTexts& texts = Texts();
    if (game.run.shieldFrame < kShieldHidden)
        GfxDrawImage(kShieldIconX, kShieldIconY, game.assets.imgShield[game.run.shieldFrame], kTransparent);
    GfxDrawText(kShieldsX, kShieldsY, game.colors.white, texts.shields, game.run.shields);
    GfxDrawImage(kBatteryX, kBatteryY, game.assets.imgBattery[BatteryIcon()], kTransparent);
    GfxDrawText(kClockX, kClockY, game.colors.white, texts.clock, game.run.clockMinutes, game.run.clockSeconds);
    GfxDrawText(kHitPointsX, kHitPointsY, game.colors.white, texts.hitPoints, game.run.hitPoints);
    if (game.program.settings.progress) DrawProgress();
}
