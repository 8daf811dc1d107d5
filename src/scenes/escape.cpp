// escape.cpp -- the way out of the cave and the choice of the ending
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/narration.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

enum {
    kFadeInFrames = 20,  // frames before Z is honoured; scene.frame then rests at 21
    kBlendBase = 55,     // blend amount is kBlendBase + kBlendStep * frame
    kBlendStep = 10,
    kTickerY = 440,
    kEntryWaitMs = 50,
};

// Ticker position below which the scene hands over by itself, by shields left (0..2).
static const int kAutoEndX[3] = {-100, -300, -500};

// Entry work: narration, clear record, escape music; the picture then fades in.
static void EnterEscape() {
    BuildNarration(game.narration.escapeText, Texts().escape);
    // A run with shields spent leaves the escape before its ticker reaches the last sentence,
    // the best ending's: shown whole or said, the narration leaves it out too.
    EnterNarration(Texts().escape, game.run.shields >= kMaxShields ? kAllSentences : kAllSentences - 1);
    WriteClearRecord();  // a record that cannot be written changes nothing on screen
    StopIfPlaying(game.assets.bgmCave);
    StopIfPlaying(game.assets.bgmShield);
    SysWaitMs(kEntryWaitMs);
    SndPlay(game.assets.bgmEscape, PlayLoop, kFromStart);
    game.scene.entered = 1;
    game.scene.inputEnabled = 0;
}

SceneStep UpdateEscape() {
    if (game.scene.entered == 0) EnterEscape();

    int frame = game.scene.frame;
    bool testZ = game.scene.inputEnabled != 0;
    if (frame > kFadeInFrames) {
        game.scene.inputEnabled = 1;
        frame = kFadeInFrames;
        testZ = true;
    }
    if (testZ && KeyNewlyPressed(kKeyZ)) game.scene.id = SceneId::Ending;

    const int n = frame + 1;
    game.scene.frame = n;
    // The blend mode stays set: the next frame's white box is drawn blended (grey), and the
    // last scenes draw under it too.
    GfxDrawBox(0, 0, kScreenWidth, kScreenHeight, game.colors.white, kFilled);
    GfxSetBlendMode(kBlendAlpha, kBlendStep * n + kBlendBase);
    GfxDrawImageStretched(0, 0, kScreenWidth, kScreenHeight, game.assets.imgGameEnd, kTransparent);
    const int x = game.narration.escapeX;
    DrawNarration(x, kTickerY, game.colors.black, game.narration.escapeText, Texts().escape, kOnThePicture);

    const int s = game.run.shields;
    // At the player's own pace the narration is held until Z.
    if (s >= 0 && s < 3 && x < kAutoEndX[s] && !NarrationPaced()) game.scene.id = SceneId::Ending;
    if (game.scene.id == SceneId::Ending) {
        game.scene.entered = 0;
        game.scene.inputEnabled = 0;
        game.scene.frame = 0;
        if (s == 3) game.scene.id = SceneId::Credits;
    }

    if (game.narration.escapeX > kTickerEndX) --game.narration.escapeX;
    return SceneStep::Stay;
}
