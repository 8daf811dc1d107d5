// stage_test.cpp -- the run: speed and rows, clock and light, shield, giving up, ready and game over
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "fake_platform.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

enum {
    kBgmCave = 501,
    kBgmShield = 502,
    kSndDamage = 503,
    kSndShot = 504,
    kSndItem = 505,
    kImgReady = 601,
    kImgGameOver = 602,
    kBlack = 0x000001,
};

// Fresh fake with the stage's sounds and pictures, and random numbers for the cave.
void SetUpStage() {
    FakeReset();
    unsigned seed = 12345;
    fake.randomSource = [seed](int max) mutable {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(max + 1));
    };
    game.colorWhite = 0xFFFFFF;
    game.colorBlack = kBlack;
    game.bgmCave = kBgmCave;
    game.bgmShield = kBgmShield;
    game.sndDamage = kSndDamage;
    game.sndShot = kSndShot;
    game.sndItem = kSndItem;
    game.imgReady = kImgReady;
    game.imgGameOver = kImgGameOver;
    for (int sound : {kBgmCave, kBgmShield, kSndDamage, kSndShot, kSndItem}) fake.playing[sound] = 0;
}

// A run in play over an empty cave, so that nothing is met along the way.
void StartPlaying() {
    SetUpStage();
    game.sceneId = Playing;
    StartRun();
    for (CaveObject& o : game.caveObjects) {
        o.row = kNoRow;
        o.category = kCategoryNone;
    }
    game.inputEnabled = 1;
    game.sceneFrame = 0;
    fake.Clear();
}

// One frame as the main loop runs it: keys in, the stage, keys remembered.
void Frame(std::initializer_list<int> down = {}) {
    std::memset(game.keys, 0, sizeof game.keys);
    for (int key : down) game.keys[key] = 1;
    UpdateStage();
    std::memcpy(game.prevKeys, game.keys, sizeof game.prevKeys);
}

int SoundCalls(const std::string& op, int handle) {
    int n = 0;
    for (const FakeCall& c : fake.CallsOf(op)) n += c.args[0] == handle;
    return n;
}

TEST(Stage, UpHeldFromAStandingStartReachesTopSpeedAfter163Frames) {
    StartPlaying();
    // Frames (counting the press as frame 1) in which the speed goes up a step.
    const std::vector<int> wantSteps = {1, 10, 21, 32, 43, 54, 65, 76, 87, 98, 109, 120, 131, 142, 153, 164};
    std::vector<int> steps;
    int last = 0;
    for (int f = 1; f <= 200; ++f) {
        Frame({kKeyUp});
        if (game.speed != last) steps.push_back(f);
        last = game.speed;
    }
    EXPECT_EQ(steps, wantSteps);
    EXPECT_EQ(game.speed, 16);

    // Released: the first step goes nine frames later, then one every 11.
    steps.clear();
    for (int f = 1; f <= 40; ++f) {
        Frame();
        if (game.speed != last) steps.push_back(f);
        last = game.speed;
    }
    EXPECT_EQ(steps, (std::vector<int>{10, 21, 32}));
    EXPECT_EQ(game.speed, 13);
}

TEST(Stage, DownStopsAndUpInTheSameFrameStartsAgain) {
    StartPlaying();
    game.speed = 9;
    Frame({kKeyDown});
    EXPECT_EQ(game.speed, 0);
    game.speed = 9;
    Frame({kKeyDown, kKeyUp});  // Down is held from the last frame: no stop
    EXPECT_EQ(game.speed, 10);
    Frame();
    Frame({kKeyDown, kKeyUp});
    EXPECT_EQ(game.speed, 1);
    EXPECT_EQ(game.speedTick, 2);
}

TEST(Stage, RowEveryCeilSixteenOverSpeedFramesDroppingTheExcess) {
    struct Case {
        int speed;
        int framesPerRow;
        std::vector<int> progress;  // rowProgress after each frame of the first row
    };
    const Case cases[] = {
        {16, 1, {0}},
        {15, 2, {15, 0}},
        {8, 2, {8, 0}},
        {7, 3, {7, 14, 0}},
        {5, 4, {5, 10, 15, 0}},  // 20 units: the 4 beyond the row are lost
        {1, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        StartPlaying();
        std::vector<int> rowFrames;
        std::vector<int> progress;
        for (int f = 1; f <= 2 * c.framesPerRow; ++f) {
            game.speed = c.speed;  // held steady
            game.speedTick = 0;
            const int row = game.playerRow;
            Frame();
            if (game.playerRow != row) rowFrames.push_back(f);
            if (f <= c.framesPerRow) progress.push_back(game.rowProgress);
        }
        EXPECT_EQ(rowFrames, (std::vector<int>{c.framesPerRow, 2 * c.framesPerRow}));
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(game.playerRow, 2);
    }
}

TEST(Stage, ClockCountsSixtyFramesToTheSecondAndDimsTheLight) {
    StartPlaying();
    for (int f = 0; f < 59; ++f) Frame();
    EXPECT_EQ(game.clockFrames, 59);
    EXPECT_EQ(game.clockSeconds, 0);
    Frame();
    EXPECT_EQ(game.clockFrames, 0);
    EXPECT_EQ(game.clockSeconds, 1);
    EXPECT_EQ(game.darkSeconds, 1);

    game.clockSeconds = 59;
    game.clockFrames = 59;
    Frame();
    EXPECT_EQ(game.clockMinutes, 1);
    EXPECT_EQ(game.clockSeconds, 0);
    EXPECT_EQ(game.sceneId, Playing);
}

TEST(Stage, SixtyMinutesEndTheRunAndThePanelShowsSixtyOClock) {
    StartPlaying();
    game.clockMinutes = 59;
    game.clockSeconds = 59;
    game.clockFrames = 59;
    Frame();
    EXPECT_EQ(game.clockMinutes, 60);
    EXPECT_EQ(game.sceneId, GameOver);
    EXPECT_EQ(game.hitPoints, 0);
    EXPECT_EQ(game.inputEnabled, 0);
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 1);
    bool shown = false;
    for (const FakeCall& c : fake.CallsOf("GfxDrawText")) shown |= c.text == "TIME 60:00";
    EXPECT_TRUE(shown);

    // The clock stands still while the run fades out.
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_EQ(game.clockMinutes, 60);
    EXPECT_EQ(game.clockSeconds, 0);
    EXPECT_EQ(game.clockFrames, 0);
}

TEST(Stage, LightFadesInStepsOfTenSeconds) {
    struct Case {
        int darkSeconds, depth, darkAfter;
    };
    const Case cases[] = {
        {0, 20, 0},   {9, 20, 9},   {10, 16, 10}, {19, 16, 19},
        {20, 12, 20}, {29, 12, 29}, {30, 8, 30},  {31, 8, 30},  // never above 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dark for " << c.darkSeconds << " s");
        StartPlaying();
        game.darkSeconds = c.darkSeconds;
        Frame();
        EXPECT_EQ(game.viewDepth, c.depth);
        EXPECT_EQ(game.darkSeconds, c.darkAfter);
    }
}

TEST(Stage, ShieldLastsAsLongAsItsMusic) {
    StartPlaying();
    game.darkSeconds = 25;
    Frame({kKeyX});
    EXPECT_EQ(game.viewDepth, 12) << "the light of this frame is already set";
    EXPECT_EQ(game.stars, 2);
    EXPECT_EQ(game.shieldActive, 1);
    EXPECT_EQ(game.darkSeconds, 0);
    std::vector<std::string> sound;
    for (const FakeCall& c : fake.calls) {
        if (c.op == "SndStop" || c.op == "SndPlay") sound.push_back(c.op + " " + std::to_string(c.args[0]));
    }
    EXPECT_EQ(sound, (std::vector<std::string>{"SndStop 501", "SndPlay 502"}));
    EXPECT_EQ(fake.CallsOf("SndPlay")[0].args, (std::vector<int>{kBgmShield, PlayOnce, 1}));

    Frame();
    EXPECT_EQ(game.viewDepth, 20);
    EXPECT_EQ(game.starFrame, 2) << "the star animates while the shield lasts";

    fake.Clear();
    fake.playing[kBgmShield] = 0;  // the music has ended
    Frame();
    EXPECT_EQ(game.shieldActive, 0);
    EXPECT_EQ(game.starFrame, 0);
    ASSERT_EQ(fake.Count("SndPlay"), 1);
    EXPECT_EQ(fake.CallsOf("SndPlay")[0].args, (std::vector<int>{kBgmCave, PlayLoop, 1}));
}

TEST(Stage, XDoesNothingWithoutStarsOrDuringAShield) {
    struct Case {
        int stars;
        Flag shieldActive;
    };
    const Case cases[] = {{0, 0}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, shield " << int(c.shieldActive));
        StartPlaying();
        game.stars = c.stars;
        game.shieldActive = c.shieldActive;
        fake.playing[kBgmShield] = c.shieldActive;
        Frame({kKeyX});
        EXPECT_EQ(game.stars, c.stars);
        EXPECT_EQ(game.shieldActive, c.shieldActive);
        EXPECT_EQ(fake.Count("SndPlay"), 0);
        EXPECT_EQ(fake.Count("SndStop"), 0);
    }
}

TEST(Stage, AttackKeyIsReadByEdgeInPlayOnly) {
    StartPlaying();
    Frame({kKeyZ});
    EXPECT_EQ(game.attackPressed, 1);
    Frame({kKeyZ});
    EXPECT_EQ(game.attackPressed, 0) << "held, not newly pressed";
    Frame();
    game.inputEnabled = 0;
    game.sceneId = GameOver;
    Frame({kKeyZ});
    EXPECT_EQ(game.attackPressed, 0);
}

TEST(Stage, ReadyShowsItsPictureTwentyOneFramesThenPlayBegins) {
    SetUpStage();
    // As the prologue hands over, with the leftovers of a run lost under a shield.
    game.sceneId = Ready;
    game.sceneEntered = 0;
    game.inputEnabled = 0;
    game.sceneFrame = 0;
    game.hitPoints = 0;
    game.stars = 1;
    game.starFrame = 4;
    game.shieldActive = 0;
    game.damageFlash = 1;
    game.damageFlashFrame = 3;
    game.playerRow = 4003;
    game.rowProgress = 9;
    game.speed = 6;
    game.speedTick = 7;
    game.clockMinutes = 60;
    game.clockSeconds = 12;
    game.clockFrames = 40;
    game.darkSeconds = 30;
    game.viewDepth = 8;

    Frame();
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls[0].op, "SndPlay");
    EXPECT_EQ(fake.calls[0].args, (std::vector<int>{kBgmCave, PlayLoop, 1}));
    EXPECT_EQ(game.sceneEntered, 1);
    EXPECT_EQ(game.hitPoints, 100);
    EXPECT_EQ(game.stars, 3);
    EXPECT_EQ(game.starFrame, 0);
    EXPECT_EQ(game.damageFlash, 0);
    EXPECT_EQ(game.damageFlashFrame, 0);
    EXPECT_EQ(game.playerRow, 0);
    EXPECT_EQ(game.rowProgress, 0);
    EXPECT_EQ(game.speed, 0);
    EXPECT_EQ(game.clockMinutes, 0);
    EXPECT_EQ(game.clockSeconds, 0);
    EXPECT_EQ(game.darkSeconds, 0);
    EXPECT_EQ(game.viewDepth, 20);

    int frames = 1;
    while (game.sceneId == Ready && frames < 100) {
        Frame({kKeyTab, kKeyUp, kKeyX});  // keys are ignored while the picture shows
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(game.sceneId, Playing);
    EXPECT_EQ(game.inputEnabled, 1);
    EXPECT_EQ(game.sceneFrame, 0);
    EXPECT_EQ(game.sceneEntered, 1);
    int readyPictures = 0;
    for (const FakeCall& c : fake.CallsOf("GfxDrawImage")) {
        if (c.args[2] == kImgReady) {
            EXPECT_EQ(c.args, (std::vector<int>{70, 190, kImgReady, 1}));
            ++readyPictures;
        }
    }
    EXPECT_EQ(readyPictures, 21);
    EXPECT_EQ(SoundCalls("SndPlay", kBgmCave), 1) << "the music starts once per run";
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 0);
    EXPECT_EQ(SoundCalls("SndPlay", kBgmShield), 0);
    EXPECT_EQ(game.speed, 0);
    EXPECT_EQ(game.clockFrames, 0) << "the clock stands during the ready picture";
    EXPECT_EQ(game.stars, 3);
}

TEST(Stage, TabGivesUpAndTheVeilThickensToBlack) {
    StartPlaying();
    game.shieldActive = 1;
    game.starFrame = 3;
    fake.playing[kBgmShield] = 1;
    Frame({kKeyTab});
    EXPECT_EQ(game.sceneId, GameOver);
    EXPECT_EQ(game.hitPoints, 0);
    EXPECT_EQ(game.shieldActive, 0);
    EXPECT_EQ(game.starFrame, 3) << "left as it was until the next run";
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 1);

    int frames = 1;
    while (game.sceneId == GameOver && frames < 100) {
        if (game.sceneFrame == 20) fake.Clear();  // keep the last frame's calls
        Frame({kKeyTab, kKeyUp});  // ignored now: no second give-up, no speed
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(game.sceneId, Prologue);
    EXPECT_EQ(game.sceneEntered, 0);
    EXPECT_EQ(game.sceneFrame, 0);
    EXPECT_EQ(game.inputEnabled, 1);
    EXPECT_EQ(game.speed, 0);

    // The last frame ends with the veil at full, the picture, black over all, and the pause.
    const std::vector<std::string> tail = {
        "GfxSetBlendMode 1 255", "GfxDrawBox 0 0 640 480 1 1", "GfxSetBlendMode 0 255",
        "GfxSetBrightness 255 255 255", "GfxDrawImage 70 190 602 1", "GfxDrawBox 0 0 640 480 1 1",
        "SysWaitMs 50"};
    std::vector<std::string> got;
    for (const FakeCall& c : fake.calls) {
        if (c.op == "SysRandom" || c.op == "SndIsPlaying") continue;
        std::string s = c.op;
        for (int a : c.args) s += " " + std::to_string(a);
        got.push_back(s);
    }
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(got.end() - tail.size(), got.end()), tail);
}

TEST(Stage, GameOverVeilAmountsRiseFrom55To255) {
    StartPlaying();
    Frame({kKeyTab});
    while (game.sceneId == GameOver) Frame();
    std::vector<int> amounts;
    for (const FakeCall& c : fake.CallsOf("GfxSetBlendMode")) {
        if (c.args[0] == 1) amounts.push_back(c.args[1]);
    }
    std::vector<int> want;
    for (int a = 55; a <= 255; a += 10) want.push_back(a);
    EXPECT_EQ(amounts, want);
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 1);
    EXPECT_EQ(fake.Count("SysWaitMs"), 1);
    int pictures = 0;
    for (const FakeCall& c : fake.CallsOf("GfxDrawImage")) pictures += c.args[2] == kImgGameOver;
    EXPECT_EQ(pictures, 21);
}

}  // namespace
