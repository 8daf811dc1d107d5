// endings.cpp -- the ending tickers and the credits
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

enum {
    kFadeInFrames = 20,  // frames before Z is honoured; sceneFrame then rests at 21
    kTickerY = 440,
    kEntryWaitMs = 50,
    kLineEvery = 4,      // a white line crosses the screen when endingX is a multiple of this
};

// Silences every piece of music that may still be playing when the last scenes begin.
static void StopAllMusic() {
    StopIfPlaying(game.bgmCave);
    StopIfPlaying(game.bgmShield);
    StopIfPlaying(game.bgmEscape);
}

// The gate of both last scenes: Z ignored for 21 frames, then a fresh press ends the program.
// Returns End to end the program, Stay to draw the frame.
static SceneStep PassGate() {
    if (game.sceneFrame > kFadeInFrames) {
        game.inputEnabled = 1;
        game.sceneFrame = kFadeInFrames;
        if (KeyNewlyPressed(kKeyZ)) return SceneStep::End;
    } else if (game.inputEnabled != 0 && KeyNewlyPressed(kKeyZ)) {
        return SceneStep::End;
    }
    ++game.sceneFrame;
    return SceneStep::Stay;
}

// Ending entry work: the narration that the shields left choose, then the damage sound.
static void EnterEnding() {
    const int ending = game.run.shields >= 0 && game.run.shields < 3 ? game.run.shields : 0;
    BuildNarration(game.endingText, Texts().endings[ending]);
    StopAllMusic();
    SysWaitMs(kEntryWaitMs);
    SndPlay(game.sndDamage, PlayOnce, kFromStart);
    game.sceneEntered = 1;
    game.inputEnabled = 0;
}

SceneStep UpdateEnding() {
    if (game.sceneEntered == 0) EnterEnding();
    if (PassGate() == SceneStep::End) return SceneStep::End;

    GfxDrawBox(0, 0, kScreenWidth, kScreenHeight, game.colorBlack, kFilled);
    if (game.endingX % kLineEvery == 0) {
        const int y = SysRandom(kScreenHeight);
        GfxDrawLine(0, y, kScreenWidth, y, game.colorWhite, kThinLine);
    }
    GfxDrawText(game.endingX, kTickerY, game.colorWhite, "%s", game.endingText);

    if (game.endingX > kTickerEndX) --game.endingX;
    return SceneStep::Stay;
}

SceneStep UpdateCredits() {
    if (game.sceneEntered == 0) {
        StopAllMusic();
        SysWaitMs(kEntryWaitMs);
        game.sceneEntered = 1;
        game.inputEnabled = 0;
    }
    if (PassGate() == SceneStep::End) return SceneStep::End;

    const int ink = game.colorBlack;
    const GameTexts& texts = Texts();
    GfxDrawImageStretched(0, 0, kScreenWidth, kScreenHeight, game.imgBestEnd, kTransparent);
    GfxDrawText(384, 32, ink, "%s", texts.creditsThanks[0]);
    GfxDrawText(384, 64, ink, "%s", texts.creditsThanks[1]);
    GfxDrawImage(512, 124, game.imgShield[0], kTransparent);
    GfxDrawText(548, 140, ink, texts.shields, game.run.shields);
    GfxDrawText(512, 180, ink, texts.clock, game.run.clockMinutes, game.run.clockSeconds);
    GfxDrawText(512, 220, ink, texts.creditsHitPoints, game.run.hitPoints);
    return SceneStep::Stay;
}
