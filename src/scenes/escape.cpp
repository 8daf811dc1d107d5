// escape.cpp -- the way out of the cave and the choice of the ending
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

enum {
    kFadeInFrames = 20,  // frames before Z is honoured; sceneFrame then rests at 21
    kBlendBase = 55,     // blend amount is kBlendBase + kBlendStep * frame
    kBlendStep = 10,
    kTickerY = 440,
    kEntryWaitMs = 50,
};

// Ticker position below which the scene hands over by itself, by shields left (0..2).
static const int kAutoEndX[3] = {-100, -300, -500};

// Entry work: narration, clear record, escape music; the picture then fades in.
static void EnterEscape() {
    BuildNarration(game.escapeText, Texts().escape);
    WriteClearRecord();  // a record that cannot be written changes nothing on screen
    StopIfPlaying(game.bgmCave);
    StopIfPlaying(game.bgmShield);
    SysWaitMs(kEntryWaitMs);
    SndPlay(game.bgmEscape, PlayLoop, kFromStart);
    game.sceneEntered = 1;
    game.inputEnabled = 0;
}

SceneStep UpdateEscape() {
    if (game.sceneEntered == 0) EnterEscape();

    int frame = game.sceneFrame;
    bool testZ = game.inputEnabled != 0;
    if (frame > kFadeInFrames) {
        game.inputEnabled = 1;
        frame = kFadeInFrames;
        testZ = true;
    }
    if (testZ && KeyNewlyPressed(kKeyZ)) game.sceneId = SceneId::Ending;

    const int n = frame + 1;
    game.sceneFrame = n;
    // The blend mode stays set: the next frame's white box is drawn blended (grey), and the
    // last scenes draw under it too.
    GfxDrawBox(0, 0, kScreenWidth, kScreenHeight, game.colorWhite, kFilled);
    GfxSetBlendMode(kBlendAlpha, kBlendStep * n + kBlendBase);
    GfxDrawImageStretched(0, 0, kScreenWidth, kScreenHeight, game.imgGameEnd, kTransparent);
    const int x = game.escapeX;
    GfxDrawText(x, kTickerY, game.colorBlack, "%s", game.escapeText);

    const int s = game.run.shields;
    if (s >= 0 && s < 3 && x < kAutoEndX[s]) game.sceneId = SceneId::Ending;
    if (game.sceneId == SceneId::Ending) {
        game.sceneEntered = 0;
        game.inputEnabled = 0;
        game.sceneFrame = 0;
        if (s == 3) game.sceneId = SceneId::Credits;
    }

    if (game.escapeX > kTickerEndX) --game.escapeX;
    return SceneStep::Stay;
}
