// endings.cpp -- the ending tickers and the credits
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/narration.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

enum {
    kFadeInFrames = 20,  // frames before Z is honoured; scene.frame then rests at 21
    kTickerY = 440,
    kEntryWaitMs = 50,
    kLineEvery = 4,  // a white line crosses the screen when endingX is a multiple of this
};

// Silences every piece of music that may still be playing when the last scenes begin.
static void StopAllMusic() {
    StopIfPlaying(game.assets.bgmCave);
    StopIfPlaying(game.assets.bgmShield);
    StopIfPlaying(game.assets.bgmEscape);
}

// The gate of both last scenes: Z ignored for 21 frames, then a fresh press ends the program.
// Returns End to end the program, Stay to draw the frame.
static SceneStep PassGate() {
    if (game.scene.frame > kFadeInFrames) {
        game.scene.inputEnabled = 1;
        game.scene.frame = kFadeInFrames;
        if (KeyNewlyPressed(kKeyZ)) return SceneStep::End;
    } else if (game.scene.inputEnabled != 0 && KeyNewlyPressed(kKeyZ)) {
        return SceneStep::End;
    }
    ++game.scene.frame;
    return SceneStep::Stay;
}

// The ending that the shields left choose: 0 bad, 1 normal, 2 good.
static int EndingOfRun() {
    return game.run.shields >= 0 && game.run.shields < 3 ? game.run.shields : 0;
}

// Ending entry work: the narration that the shields left choose, then the damage sound.
static void EnterEnding() {
    BuildNarration(game.narration.endingText, Texts().endings[EndingOfRun()]);
    EnterNarration(Texts().endings[EndingOfRun()], kAllSentences);
    StopAllMusic();
    SysWaitMs(kEntryWaitMs);
    SndPlay(game.assets.sndDamage, PlayOnce, kFromStart);
    game.scene.entered = 1;
    game.scene.inputEnabled = 0;
}

SceneStep UpdateEnding() {
    if (game.scene.entered == 0) EnterEnding();
    if (PassGate() == SceneStep::End) return SceneStep::End;

    GfxDrawBox(0, 0, kScreenWidth, kScreenHeight, game.colors.black, kFilled);
    if (game.narration.endingX % kLineEvery == 0) {
        const int y = SysRandom(kScreenHeight);
        GfxDrawLine(0, y, kScreenWidth, y, game.colors.white, kThinLine);
    }
    DrawNarration(game.narration.endingX, kTickerY, game.colors.white, game.narration.endingText,
                  Texts().endings[EndingOfRun()], kOnThePicture);

    if (game.narration.endingX > kTickerEndX) --game.narration.endingX;
    return SceneStep::Stay;
}

SceneStep UpdateCredits() {
    if (game.scene.entered == 0) {
        StopAllMusic();
        SysWaitMs(kEntryWaitMs);
        game.scene.entered = 1;
        game.scene.inputEnabled = 0;
    }
    if (PassGate() == SceneStep::End) return SceneStep::End;

    const int ink = game.colors.black;
    const GameTexts& texts = Texts();
    GfxDrawImageStretched(0, 0, kScreenWidth, kScreenHeight, game.assets.imgBestEnd, kTransparent);
    GfxDrawText(384, 32, ink, "%s", texts.creditsThanks[0]);
    GfxDrawText(384, 64, ink, "%s", texts.creditsThanks[1]);
    GfxDrawImage(512, 124, game.assets.imgShield[0], kTransparent);
    GfxDrawText(548, 140, ink, texts.shields, game.run.shields);
    GfxDrawText(512, 180, ink, texts.clock, game.run.clockMinutes, game.run.clockSeconds);
    GfxDrawText(512, 220, ink, texts.creditsHitPoints, game.run.hitPoints);
    return SceneStep::Stay;
}
