// stage.cpp -- the run: ready banner, play, game-over fade
#include "game/game_state.h"
#include "cave/cave.h"
#include "platform/platform.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

enum {
    kFramesPerSecond = 60,
    kSecondsPerMinute = 60,
    kTimeLimitMinutes = 60,  // the run is lost when the clock reaches 60:00
    kTopSpeed = 16,
    kUnitsPerRow = 16,      // rowProgress units that make one row
    kSpeedStepFrames = 10,  // speedTick above this changes the speed by one step
    kBannerX = 70,          // ready and game-over pictures
    kBannerY = 190,
    kFadeLastFrame = 20,  // ready and game-over sequences last 21 frames
    kVeilStart = 55,      // opacity of the game-over veil in its first frame
    kVeilStep = 10,       // and its rise per frame
    kFullBrightness = 255,
    kOpaque = 255,  // blend amount of opaque drawing
};

// Light: the rows in view shrink by four every ten seconds of darkness.
static void UpdateLight() {
    game.run.viewDepth = kFullViewDepth;
    if (game.run.darkSeconds >= 10) game.run.viewDepth = 16;
    if (game.run.darkSeconds >= 20) game.run.viewDepth = 12;
    if (game.run.darkSeconds >= kDarkLimitSeconds) {
        game.run.viewDepth = 8;
        game.run.darkSeconds = kDarkLimitSeconds;
    }
}

// The run clock, counted only in play; every second of it also dims the light.
static void UpdateClock() {
    if (game.scene.id == SceneId::Playing) ++game.run.clockFrames;
    if (game.run.clockFrames >= kFramesPerSecond) {
        ++game.run.clockSeconds;
        ++game.run.darkSeconds;
        game.run.clockFrames = 0;
    }
    if (game.run.clockSeconds >= kSecondsPerMinute) {
        ++game.run.clockMinutes;
        game.run.clockSeconds = 0;
    }
}

// Up speeds up step by step, release lets it run down, Down stops; then the run along the rows.
static void UpdateSpeed() {
    const bool keysOn = game.scene.inputEnabled == 1;
    if (keysOn && KeyNewlyPressed(kKeyDown)) game.run.speed = 0;
    if (keysOn && game.input.keys[kKeyUp] == 1) {
        if (KeyNewlyPressed(kKeyUp)) {
            ++game.run.speed;
            game.run.speedTick = 1;
        }
        ++game.run.speedTick;
        if (game.run.speedTick > kSpeedStepFrames) {
            ++game.run.speed;
            game.run.speedTick = 0;
        }
    } else {
        if (keysOn && game.input.prevKeys[kKeyUp] == 1) game.run.speedTick = 1;
        ++game.run.speedTick;
        if (game.run.speedTick > kSpeedStepFrames) {
            --game.run.speed;
            game.run.speedTick = 0;
        }
    }
    if (game.run.speed < 0) {
        game.run.speed = 0;
        game.run.speedTick = 0;
    }
    if (game.run.speed > kTopSpeed) game.run.speed = kTopSpeed;

    game.run.rowProgress += game.run.speed;
    if (game.run.rowProgress >= kUnitsPerRow) {
        ++game.run.playerRow;
        game.run.rowProgress = 0;
    }
}

// X spends a shield, which lasts as long as its music and keeps the light full.
static void UpdateShield() {
    if (game.scene.inputEnabled == 1 && KeyNewlyPressed(kKeyX) && game.run.shields > 0 && game.run.shieldActive == 0) {
        --game.run.shields;
        game.run.shieldActive = 1;
        game.run.shieldFrame = 0;
        SndStop(game.assets.bgmCave);
        SndPlay(game.assets.bgmShield, PlayOnce, kFromStart);
    }
    if (game.run.shieldActive == 1) {
        game.run.darkSeconds = 0;
        if (SndIsPlaying(game.assets.bgmShield) == 0) {
            game.run.shieldActive = 0;
            game.run.shieldFrame = 0;
            SndPlay(game.assets.bgmCave, PlayLoop, kFromStart);
        }
    }
}

// Tab, or the clock reaching sixty minutes, loses the run.
static void UpdateGiveUp() {
    if (game.scene.inputEnabled != 1) return;
    if (!KeyNewlyPressed(kKeyTab) && game.run.clockMinutes < kTimeLimitMinutes) return;
    SndPlay(game.assets.sndDamage, PlayOnce, kFromStart);
    game.run.hitPoints = 0;
    game.run.shieldActive = 0;
    game.scene.id = SceneId::GameOver;
    game.scene.inputEnabled = 0;
    game.scene.frame = 0;
}

// The ready picture for 21 frames, then the run begins. Returns true on the hand-over.
static bool ShowReady() {
    if (game.scene.inputEnabled == 0) ++game.scene.frame;
    GfxSetBrightness(kFullBrightness, kFullBrightness, kFullBrightness);
    GfxDrawImage(kBannerX, kBannerY, game.assets.imgReady, kTransparent);
    if (game.scene.frame > kFadeLastFrame) {
        game.scene.inputEnabled = 1;
        game.scene.frame = 0;
        game.scene.id = SceneId::Playing;
        game.scene.entered = 1;
        return true;
    }
    return false;
}

// A black veil thickens over the frozen corridor under the game-over picture, then the prologue.
static void ShowGameOver() {
    if (game.scene.inputEnabled == 0) {
        GfxSetBlendMode(kBlendAlpha, game.scene.frame * kVeilStep + kVeilStart);
        GfxDrawBox(0, 0, kScreenWidth, kScreenHeight, game.colors.black, kFilled);
        ++game.scene.frame;
    }
    GfxSetBlendMode(kBlendOpaque, kOpaque);
    GfxSetBrightness(kFullBrightness, kFullBrightness, kFullBrightness);
    GfxDrawImage(kBannerX, kBannerY, game.assets.imgGameOver, kTransparent);
    if (game.scene.frame > kFadeLastFrame) {
        HandOverThroughBlack(SceneId::Prologue, 1);
    }
}

void StartRun() {
    game.scene.entered = 1;
    ++game.program.runsStarted;
    // A new run starts at the very beginning of row 0, in full light, with every shield.
    game.run = RunState{};
    game.run.gameSpeed = game.program.settings.gameSpeed;
    GenerateCave();
    ResetRowWindow();
}

SceneStep UpdateStage() {
    if (game.scene.entered == 0) {
        SndPlay(game.assets.bgmCave, PlayLoop, kFromStart);
        StartRun();
    }
    UpdateClock();
    UpdateLight();
    UpdateSpeed();
    UpdateShield();
    UpdateGiveUp();
    game.run.attackPressed = game.scene.inputEnabled == 1 && KeyNewlyPressed(kKeyZ) ? 1 : 0;
    if (game.scene.id == SceneId::Playing) UpdateEncounters();
    DrawCorridor();
    DrawHud();
    if (game.scene.id == SceneId::Ready && ShowReady()) return SceneStep::Stay;
    if (game.scene.id == SceneId::GameOver) ShowGameOver();
    return SceneStep::Stay;
}
