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

// Drives the stage through the fake platform one frame at a time and checks the run's state and
// the platform calls it leaves behind. SetUpStage gives the fake fixed sound and image handles and
// repeatable random numbers, and StartPlaying builds on it to reach a run in play with nothing in
// the way. Frame then feeds keys to UpdateStage. The state lives in the globals game and fake, so
// a test has to call one of the two set-up helpers before it sets fields of its own or runs a
// frame. Tests often jump close to an event by writing counters directly, then let one frame cross
// it.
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
    // The lambda holds its own copy of the seed and is mutable, so the numbers advance from call
    // to call, yet each SetUpStage begins the same sequence again. The remainder by max + 1 gives
    // 0 to max, both ends included.
    fake.randomSource = [seed](int max) mutable {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(max + 1));
    };
    game.colors.white = 0xFFFFFF;
    game.colors.black = kBlack;
    game.assets.bgmCave = kBgmCave;
    game.assets.bgmShield = kBgmShield;
    game.assets.sndDamage = kSndDamage;
    game.assets.sndShot = kSndShot;
    game.assets.sndItem = kSndItem;
    game.assets.imgReady = kImgReady;
    game.assets.imgGameOver = kImgGameOver;
    for (int sound : {kBgmCave, kBgmShield, kSndDamage, kSndShot, kSndItem}) fake.playing[sound] = 0;
}

// A run in play over an empty cave, so that nothing is met along the way.
void StartPlaying() {
    // StartRun comes after the set-up because it works on the state and random numbers prepared
    // there. The objects can be emptied only after it, since a new run resets them.
    SetUpStage();
    game.scene.id = SceneId::Playing;
    StartRun();
    for (CaveObject& o : game.run.caveObjects) {
        o.row = kNoRow;
        o.category = Category::None;
    }
    game.scene.inputEnabled = 1;
    game.scene.frame = 0;
    // Drops the calls recorded during set-up, so that a test's counts start with its own first
    // frame.
    fake.Clear();
}

// One frame as the main loop runs it: keys in, the stage, keys remembered.
void Frame(std::initializer_list<int> down = {}) {
    std::memset(game.input.keys, 0, sizeof game.input.keys);
    for (int key : down) game.input.keys[key] = 1;
    UpdateStage();
    std::memcpy(game.input.prevKeys, game.input.keys, sizeof game.input.prevKeys);
}

// Counts the calls of one operation whose first argument is the given handle; each comparison adds
// 0 or 1.
int SoundCalls(const std::string& op, int handle) {
    int n = 0;
    for (const FakeCall& c : fake.CallsOf(op)) n += c.args[0] == handle;
    return n;
}

// A new run forgets the last one whole, its foes, items and blasts with it; only the window's
// rows keep the object each found last, as they always have.
TEST(Stage, ANewRunStartsAfreshButTheWindowKeepsItsObjects) {
    // Every field set here differs from its fresh value, so a field that StartRun skipped would
    // show up in the checks below.
    SetUpStage();
    game.program.runsStarted = 2;
    game.run.playerRow = 3000;
    game.run.hitPoints = 5;
    game.run.shields = 0;
    game.run.shieldFrame = 3;
    game.run.darkSeconds = 20;
    game.run.clockMinutes = 12;
    for (BlastSlot& b : game.run.blasts) b = BlastSlot{1, ObjectKind::Snake, 3, 7};
    game.run.caveObjects[kCaveObjectCount - 1] = CaveObject{4, 4, 3333, 40, 2, Category::Foe, ObjectKind::Snake, 2};
    // Each row gets its own object index, 150 + j, so the later check can tell a kept index from
    // one that was cleared or moved to another row.
    for (int j = 0; j < kWindowRows; ++j) game.cave.rowWindow[j] = RowSlot{3000 + j, 1, 150 + j, 40, Category::Foe};

    StartRun();
    EXPECT_EQ(game.program.runsStarted, 3);
    EXPECT_EQ(game.run.playerRow, 0);
    EXPECT_EQ(game.run.hitPoints, kMaxHitPoints);
    EXPECT_EQ(game.run.shields, kMaxShields);
    EXPECT_EQ(game.run.shieldFrame, 0);
    EXPECT_EQ(game.run.darkSeconds, 0);
    EXPECT_EQ(game.run.clockMinutes, 0);
    EXPECT_EQ(game.run.viewDepth, kFullViewDepth);
    for (const BlastSlot& b : game.run.blasts) {
        EXPECT_EQ(b.active, 0);
        EXPECT_EQ(b.frame, 0);
        EXPECT_EQ(b.windowPos, 0);
    }
    const CaveObject& unplaced = game.run.caveObjects[kCaveObjectCount - 1];  // the 200th is never placed
    EXPECT_EQ(unplaced.row, kNoRow);
    EXPECT_EQ(unplaced.kind, ObjectKind::Denti);
    EXPECT_EQ(unplaced.hurt, 0);
    EXPECT_EQ(unplaced.damage, 0);
    for (int j = 0; j < kWindowRows; ++j) {
        EXPECT_EQ(game.cave.rowWindow[j].row, j);
        EXPECT_EQ(game.cave.rowWindow[j].category, Category::None);
        // Row and category are renewed, but the index from the old run must survive.
        EXPECT_EQ(game.cave.rowWindow[j].objectIndex, 150 + j) << "row " << j;
    }
}

TEST(Stage, UpHeldFromAStandingStartReachesTopSpeedAfter163Frames) {
    StartPlaying();
    // Frames (counting the press as frame 1) in which the speed goes up a step.
    const std::vector<int> wantSteps = {1, 10, 21, 32, 43, 54, 65, 76, 87, 98, 109, 120, 131, 142, 153, 164};
    std::vector<int> steps;
    int last = 0;
    for (int f = 1; f <= 200; ++f) {
        Frame({kKeyUp});
        if (game.run.speed != last) steps.push_back(f);
        last = game.run.speed;
    }
    EXPECT_EQ(steps, wantSteps);
    EXPECT_EQ(game.run.speed, 16);

    // Released: the first step goes nine frames later, then one every 11.
    steps.clear();
    for (int f = 1; f <= 40; ++f) {
        Frame();
        if (game.run.speed != last) steps.push_back(f);
        last = game.run.speed;
    }
    // Release starts the count anew. Had the beat from frame 164 run on, the next step would fall
    // in frame 208, the 8th after release, not the 10th. Three losses take the speed from 16 to
    // 13, and a fourth would come in frame 43, past the loop.
    EXPECT_EQ(steps, (std::vector<int>{10, 21, 32}));
    EXPECT_EQ(game.run.speed, 13);
}

TEST(Stage, DownStopsAndUpInTheSameFrameStartsAgain) {
    StartPlaying();
    game.run.speed = 9;
    Frame({kKeyDown});
    EXPECT_EQ(game.run.speed, 0);
    game.run.speed = 9;
    Frame({kKeyDown, kKeyUp});  // Down is held from the last frame: no stop
    EXPECT_EQ(game.run.speed, 10);
    // Both keys must be let go here, or the next Down would still count as held and not stop the
    // run.
    Frame();
    Frame({kKeyDown, kKeyUp});
    // Down acts before Up: 9 falls to 0, then the new press of Up adds 1. The other order would
    // end at 0.
    EXPECT_EQ(game.run.speed, 1);
    EXPECT_EQ(game.run.speedTick, 2);
}

// A row is 16 units of progress, and speed is the number of units added per frame.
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
            // With no key down the speed would fall, so speed and its tick are set again before
            // every frame.
            game.run.speed = c.speed;  // held steady
            game.run.speedTick = 0;
            const int row = game.run.playerRow;
            Frame();
            if (game.run.playerRow != row) rowFrames.push_back(f);
            if (f <= c.framesPerRow) progress.push_back(game.run.rowProgress);
        }
        // The second row must take as long as the first, which is what shows the excess is
        // dropped. At speed 5, carrying the 4 units over would give 9, 14, 19 and finish the
        // second row in frame 7 instead of 8.
        EXPECT_EQ(rowFrames, (std::vector<int>{c.framesPerRow, 2 * c.framesPerRow}));
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(game.run.playerRow, 2);
    }
}

TEST(Stage, ClockCountsSixtyFramesToTheSecondAndDimsTheLight) {
    StartPlaying();
    for (int f = 0; f < 59; ++f) Frame();
    EXPECT_EQ(game.run.clockFrames, 59);
    EXPECT_EQ(game.run.clockSeconds, 0);
    Frame();
    EXPECT_EQ(game.run.clockFrames, 0);
    EXPECT_EQ(game.run.clockSeconds, 1);
    EXPECT_EQ(game.run.darkSeconds, 1);

    // One frame from the full minute, so a single Frame carries through frames, seconds and
    // minutes together.
    game.run.clockSeconds = 59;
    game.run.clockFrames = 59;
    Frame();
    EXPECT_EQ(game.run.clockMinutes, 1);
    EXPECT_EQ(game.run.clockSeconds, 0);
    // A full minute alone does not end the run.
    EXPECT_EQ(game.scene.id, SceneId::Playing);
}

TEST(Stage, SixtyMinutesEndTheRunAndThePanelShowsSixtyOClock) {
    StartPlaying();
    game.run.clockMinutes = 59;
    game.run.clockSeconds = 59;
    game.run.clockFrames = 59;
    Frame();
    // The minutes stay at 60 rather than wrapping, which lets the panel draw 60:00 in the same
    // frame that ends the run.
    EXPECT_EQ(game.run.clockMinutes, 60);
    EXPECT_EQ(game.scene.id, SceneId::GameOver);
    EXPECT_EQ(game.run.hitPoints, 0);
    EXPECT_EQ(game.scene.inputEnabled, 0);
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 1);
    bool shown = false;
    for (const FakeCall& c : fake.CallsOf("GfxDrawText")) shown |= c.text == "TIME 60:00";
    EXPECT_TRUE(shown);

    // The clock stands still while the run fades out.
    for (int f = 0; f < 5; ++f) Frame();
    // Five frames are fewer than the fade-out takes, so the scene is still GameOver here. A
    // running clock would have clockFrames at 5.
    EXPECT_EQ(game.run.clockMinutes, 60);
    EXPECT_EQ(game.run.clockSeconds, 0);
    EXPECT_EQ(game.run.clockFrames, 0);
}

TEST(Stage, LightFadesInStepsOfTenSeconds) {
    struct Case {
        int darkSeconds, depth, darkAfter;
    };
    // Depth is 20 less 4 for every full ten seconds of dark: 9 gives 20, 10 gives 16, 29 gives 12
    // and 30 gives 8. A count of 31 is brought back to 30, so the depth goes no lower than 8.
    const Case cases[] = {
        {0, 20, 0},   {9, 20, 9},   {10, 16, 10}, {19, 16, 19},
        {20, 12, 20}, {29, 12, 29}, {30, 8, 30},  {31, 8, 30},  // never above 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dark for " << c.darkSeconds << " s");
        StartPlaying();
        // The clock starts at zero frames, so the one frame below completes no second and
        // darkSeconds changes only through the cap.
        game.run.darkSeconds = c.darkSeconds;
        Frame();
        EXPECT_EQ(game.run.viewDepth, c.depth);
        EXPECT_EQ(game.run.darkSeconds, c.darkAfter);
    }
}

TEST(Stage, ShieldLastsAsLongAsItsMusic) {
    StartPlaying();
    // 25 seconds of dark means a depth of 12. The shield clears the count after the depth has been
    // set, so full light arrives one frame later.
    game.run.darkSeconds = 25;
    Frame({kKeyX});
    EXPECT_EQ(game.run.viewDepth, 12) << "the light of this frame is already set";
    EXPECT_EQ(game.run.shields, 2);
    EXPECT_EQ(game.run.shieldActive, 1);
    EXPECT_EQ(game.run.darkSeconds, 0);
    // Keeps stops and plays in one list, because their order matters: the cave music must stop
    // before the shield music begins.
    std::vector<std::string> sound;
    for (const FakeCall& c : fake.calls) {
        if (c.op == "SndStop" || c.op == "SndPlay") sound.push_back(c.op + " " + std::to_string(c.args[0]));
    }
    EXPECT_EQ(sound, (std::vector<std::string>{"SndStop 501", "SndPlay 502"}));
    // Played once, not looped, since the end of this track is what ends the shield.
    EXPECT_EQ(fake.CallsOf("SndPlay")[0].args, (std::vector<int>{kBgmShield, PlayOnce, 1}));

    Frame();
    EXPECT_EQ(game.run.viewDepth, 20);
    EXPECT_EQ(game.run.shieldFrame, 2) << "the shield icon animates while the shield lasts";

    fake.Clear();
    // Clearing the playing flag by hand is what brings the shield down in the next frame; the test
    // involves no timer.
    fake.playing[kBgmShield] = 0;  // the music has ended
    Frame();
    EXPECT_EQ(game.run.shieldActive, 0);
    EXPECT_EQ(game.run.shieldFrame, 0);
    ASSERT_EQ(fake.Count("SndPlay"), 1);
    EXPECT_EQ(fake.CallsOf("SndPlay")[0].args, (std::vector<int>{kBgmCave, PlayLoop, 1}));
}

TEST(Stage, XDoesNothingWithoutShieldsOrDuringAShield) {
    struct Case {
        int shields;
        Flag shieldActive;
    };
    // First case: no shields left. Second case: shields left, but one already up.
    const Case cases[] = {{0, 0}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shields << " shields, shield " << int(c.shieldActive));
        StartPlaying();
        game.run.shields = c.shields;
        game.run.shieldActive = c.shieldActive;
        // The flag has to agree with shieldActive. With a shield up and its music silent, the
        // frame would end the shield and start the cave music, failing the checks for a reason
        // unrelated to X.
        fake.playing[kBgmShield] = c.shieldActive;
        Frame({kKeyX});
        EXPECT_EQ(game.run.shields, c.shields);
        EXPECT_EQ(game.run.shieldActive, c.shieldActive);
        EXPECT_EQ(fake.Count("SndPlay"), 0);
        EXPECT_EQ(fake.Count("SndStop"), 0);
    }
}

TEST(Stage, AttackKeyIsReadByEdgeInPlayOnly) {
    StartPlaying();
    Frame({kKeyZ});
    EXPECT_EQ(game.run.attackPressed, 1);
    Frame({kKeyZ});
    EXPECT_EQ(game.run.attackPressed, 0) << "held, not newly pressed";
    // Releases Z, so that the press below is a new one and is ignored because play is over, not
    // because the key was held.
    Frame();
    game.scene.inputEnabled = 0;
    game.scene.id = SceneId::GameOver;
    Frame({kKeyZ});
    EXPECT_EQ(game.run.attackPressed, 0);
}

TEST(Stage, ReadyShowsItsPictureTwentyOneFramesThenPlayBegins) {
    SetUpStage();
    // As the prologue hands over, with the leftovers of a run lost under a shield.
    game.scene.id = SceneId::Ready;
    // With entered at 0, the first Ready frame starts the music and resets the run, then sets it
    // to 1.
    game.scene.entered = 0;
    game.scene.inputEnabled = 0;
    game.scene.frame = 0;
    game.run.hitPoints = 0;
    game.run.shields = 1;
    game.run.shieldFrame = 4;
    game.run.shieldActive = 1;
    game.run.attackPressed = 1;
    game.run.damageFlash = 1;
    game.run.damageFlashFrame = 3;
    game.run.playerRow = 4003;
    game.run.rowProgress = 9;
    game.run.speed = 6;
    game.run.speedTick = 7;
    game.run.clockMinutes = 60;
    game.run.clockSeconds = 12;
    game.run.clockFrames = 40;
    game.run.darkSeconds = 30;
    game.run.viewDepth = 8;

    Frame();
    ASSERT_FALSE(fake.calls.empty());
    // The music must come before anything else the fake records, random draws included.
    EXPECT_EQ(fake.calls[0].op, "SndPlay");
    EXPECT_EQ(fake.calls[0].args, (std::vector<int>{kBgmCave, PlayLoop, kFromStart}));
    EXPECT_EQ(game.scene.entered, 1);
    EXPECT_EQ(game.run.hitPoints, 100);
    EXPECT_EQ(game.run.shields, 3);
    EXPECT_EQ(game.run.shieldFrame, 0);
    EXPECT_EQ(game.run.shieldActive, 0);
    EXPECT_EQ(game.run.attackPressed, 0);
    EXPECT_EQ(game.run.damageFlash, 0);
    EXPECT_EQ(game.run.damageFlashFrame, 0);
    EXPECT_EQ(game.run.playerRow, 0);
    EXPECT_EQ(game.run.rowProgress, 0);
    EXPECT_EQ(game.run.speed, 0);
    EXPECT_EQ(game.run.speedTick, 1) << "the frame's own tick after the reset";
    EXPECT_EQ(game.run.clockMinutes, 0);
    EXPECT_EQ(game.run.clockSeconds, 0);
    EXPECT_EQ(game.run.clockFrames, 0);
    EXPECT_EQ(game.run.darkSeconds, 0);
    EXPECT_EQ(game.run.viewDepth, 20);

    // Starts at 1 for the frame already run above. The limit of 100 makes a scene that never
    // changes fail the count instead of hanging the test.
    int frames = 1;
    while (game.scene.id == SceneId::Ready && frames < 100) {
        // In play, these keys would give up the run, add speed and raise a shield; the checks
        // after the loop show that none of this happened.
        Frame({kKeyTab, kKeyUp, kKeyX});  // keys are ignored while the picture shows
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(game.scene.id, SceneId::Playing);
    EXPECT_EQ(game.scene.inputEnabled, 1);
    EXPECT_EQ(game.scene.frame, 0);
    EXPECT_EQ(game.scene.entered, 1);
    int readyPictures = 0;
    for (const FakeCall& c : fake.CallsOf("GfxDrawImage")) {
        // Other pictures are drawn in these frames too, so the handle in the third argument picks
        // out the ready picture.
        if (c.args[2] == kImgReady) {
            EXPECT_EQ(c.args, (std::vector<int>{70, 190, kImgReady, 1}));
            ++readyPictures;
        }
    }
    EXPECT_EQ(readyPictures, 21);
    EXPECT_EQ(SoundCalls("SndPlay", kBgmCave), 1) << "the music starts once per run";
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 0);
    EXPECT_EQ(SoundCalls("SndPlay", kBgmShield), 0);
    EXPECT_EQ(game.run.speed, 0);
    EXPECT_EQ(game.run.clockFrames, 0) << "the clock stands during the ready picture";
    EXPECT_EQ(game.run.shields, 3);
}

TEST(Stage, TabGivesUpAndTheVeilThickensToBlack) {
    StartPlaying();
    game.run.shieldActive = 1;
    game.run.shieldFrame = 3;
    fake.playing[kBgmShield] = 1;
    Frame({kKeyTab});
    EXPECT_EQ(game.scene.id, SceneId::GameOver);
    EXPECT_EQ(game.run.hitPoints, 0);
    EXPECT_EQ(game.run.shieldActive, 0);
    EXPECT_EQ(game.run.shieldFrame, 3) << "left as it was until the next run";
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 1);

    // The frame in which Tab was pressed already counts as the first of the 21 game over frames.
    int frames = 1;
    while (game.scene.id == SceneId::GameOver && frames < 100) {
        // The counter stands at 20 just before the last frame, so clearing here leaves only that
        // frame's calls for the comparison below.
        if (game.scene.frame == 20) fake.Clear();  // keep the last frame's calls
        Frame({kKeyTab, kKeyUp});                  // ignored now: no second give-up, no speed
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
    // Back to 0 so that the next scene counts as not yet entered, unlike the change from Ready to
    // Playing, where it stays 1.
    EXPECT_EQ(game.scene.entered, 0);
    EXPECT_EQ(game.scene.frame, 0);
    EXPECT_EQ(game.scene.inputEnabled, 1);
    EXPECT_EQ(game.run.speed, 0);

    // The last frame ends with the veil at full, the picture, black over all, and the pause.
    const std::vector<std::string> tail = {"GfxSetBlendMode 1 255",
                                           "GfxDrawBox 0 0 640 480 1 1",
                                           "GfxSetBlendMode 0 255",
                                           "GfxSetBrightness 255 255 255",
                                           "GfxDrawImage 70 190 602 1",
                                           "GfxDrawBox 0 0 640 480 1 1",
                                           "SysWaitMs 50"};
    std::vector<std::string> got;
    for (const FakeCall& c : fake.calls) {
        // Random draws and music queries are not output, so they are left out and cannot break up
        // the expected sequence.
        if (c.op == "SysRandom" || c.op == "SndIsPlaying") continue;
        std::string s = c.op;
        for (int a : c.args) s += " " + std::to_string(a);
        got.push_back(s);
    }
    // Must stop the test if too few calls were made, because got.end() - tail.size() would
    // otherwise point before the start of the vector.
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(got.end() - tail.size(), got.end()), tail);
}

TEST(Stage, GameOverVeilAmountsRiseFrom55To255) {
    StartPlaying();
    Frame({kKeyTab});
    while (game.scene.id == SceneId::GameOver) Frame();
    std::vector<int> amounts;
    for (const FakeCall& c : fake.CallsOf("GfxSetBlendMode")) {
        // Mode 1 carries the veil's amount; the calls with mode 0 that set blending back are
        // skipped.
        if (c.args[0] == 1) amounts.push_back(c.args[1]);
    }
    std::vector<int> want;
    // 55 + 20 * 10 = 255, so there are 21 amounts, one for each game over frame, the Tab frame
    // included.
    for (int a = 55; a <= 255; a += 10) want.push_back(a);
    EXPECT_EQ(amounts, want);
    EXPECT_EQ(SoundCalls("SndPlay", kSndDamage), 1);
    // The pause belongs to the last frame alone, while the picture is drawn in all 21.
    EXPECT_EQ(fake.Count("SysWaitMs"), 1);
    int pictures = 0;
    for (const FakeCall& c : fake.CallsOf("GfxDrawImage")) pictures += c.args[2] == kImgGameOver;
    EXPECT_EQ(pictures, 21);
}

}  // namespace
