// run_game.cpp -- start-up, the frame loop with its 17 ms pacing, and the scene dispatcher
#include "app/run_game.h"

#include <cstring>

#include "game/assets.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

static const int kInstructionX[5] = {96, 96, 96, 96, 240};
static const int kInstructionY[5] = {160, 190, 220, 250, 444};

void DrawInstructions() {
    for (int i = 0; i < 5; ++i) {
        GfxDrawText(kInstructionX[i], kInstructionY[i], game.colorWhite, "%s", Texts().instructions[i]);
    }
}

int UpdateScene() {
    switch (game.sceneId) {
    case SceneId::Prologue:
        return UpdatePrologue();
    case SceneId::Ready:
    case SceneId::Playing:
    case SceneId::GameOver:
        return UpdateStage();
    case SceneId::Escape:
        return UpdateEscape();
    case SceneId::Ending:
        return UpdateEnding();
    case SceneId::Credits:
        return UpdateCredits();
    case SceneId::Settings:
        return UpdateSettings();
    case SceneId::Records:
        return UpdateRecords();
    default:
        return 0;
    }
}

int StepFrame() {
    // Esc goes back from the settings and records screens instead.
    const bool ownScreen = game.sceneId == SceneId::Settings || game.sceneId == SceneId::Records;
    if (game.keys[kKeyF12] != 0 || (game.keys[kKeyEsc] != 0 && !ownScreen)) return -1;
    if (KeyNewlyPressed(kKeyM) && !ChoosingBinding()) ToggleMute();
    if (UpdateScene() == -1) return -1;
    std::memcpy(game.prevKeys, game.keys, sizeof game.prevKeys);
    return 0;
}

// One frame: messages, clear, keys, the game's step, present, pacing. The stamp is taken
// before the flip, which composes and presents the frame inside the 17 ms it waits.
// Returns 0 to go on, -1 to leave the loop.
static int RunFrame() {
    if (ProcessMessage() != 0) return -1;
    if (GfxClear() != 0) return -1;
    if (InpReadKeys(game.keys) != 0) return -1;
    if (StepFrame() != 0) return -1;
    const int stamp = SysGetTimeMs();
    GfxFlip();
    SysWaitSince(stamp, kFrameMs);
    return 0;
}

int RunGame(bool atRecords) {
    const GameTexts& texts = Texts();
    SysSetTitle(texts.windowTitle);
    SysSetLogOutput(kLogOff);
    const int fullScreen =
        SysQuestionBox(texts.questionCaption, texts.question, texts.questionYes, texts.questionNo) == 1;
    if (ChangeWindowMode(fullScreen ? kFullScreen : kWindowed) != 0) return -1;
    if (SysInit() == -1) return -1;
    GfxSetTarget(kBackBuffer);
    game.colorWhite = GfxMakeColor(255, 255, 255);
    game.colorBlack = GfxMakeColor(0, 0, 0);
    DrawInstructions();
    GfxFlip();
    LoadAssets();
    ApplySettings();
    if (atRecords) OpenRecords(false);
    while (RunFrame() == 0) {
    }
    SysEnd();
    return 0;
}
