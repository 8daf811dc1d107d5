// prologue.cpp -- the title picture with the prologue ticker; Z fades into the run
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

enum {
    kFadeFrames = 20,   // frames of the fade-out after Z; the one after them is black
    kFadeStep = 10,     // brightness lost per fade frame
    kTickerY = 440,     // baseline row of the ticker along the bottom
};

// Entry work: ticker back to the right edge, narration rebuilt, prologue music from the start.
static void EnterPrologue() {
    game.prologueX = kTickerStartX;
    BuildNarration(game.prologueText, Texts().prologue);
    StopIfPlaying(game.bgmCave);
    StopIfPlaying(game.bgmShield);
    SndPlay(game.bgmPrologue, PlayLoop, kFromStart);
    game.sceneEntered = 1;
}

SceneStep UpdatePrologue() {
    if (game.sceneEntered == 0) EnterPrologue();
    if (game.inputEnabled == 1 && game.sceneFrame == 0 && KeyNewlyPressed(kKeyF1)) {
        game.sceneId = SceneId::Settings;
        game.sceneEntered = 0;
        return SceneStep::RunNow;
    }
    if (game.inputEnabled == 1 && game.sceneFrame == 0 && KeyNewlyPressed(kKeyF2)) {
        OpenRecords(true);
        return SceneStep::RunNow;
    }

    if (game.inputEnabled == 0) {
        ++game.sceneFrame;
    } else if (KeyNewlyPressed(kKeyZ)) {
        game.inputEnabled = 0;
        ++game.sceneFrame;
    }

    if (game.sceneFrame > kFadeFrames) {
        SndStop(game.bgmPrologue);
        HandOverThroughBlack(SceneId::Ready, 0);
        return SceneStep::Stay;
    }

    const int brightness = 255 - kFadeStep * game.sceneFrame;
    GfxSetBrightness(brightness, brightness, brightness);
    GfxDrawImageStretched(0, 0, kScreenWidth, kScreenHeight, game.imgTitle, kTransparent);
    GfxDrawText(game.prologueX, kTickerY, game.colorWhite, "%s", game.prologueText);  // the text is data, never a format

    if (game.prologueX > kTickerEndX) --game.prologueX;
    return SceneStep::Stay;
}
