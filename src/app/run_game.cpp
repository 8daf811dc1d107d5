// run_game.cpp -- start-up, the frame loop with its 17 ms pacing, and the scene dispatcher: the
// one place where scenes change
#include "app/run_game.h"

#include <cstdio>
#include <cstring>

#include "game/assets.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/narration.h"
#include "scenes/scenes.h"
#include "scenes/settings_effect.h"

void DrawInstructions() {
    DrawKeyList();
}

namespace {

// What Esc does in a scene.
enum class EscKey {
    Quits,     // the program ends at once
    GoesBack,  // the scene's own: back to the title (the settings and records screens)
};

// A scene the dispatcher runs: its update, what Esc does there, and whether it takes every key
// for itself for a while (then M does not mute).
struct Scene {
    SceneId id;
    SceneStep (*update)();
    EscKey esc;
    bool (*takesEveryKey)();  // nullptr: never
};

const Scene kScenes[] = {
    {SceneId::Prologue, UpdatePrologue, EscKey::Quits, nullptr},
    {SceneId::Ready, UpdateStage, EscKey::Quits, nullptr},
    {SceneId::Playing, UpdateStage, EscKey::Quits, nullptr},
    {SceneId::GameOver, UpdateStage, EscKey::Quits, nullptr},
    {SceneId::Escape, UpdateEscape, EscKey::Quits, nullptr},
    {SceneId::Ending, UpdateEnding, EscKey::Quits, nullptr},
    {SceneId::Credits, UpdateCredits, EscKey::Quits, nullptr},
    {SceneId::Settings, UpdateSettings, EscKey::GoesBack, SettingsTakeEveryKey},
    {SceneId::Records, UpdateRecords, EscKey::GoesBack, nullptr},
    {SceneId::KeyList, UpdateKeyList, EscKey::Quits, nullptr},
    {SceneId::HowTo, UpdateHowTo, EscKey::GoesBack, nullptr},
};

// The scene that `id` names, or nullptr.
const Scene* SceneOf(SceneId id) {
    for (const Scene& scene : kScenes) {
        if (scene.id == id) return &scene;
    }
    return nullptr;
}

// The update of the scene in game.scene.id; Stay when no scene has that id.
SceneStep RunScene() {
    const Scene* scene = SceneOf(game.scene.id);
    return scene != nullptr ? scene->update() : SceneStep::Stay;
}

}  // namespace

int UpdateScene() {
    const SceneId before = game.scene.id;
    SceneStep step = RunScene();
    if (step == SceneStep::RunNow) step = RunScene();  // a scene handed the frame on: one more, no further
    const bool runEnded = game.scene.id == SceneId::GameOver || game.scene.id == SceneId::Escape;
    if (before == SceneId::Playing && runEnded) SayRunEnd();
    return step == SceneStep::End ? -1 : 0;
}

int StepFrame() {
    // Where the last press came from is read as keys of its own: kept aside, never a key down.
    game.input.lastInput = kInputKeyboard;
    for (int k = 1; k < kInputKinds; ++k) {
        std::uint8_t& mark = game.input.keys[kLastInputKeys + k - 1];
        if (mark != 0) game.input.lastInput = k;
        mark = 0;
    }
    const Scene* scene = SceneOf(game.scene.id);
    const bool escGoesBack = scene != nullptr && scene->esc == EscKey::GoesBack;
    if (game.input.keys[kKeyF12] != 0 || (game.input.keys[kKeyEsc] != 0 && !escGoesBack)) return -1;
    const bool keysTaken = scene != nullptr && scene->takesEveryKey != nullptr && scene->takesEveryKey();
    if (KeyNewlyPressed(kKeyM) && !keysTaken) ToggleMute();
    if (UpdateScene() == -1) return -1;
    // Going faster as a toggle holds only in a run: elsewhere Up chooses lines.
    const Flag latching = game.scene.id == SceneId::Playing && game.program.settings.fasterToggle ? 1 : 0;
    if (latching != game.input.fasterLatching) {
        game.input.fasterLatching = latching;
        InpSetFasterToggle(latching);
    }
    std::memcpy(game.input.prevKeys, game.input.keys, sizeof game.input.prevKeys);
    return 0;
}

int FramePeriodMs(int gameSpeed) {
    if (gameSpeed < kSlowestSpeed || gameSpeed > kFullSpeed) gameSpeed = kFullSpeed;
    return (kFrameMs * kFullSpeed + gameSpeed / 2) / gameSpeed;
}

// The stamp is taken before the flip, which composes and presents the frame inside the 17 ms it
// waits.
int RunFrame() {
    if (ProcessMessage() != 0) return -1;
    if (GfxClear() != 0) return -1;
    if (InpReadKeys(game.input.keys) != 0) return -1;
    if (StepFrame() != 0) return -1;
    const int stamp = SysGetTimeMs();
    GfxFlip();
    SysWaitSince(stamp, FramePeriodMs(game.program.settings.gameSpeed));
    return 0;
}

int StartGame(bool atRecords) {
    const GameTexts& texts = Texts();
    SysSetTitle(texts.windowTitle);
    SysSetLogOutput(kLogOff);
    Say(texts.questionCaption, kSayNow);
    Say(texts.question, kSayAfter);
    char answers[kTextBufferSize];
    std::snprintf(answers, sizeof answers, "%s / %s", texts.questionYes, texts.questionNo);
    Say(answers, kSayAfter);
    const int fullScreen =
        SysQuestionBox(texts.questionCaption, texts.question, texts.questionYes, texts.questionNo) == 1;
    if (ChangeWindowMode(fullScreen ? kFullScreen : kWindowed) != 0) return -1;
    if (SysInit() == -1) return -1;
    GfxSetTarget(kBackBuffer);
    game.colors.white = GfxMakeColor(255, 255, 255);
    game.colors.black = GfxMakeColor(0, 0, 0);
    DrawInstructions();
    GfxFlip();
    LoadAssets();
    StartScenes();
    ApplySettings();
    if (atRecords) {
        OpenRecords(false);
    } else if (game.program.firstStart) {
        OpenKeyList();
    }
    return 0;
}

int RunGame(bool atRecords) {
    if (StartGame(atRecords) != 0) return -1;
    while (RunFrame() == 0) {}
    SysEnd();
    return 0;
}
