// soak_test.cpp -- a million frames of random play over the fake platform, checking the record
//
// A biased random player (Z on the story screens, Up held and Z tapped in runs, now and then X,
// Down or Tab) plays the whole road again and again; after every frame the game record must
// hold its invariants. The number of runs that reached each scene is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "game/assets.h"
#include "game/game_state.h"
#include "app/run_game.h"
#include "fake_platform.h"
#include "game_invariants.h"
#include "scratch_dir.h"

namespace {

const long kFrames = 1000000;
const int kShieldFrames = 600;  // the fake's shield music lasts ten seconds
const int kEffectFrames = 20;

struct Soak {
    std::mt19937 rng{20261213};
    int shieldPlaying = 0;  // frames the shield music has played
    long reached[7] = {};   // runs (program lives) that reached each scene
    bool seen[7] = {};
    long programs = 0;
    long runs = 0;  // runs started (entries into Ready)
    long frames = 0;

    bool Chance(int percent) { return static_cast<int>(rng() % 100) < percent; }

    void StartProgram() {
        for (int s = 0; s < 7; ++s) reached[s] += seen[s];
        std::memset(seen, 0, sizeof seen);
        ++programs;
        ResetGameState();
        game.colors.white = GfxMakeColorForSoak(255);
        game.colors.black = GfxMakeColorForSoak(0);
        LoadAssets();
    }

    static int GfxMakeColorForSoak(int v) { return (v << 16) | (v << 8) | v; }

    void ChooseKeys(KeyState& keys) {
        keys.fill(0);
        switch (game.scene.id) {
        case SceneId::Prologue:
        case SceneId::Escape:
        case SceneId::Ending:
        case SceneId::Credits:
            keys[kKeyZ] = Chance(game.scene.id == SceneId::Prologue ? 5 : 1);
            break;
        default:
            keys[kKeyUp] = Chance(97);
            keys[kKeyZ] = Chance(45);
            keys[kKeyX] = programs % 2 == 0 && Chance(1);  // every other life keeps its shields
            keys[kKeyDown] = Chance(1);
            keys[kKeyTab] = rng() % 20000 == 0;
            break;
        }
    }

    // The fake's sounds never end by themselves: end them after a plausible time.
    void AgeSounds() {
        if (fake.playing[game.assets.bgmShield] == 1) {
            if (++shieldPlaying >= kShieldFrames) fake.playing[game.assets.bgmShield] = 0;
        } else {
            shieldPlaying = 0;
        }
        for (int h : {game.assets.sndShot, game.assets.sndDamage, game.assets.sndItem}) {
            if (fake.playing[h] == 1 && Chance(100 / kEffectFrames)) fake.playing[h] = 0;
        }
    }
};

TEST(Soak, MillionFramesKeepTheRecordSound) {
    ScratchDir scratch("haroka-soak");  // the clear record is written here
    ASSERT_TRUE(scratch.ok());

    FakeReset();
    fake.recordCalls = false;
    fake.recordRandom = false;
    Soak soak;
    fake.randomSource = [&soak](int max) { return static_cast<int>(soak.rng() % (max + 1)); };
    soak.StartProgram();

    KeyState keys{};
    for (long frame = 0; frame < kFrames; ++frame) {
        soak.ChooseKeys(keys);
        std::memcpy(game.input.keys, keys.data(), sizeof game.input.keys);
        soak.seen[SceneIndex(game.scene.id)] = true;
        soak.runs += game.scene.id == SceneId::Ready && game.scene.entered == 0;
        const SceneId before = game.scene.id;
        const bool ranStage = before == SceneId::Ready || before == SceneId::Playing || before == SceneId::GameOver;
        const int result = StepFrame();
        const char* broken = BrokenInvariant(ranStage);
        ASSERT_EQ(broken, nullptr) << "frame " << frame << ": " << broken << " (" << game.scene.id << ")";
        ASSERT_TRUE(RoadAllowed(before, game.scene.id))
            << "frame " << frame << ": " << before << " to " << game.scene.id;
        soak.AgeSounds();
        if (result == -1) soak.StartProgram();
    }
    soak.StartProgram();

    const char* names[7] = {"Prologue", "Ready", "Playing", "GameOver", "Escape", "Ending", "Credits"};
    std::printf("soak: %ld frames, %ld runs, %ld program lives (title to the last screen)\n", kFrames, soak.runs,
                soak.programs - 1);
    for (int s = 0; s < 7; ++s) std::printf("  reached %-9s in %ld lives\n", names[s], soak.reached[s]);
    EXPECT_GT(soak.reached[SceneIndex(SceneId::Escape)], 0) << "the random player never reached the exit";
    EXPECT_GT(soak.reached[SceneIndex(SceneId::GameOver)], 0);
    EXPECT_GT(soak.reached[SceneIndex(SceneId::Ending)], 0);
    EXPECT_GT(soak.reached[SceneIndex(SceneId::Credits)], 0);
}

}  // namespace
