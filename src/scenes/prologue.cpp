// prologue.cpp -- the title picture with the prologue ticker; Z fades into the run
#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/narration.h"
#include "scenes/key_hints.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

enum {
    kFadeFrames = 20,  // frames of the fade-out after Z; the one after them is black
    kFadeStep = 10,    // brightness lost per fade frame
    kTickerY = 440,    // baseline row of the ticker along the bottom
};

constexpr int kStartLineY = 296;  // the line under the picture's PRESS Z KEY

// Under the picture's PRESS Z KEY, while Z does not start: the key or pad button that does.
static void DrawStartLine() {
    if (HintsForTouch() || game.program.hintsAsOfOld) return;  // the touch pad's Z starts
    if (!HintsForPad() && game.program.settings.keys[kActionAttack] == kKeyZ) return;
    const KeyHint start = ActionHint(kActionAttack);
    const char* format = Texts().titleStart;
    const int x = (kScreenWidth - HintLineWidth(format, &start, 1)) / 2;
    DrawHintLine(x, kStartLineY, format, &start, 1);
}

// Entry work: ticker back to the right edge, narration rebuilt, prologue music from the start.
static void EnterPrologue() {
    game.narration.prologueX = kTickerStartX;
    BuildNarration(game.narration.prologueText, Texts().prologue);
    EnterNarration(Texts().prologue, kAllSentences);
    StopIfPlaying(game.assets.bgmCave);
    StopIfPlaying(game.assets.bgmShield);
    SndPlay(game.assets.bgmPrologue, PlayLoop, kFromStart);
    game.scene.entered = 1;
}

SceneStep UpdatePrologue() {
    if (game.scene.entered == 0) EnterPrologue();
    if (game.scene.inputEnabled == 1 && game.scene.frame == 0 && KeyNewlyPressed(kKeyF1)) {
        game.scene.id = SceneId::Settings;
        game.scene.entered = 0;
        return SceneStep::RunNow;
    }
    if (game.scene.inputEnabled == 1 && game.scene.frame == 0 && KeyNewlyPressed(kKeyF2)) {
        OpenRecords(true);
        return SceneStep::RunNow;
    }
    // F3 opens how to play while no action has taken it (a settings file may bind it).
    if (game.scene.inputEnabled == 1 && game.scene.frame == 0 && KeyNewlyPressed(kKeyF3) &&
        ActionOfKey(game.program.settings, kKeyF3, -1) < 0) {
        OpenHowTo();
        return SceneStep::RunNow;
    }

    if (game.scene.inputEnabled == 0) {
        ++game.scene.frame;
    } else if (KeyNewlyPressed(kKeyZ)) {
        game.scene.inputEnabled = 0;
        ++game.scene.frame;
    }

    if (game.scene.frame > kFadeFrames) {
        SndStop(game.assets.bgmPrologue);
        HandOverThroughBlack(SceneId::Ready, 0);
        return SceneStep::Stay;
    }

    const int brightness = 255 - kFadeStep * game.scene.frame;
    GfxSetBrightness(brightness, brightness, brightness);
    GfxDrawImageStretched(0, 0, kScreenWidth, kScreenHeight, game.assets.imgTitle, kTransparent);
    DrawStartLine();
    DrawNarration(game.narration.prologueX, kTickerY, game.colors.white, game.narration.prologueText, Texts().prologue,
                  kVeiled);

    if (game.narration.prologueX > kTickerEndX) --game.narration.prologueX;
    return SceneStep::Stay;
}
