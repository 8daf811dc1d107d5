// game_driver.cpp -- starts the real platform as the game does and plays the game with scripted keys
#include "game_driver.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "game/game_state.h"
#include "app/run_game.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

namespace {

// Frames of play are few: every frame of the run draws the whole corridor, the costliest
// picture of the game.
const int kShieldFrame = 1;  // first run: frame of play at which X spends a shield
const int kGiveUpFrame = 3;  // first run: frame of play at which Tab gives up
const int kCarryFrame = 1;   // second run: frame of play at which the player is carried
const int kCarryRows = 3;    // rows short of the exit the player is carried to, at top speed
const int kTopSpeed = 16;

const char* SceneName(SceneId scene) {
    switch (scene) {
    case SceneId::Prologue:
        return "Prologue";
    case SceneId::Ready:
        return "Ready";
    case SceneId::Playing:
        return "Playing";
    case SceneId::GameOver:
        return "GameOver";
    case SceneId::Escape:
        return "Escape";
    case SceneId::Ending:
        return "Ending";
    case SceneId::Credits:
        return "Credits";
    default:
        return "?";
    }
}

// The second run skips the long way: the player runs at top speed kCarryRows short of the
// exit, and those rows hold nothing that could end the run.
void CarryToExit() {
    game.run.playerRow = kExitRow - kCarryRows;
    game.run.rowProgress = 0;
    game.run.speed = kTopSpeed;
    for (CaveObject& obj : game.run.caveObjects) {
        if (obj.row >= game.run.playerRow && obj.row <= kExitRow) obj.category = Category::None;
    }
}

}  // namespace

const char kFullRoad[] = "Prologue Ready Playing GameOver Prologue Ready Playing Escape Credits";

void UseHeadlessPlatform() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string lock = "haroka-hostile-" + std::to_string(getpid());
    SysTestSetInstanceName(lock.c_str());
}

// What start-up does after SysInit, up to the assets.
static void ShowInstructions() {
    GfxSetTarget(kBackBuffer);
    game.colors.white = GfxMakeColor(255, 255, 255);
    game.colors.black = GfxMakeColor(0, 0, 0);
    DrawInstructions();
    GfxFlip();
}

bool StartPlatform() {
    SysSetTitle(Texts().windowTitle);
    SysSetLogOutput(0);
    ChangeWindowMode(1);
    if (SysInit() != 0) return false;
    ShowInstructions();
    return true;
}

void StopPlatform() {
    SysEnd();
}

void RestartPicturesAndSounds() {
    ResetGameState();
    SoundClose();
    GfxClose();
    GfxOpen(SysTestWindow());
    SoundOpen();
    ShowInstructions();
}

Road PlayScriptedGame(int maxFrames) {
    Road road;
    road.scenes = SceneName(game.scene.id);
    SceneId scene = game.scene.id;
    int sceneFrames = 0;  // frames since the scene last changed
    int runs = 0;         // runs begun
    while (road.frames < maxFrames) {
        GfxClear();
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        const bool tap = sceneFrames % 2 == 0;  // a key pressed every other frame
        switch (game.scene.id) {
        case SceneId::Prologue:
        case SceneId::Escape:
        case SceneId::Ending:
        case SceneId::Credits:
            game.input.keys[kKeyZ] = tap;
            break;
        case SceneId::Playing:
            game.input.keys[kKeyUp] = 1;
            game.input.keys[kKeyZ] = tap;
            if (runs == 1 && sceneFrames == kShieldFrame) game.input.keys[kKeyX] = 1;
            if (runs == 1 && sceneFrames == kGiveUpFrame) game.input.keys[kKeyTab] = 1;
            if (runs == 2 && sceneFrames == kCarryFrame) CarryToExit();
            break;
        default:
            break;
        }
        road.result = StepFrame();
        GfxFlip();
        ++road.frames;
        if (road.result == -1) break;
        ++sceneFrames;
        if (game.scene.id != scene) {
            scene = game.scene.id;
            sceneFrames = 0;
            if (scene == SceneId::Playing) ++runs;
            road.scenes += std::string(" ") + SceneName(scene);
        }
    }
    return road;
}
