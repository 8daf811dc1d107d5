// app_test.cpp -- start-up, the frame loop and the asset catalogue, through the fake platform
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/assets.h"
#include "game/game_state.h"
#include "app/run_game.h"
#include "game/texts.h"
#include "fake_platform.h"
#include "platform/platform.h"

namespace {

// Index of the first call named `op` at or after `from`, or -1.
int Find(const std::string& op, int from = 0) {
    // `from` is used as an index straight away, so it must not be negative. A start at or past the
    // end of the log makes no pass and falls through to -1. The cast keeps the comparison between
    // signed numbers.
    for (int i = from; i < static_cast<int>(fake.calls.size()); ++i) {
        if (fake.calls[i].op == op) return i;
    }
    return -1;
}

// The tests call RunGame as a whole and then read what happened from the fake's call log and from
// the global `game`. The set-up lets the loop end before its first frame, so a test that needs
// frames has to raise framesBeforeClose or leave the window open itself.
class RunGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        // Loading the assets draws random numbers, and these tests script none. A constant 0
        // answers every draw and lies within any range from 0 to max.
        fake.randomSource = [](int) { return 0; };
        fake.framesBeforeClose = 0;
    }
};

TEST_F(RunGameTest, StartUpRunsInOrderAndAsksForTheWindowMode) {
    struct Case {
        int answer;
        int expectedWindowed;
    };
    // Of the three answers only 1 turns windowed mode off. An answer of -1 has to act like 0, so
    // testing the answer for non-zero would be wrong.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{-1, 1}}) {
        // The framework runs SetUp once per test, not once per pass. Without this call the log
        // would still begin with the first pass's calls, and the fixed indexes below would check
        // those again.
        SetUp();
        fake.questionAnswer = c.answer;
        EXPECT_EQ(RunGame(), 0);
        const std::vector<std::string> ops = fake.Ops();
        const std::vector<std::string> head(ops.begin(), ops.begin() + 7);
        // The argument checks below index the log by this order: call 2 is the question, call 3
        // the window mode, call 5 the drawing target. A call added ahead of them in the start-up
        // shifts all later indexes.
        EXPECT_EQ(head, (std::vector<std::string>{"SysSetTitle", "SysSetLogOutput", "SysQuestionBox",
                                                  "ChangeWindowMode", "SysInit", "GfxSetTarget", "GfxDrawText"}));
        EXPECT_EQ(fake.calls[0].text, Texts().windowTitle);
        EXPECT_EQ(fake.calls[1].args, std::vector<int>{0});
        const GameTexts& texts = Texts();
        // The fake joins the caption, the question and the two button texts with "|" into a single
        // string, so one comparison checks all four and their order.
        EXPECT_EQ(fake.calls[2].text, std::string(texts.questionCaption) + "|" + texts.question + "|" +
                                          texts.questionYes + "|" + texts.questionNo);
        EXPECT_EQ(fake.calls[3].args, std::vector<int>{c.expectedWindowed});
        EXPECT_EQ(fake.calls[5].args, std::vector<int>{-2});
        // The expected colours come from GfxMakeColor itself, so the check does not depend on how
        // a colour is packed into a number.
        EXPECT_EQ(game.colors.white, GfxMakeColor(255, 255, 255));
        EXPECT_EQ(game.colors.black, GfxMakeColor(0, 0, 0));
    }
}

TEST_F(RunGameTest, InstructionsAreShownBeforeTheAssetsLoad) {
    RunGame();
    const std::vector<FakeCall> texts = fake.CallsOf("GfxDrawText");
    // Five is the exact count because no frame runs here; a scene that drew text would raise it.
    // The assertion also stops the test before the loop could index a shorter list.
    ASSERT_EQ(texts.size(), 5u);
    const int x[5] = {96, 96, 96, 96, 240};
    const int y[5] = {160, 190, 220, 250, 444};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(texts[i].args, (std::vector<int>{x[i], y[i], game.colors.white}));
        EXPECT_EQ(texts[i].text, Texts().instructions[i]);
    }
    // With no frame run, the only flip is the one that shows the instructions. Were it missing,
    // Find would give -1 and the next comparison would fail.
    const int flip = Find("GfxFlip");
    EXPECT_GT(flip, Find("GfxDrawText"));
    EXPECT_GT(Find("GfxSetTransparentColor"), flip);  // LoadAssets comes after the flip
    EXPECT_EQ(fake.Count("SysWaitMs"), 0);
}

// The start-up, not the loading of the assets, starts the scene machine at the title, keys honoured.
TEST_F(RunGameTest, StartUpStartsTheScenesAtTheTitle) {
    // Each of the four fields gets a value other than the one expected afterwards, so a pass
    // proves that RunGame set them. As the set-up allows no frame, no scene can have changed them
    // in between; that is also why `entered` is still 0.
    game.scene = SceneState{SceneId::Credits, 9, 1, 0};
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
    EXPECT_EQ(game.scene.frame, 0);
    EXPECT_EQ(game.scene.entered, 0);
    EXPECT_EQ(game.scene.inputEnabled, 1);
}

// SysEnd belongs to a SysInit that succeeded. A refused window mode stops before SysInit and a
// failed SysInit stops before the drawing target is set, so neither path may call it.
TEST_F(RunGameTest, FailedStartUpEndsWithMinusOneAndNoShutdown) {
    fake.windowModeResult = -1;
    EXPECT_EQ(RunGame(), -1);
    EXPECT_EQ(fake.Count("SysInit"), 0);
    EXPECT_EQ(fake.Count("SysEnd"), 0);

    // The second half has to fail at SysInit alone. With the window mode still refused, all its
    // checks would pass without SysInit ever being reached.
    SetUp();
    fake.initResult = -1;
    EXPECT_EQ(RunGame(), -1);
    EXPECT_EQ(fake.Count("GfxSetTarget"), 0);
    EXPECT_EQ(fake.Count("SysEnd"), 0);
}

// Once the start-up has succeeded, each way out of the loop counts as a normal end: the result is
// 0 even when clearing or reading the keys fails, and SysEnd is called once, as the very last
// call.
TEST_F(RunGameTest, LoopEndsNormallyOnEveryStopCondition) {
    struct Case {
        const char* name;
        // A count of -1 leaves the window open, so in those rows the failing call or the held key
        // has to end the loop; if it did not, the test would not return.
        int closeAfter;  // framesBeforeClose
        int clear;
        int readKeys;
        int key;
        int framesDrawn;  // GfxFlip calls after the instructions
    };
    const Case cases[] = {
        {"window closed after 3 frames", 3, 0, 0, 0, 3},
        {"clear fails", -1, -1, 0, 0, 0},
        {"key read fails", -1, 0, -1, 0, 0},
        {"Esc held", -1, 0, 0, kKeyEsc, 0},
        {"F12 held", -1, 0, 0, kKeyF12, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        fake.framesBeforeClose = c.closeAfter;
        fake.clearResult = c.clear;
        fake.readKeysResult = c.readKeys;
        if (c.key) fake.keys[c.key] = 1;
        EXPECT_EQ(RunGame(), 0) << c.name;
        // The 1 is the flip of the instructions. The window closed after 3 frames therefore gives
        // 4 flips, while the other rows give 1, because they stop before their first frame is
        // shown.
        EXPECT_EQ(fake.Count("GfxFlip"), 1 + c.framesDrawn) << c.name;
        EXPECT_EQ(fake.calls.back().op, "SysEnd") << c.name;
        EXPECT_EQ(fake.Count("SysEnd"), 1) << c.name;
    }
}

TEST_F(RunGameTest, QuitKeyActsBeforeTheSceneRuns) {
    fake.framesBeforeClose = -1;
    fake.keys[kKeyEsc] = 1;
    RunGame();
    // The assertion that follows guards the index: if the keys were never read, `read` would be -1
    // and the next line would look at call 0 instead.
    const int read = Find("InpReadKeys");
    ASSERT_GE(read, 0);
    EXPECT_EQ(fake.calls[read + 1].op, "SysEnd");  // the prologue drew nothing
    EXPECT_EQ(game.scene.entered, 0);
}

TEST_F(RunGameTest, FrameOrderKeyCopyAndPacing) {
    fake.framesBeforeClose = 2;
    // Each PressKeys call supplies one frame, in order: Z is down only in the first and Up only in
    // the second. That lets the prevKeys checks tell the last frame's keys from the first's.
    fake.PressKeys({kKeyZ});
    fake.PressKeys({kKeyUp});
    // A step above 0 lets time pass inside a frame. With a clock that stood still, a wait counted
    // from the stamp and one counted from the moment of waiting would look the same.
    fake.clockStep = 5;
    RunGame();
    // The first ProcessMessage marks the top of the loop. The two calls right after it must be the
    // clear and the key read, with nothing in between.
    const int first = Find("ProcessMessage");
    EXPECT_EQ(fake.calls[first + 1].op, "GfxClear");
    EXPECT_EQ(fake.calls[first + 2].op, "InpReadKeys");
    // After the last frame prevKeys holds that frame's keys.
    EXPECT_EQ(game.input.prevKeys[kKeyUp], 1);
    // Z has to be gone again: the copy replaces the previous keys and does not add to them.
    EXPECT_EQ(game.input.prevKeys[kKeyZ], 0);
    // Each frame stamps the clock before its flip and waits 17 ms from the stamp, so the
    // second frame's stamp is the first frame's deadline: the frames keep pace.
    const std::vector<std::string> ops = fake.Ops();
    // The search starts at the loop's first call to pass over the flip of the instructions, which
    // is not followed by a wait of this kind.
    const int flip = Find("GfxFlip", first);
    ASSERT_GE(flip, 0);
    EXPECT_EQ(ops[flip + 1], "SysWaitSince");
    const std::vector<FakeCall> waits = fake.CallsOf("SysWaitSince");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].args, (std::vector<int>{0, 17}));
    EXPECT_EQ(waits[1].args, (std::vector<int>{17, 17}));
    // The second stamp, 17, plus 17 ms gives 34. The time spent within the frames is absorbed by
    // the waits and not added to them.
    EXPECT_EQ(fake.clockMs, 34);
}

// Below full speed only the wait grows: 17 ms x 100 / speed to the nearest millisecond.
TEST_F(RunGameTest, GameSpeedLengthensOnlyTheWaitBetweenFrames) {
    struct Case {
        int speed;
        int ms;
    };
    // At 90 the period is 1700 / 90 = 18.9, so 19; at 70 it is 24.3, so 24. The last three speeds
    // fall back to 17 and are not calculated: 45 would give 38 and 120 would give 14, and 0 would
    // divide by zero.
    for (const Case& c : {Case{100, 17}, Case{90, 19}, Case{80, 21}, Case{70, 24}, Case{60, 28}, Case{50, 34},
                          Case{0, 17}, Case{45, 17}, Case{120, 17}}) {
        EXPECT_EQ(FramePeriodMs(c.speed), c.ms) << c.speed;
    }
    fake.framesBeforeClose = 2;
    fake.clockStep = 5;
    // The speed is set before RunGame, so it also has to survive the start-up for both waits to
    // come out at 34 ms.
    game.program.settings.gameSpeed = 50;
    RunGame();
    const std::vector<FakeCall> waits = fake.CallsOf("SysWaitSince");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].args, (std::vector<int>{0, 34}));
    EXPECT_EQ(waits[1].args, (std::vector<int>{34, 34}));
}

// Going faster as a toggle: the platform holds the faster key only while a run is played, and is
// told once as a run starts and once as it ends; held as pressed, it is never told.
TEST(DispatcherTest, FasterToggleHoldsOnlyInARun) {
    struct Case {
        Flag toggle;
        std::vector<int> told;
    };
    for (const Case& c : {Case{1, {1, 0}}, Case{0, {}}}) {
        FakeReset();
        ResetGameState();
        fake.randomSource = [](int) { return 0; };
        game.program.settings.fasterToggle = c.toggle;
        // The second Playing frame checks that the platform is not told again while the run goes
        // on. With the toggle on, the 1 belongs to the step from Settings to Playing and the 0 to
        // the step from Playing to Records.
        for (SceneId id : {SceneId::Settings, SceneId::Playing, SceneId::Playing, SceneId::Records}) {
            // The scene, its `entered` flag and the hit points are set again before each step, so
            // whatever the previous step did to them cannot change which scene runs next.
            game.scene.id = id;
            game.scene.entered = 1;
            game.run.hitPoints = kMaxHitPoints;
            ASSERT_EQ(StepFrame(), 0);
        }
        std::vector<int> told;
        for (const FakeCall& call : fake.CallsOf("InpSetFasterToggle")) told.push_back(call.args.at(0));
        EXPECT_EQ(told, c.told) << int(c.toggle);
    }
}

// The frame in which a screen opens or closes, stepped as the frame loop steps it.
TEST(DispatcherTest, AHandOverRunsTheNextSceneThatFrameAndNoMore) {
    // The ticker is recognised by its y alone, the second argument of GfxDrawText. Other text
    // drawn at 440 in these frames would be taken for it.
    enum { kTickerY = 440 };
    struct Case {
        const char* what;
        SceneId from;
        Flag leaving;  // the screen was left (X) the frame before
        int key;       // newly pressed this frame, 0 none
        SceneId after;
        // This tells whether the scene handed to has already run in this frame. F1 on the title
        // runs the settings at once, giving 1 and a drawn heading; a scene that still has to wait
        // for the next frame has 0.
        Flag afterEntered;
        const char* heading;  // the screen heading drawn this frame, nullptr none
        bool titleDrawn;      // the title's ticker drawn this frame
    };
    const GameTexts& t = Texts();
    const Case cases[] = {
        // clang-format off
        {"F1 on the title opens the settings", SceneId::Prologue, 0, kKeyF1, SceneId::Settings, 1, t.settingsTitle, false},
        {"F2 on the title opens the records", SceneId::Prologue, 0, kKeyF2, SceneId::Records, 1, t.recordsTitle, false},
        {"the settings left", SceneId::Settings, 1, 0, SceneId::Prologue, 1, nullptr, true},
        {"the records left", SceneId::Records, 1, 0, SceneId::Prologue, 1, nullptr, true},
        // The title, handed the frame, hands it on at once: the settings wait for the next frame,
        // and this one shows nothing (the dispatcher runs no third scene in a frame).
        {"the settings left and F1 at once", SceneId::Settings, 1, kKeyF1, SceneId::Settings, 0, nullptr, false},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReset();
        game.scene.id = c.from;
        game.scene.entered = 1;
        game.scene.inputEnabled = 1;
        // Both screens get the flag, so one table serves for either; `from` decides which of them
        // is stepped.
        game.screens.settings.leaving = c.leaving;
        game.screens.records.leaving = c.leaving;
        game.screens.records.titleEntered = 1;
        // Only `keys` is set and `prevKeys` is left alone, which is what makes the key newly
        // pressed and not held.
        if (c.key != 0) game.input.keys[c.key] = 1;
        ASSERT_EQ(StepFrame(), 0);
        EXPECT_EQ(game.scene.id, c.after);
        EXPECT_EQ(game.scene.entered, c.afterEntered);
        bool heading = false, ticker = false;
        for (const FakeCall& call : fake.CallsOf("GfxDrawText")) {
            // The null test has to come first, because comparing a std::string with a null pointer
            // is undefined. The |= keeps an earlier match when later texts differ.
            heading |= c.heading != nullptr && call.text == c.heading;
            ticker |= call.args.at(1) == kTickerY;
        }
        EXPECT_EQ(heading, c.heading != nullptr);
        EXPECT_EQ(ticker, c.titleDrawn);
        if (c.titleDrawn) {
            // A second brightness call would mean that the screen just left had drawn its backdrop
            // in the same frame as the title.
            EXPECT_EQ(fake.Count("GfxSetBrightness"), 1) << "the title's picture alone, not a screen's backdrop";
        }
    }
}

TEST(DispatcherTest, EscEndsTheGameButOnTheScreensWhoseEscGoesBack) {
    const struct {
        SceneId scene;
        int result;
    } cases[] = {
        // clang-format off
        {SceneId::Prologue, -1}, {SceneId::Ready, -1},    {SceneId::Playing, -1},  {SceneId::GameOver, -1},
        {SceneId::Escape, -1},   {SceneId::Ending, -1},   {SceneId::Credits, -1},  {SceneId::Settings, 0},
        {SceneId::Records, 0},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scene));
        FakeReset();
        game.scene.id = c.scene;
        game.scene.entered = 1;
        game.input.keys[kKeyEsc] = 1;
        EXPECT_EQ(StepFrame(), c.result);
        // The comparison works both ways: a result of -1 requires an empty log, and a result of 0
        // requires that the scene did make calls.
        EXPECT_EQ(fake.calls.empty(), c.result == -1) << "the game ends before the scene runs";
        game.input.keys[kKeyF12] = 1;
        EXPECT_EQ(StepFrame(), -1) << "F12 ends it everywhere";
    }
}

// An id that no scene answers to gives 0, the result that keeps the game running, and not the -1
// that ends it.
TEST(UpdateSceneTest, UnknownSceneIdDoesNothing) {
    FakeReset();
    game.scene.id = static_cast<SceneId>(99);
    EXPECT_EQ(UpdateScene(), 0);
    EXPECT_TRUE(fake.calls.empty());
}

class LoadAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        drawn = 0;
        // Draw n gives n % 6, since 7 leaves 1 when divided by 6: 0, 1, 2 up to 5, then 0 again.
        // All six walls come up in a known order. The function holds `this`, so it must not be
        // called once the fixture is gone.
        fake.randomSource = [this](int max) {
            // The upper bound is included in the draw, so 5 covers the indexes 0 to 5 of the six
            // wall pictures.
            EXPECT_EQ(max, 5);
            return (drawn++ * 7) % 6;
        };
    }
    int drawn = 0;
};

TEST_F(LoadAssetsTest, LoadsEverythingInOrderAndLeavesTheScenesAlone) {
    game.scene.id = SceneId::Credits;
    game.scene.frame = 9;
    LoadAssets();
    EXPECT_EQ(game.scene.id, SceneId::Credits);
    EXPECT_EQ(game.scene.frame, 9);

    ASSERT_EQ(fake.calls[0].op, "GfxSetTransparentColor");
    EXPECT_EQ(fake.calls[0].args, (std::vector<int>{0, 0, 0}));

    struct Load {
        const char* op;
        const char* path;
        std::vector<int> args;
    };
    // The picture count comes first, then the grid and the cell size: 4 = 4 x 1 cells of 32 by 32,
    // as the map has 6 = 2 x 3 cells of 320 by 240.
    const std::vector<int> sheet = {4, 4, 1, 32, 32, 0};
    const std::vector<int> sound = {3, -1};
    const Load expected[] = {
        {"SndLoad", "./snd/shot.wav", sound},
        {"SndLoad", "./snd/dmg.wav", sound},
        {"SndLoad", "./snd/item.wav", sound},
        {"SndLoad", "./snd/hologhost.mp3", sound},
        {"SndLoad", "./snd/heisa2.mp3", sound},
        {"SndLoad", "./snd/kaihou.mp3", sound},
        {"SndLoad", "./snd/starlight.mp3", sound},
        {"GfxLoadImage", "./img/haroka.png", {0}},
        {"GfxLoadImage", "./img/gameover.bmp", {0}},
        {"GfxLoadImage", "./img/ready.bmp", {0}},
        {"GfxLoadImage", "./img/gameend.png", {0}},
        {"GfxLoadImage", "./img/bestend.png", {0}},
        {"GfxLoadImageGrid", "./img/map.bmp", {6, 2, 3, 320, 240, 0}},
        {"GfxLoadImage", "./img/hikari.bmp", {0}},
        {"GfxLoadImageGrid", "./img/dentis2.bmp", sheet},
        {"GfxLoadImageGrid", "./img/hatis.bmp", sheet},
        {"GfxLoadImageGrid", "./img/kinokos.bmp", sheet},
        {"GfxLoadImageGrid", "./img/slimes.bmp", sheet},
        {"GfxLoadImageGrid", "./img/spiders.bmp", sheet},
        {"GfxLoadImageGrid", "./img/bats.bmp", sheet},
        {"GfxLoadImageGrid", "./img/snakes.bmp", sheet},
        {"GfxLoadImageGrid", "./img/fires.bmp", sheet},
        {"GfxLoadImageGrid", "./img/skulls.bmp", sheet},
        {"GfxLoadImageGrid", "./img/dentis.bmp", sheet},
        {"GfxLoadImageGrid", "./img/stars.bmp", sheet},
        {"GfxLoadImageGrid", "./img/bombs.bmp", sheet},
    };
    const int loads = sizeof expected / sizeof expected[0];
    for (int i = 0; i < loads; ++i) {
        // Call 0 sets the transparent colour, so load i is call 1 + i. The 26 loads must follow
        // one another without a gap, which puts the random draws for the walls after them.
        const FakeCall& call = fake.calls[1 + i];
        EXPECT_EQ(call.op, expected[i].op) << i;
        EXPECT_EQ(call.text, expected[i].path) << i;
        EXPECT_EQ(call.args, expected[i].args) << expected[i].path;
    }
    EXPECT_EQ(fake.loadedPaths["./snd/shot.wav"], game.assets.sndShot);
    EXPECT_EQ(fake.loadedPaths["./snd/starlight.mp3"], game.assets.bgmShield);
    EXPECT_EQ(fake.loadedPaths["./img/haroka.png"], game.assets.imgTitle);
    // For a grid the fake keeps the handle of the first cell under the path, hence the comparisons
    // with element 0.
    EXPECT_EQ(fake.loadedPaths["./img/map.bmp"], game.assets.imgWall[0]);
    EXPECT_EQ(fake.loadedPaths["./img/skulls.bmp"], game.assets.imgKind[KindIndex(ObjectKind::Skull)][0]);
    EXPECT_EQ(fake.loadedPaths["./img/bombs.bmp"], game.assets.imgBlast[0]);
    // The exit row uses up a draw as well, although it ends up with the light and not a wall.
    EXPECT_EQ(fake.Count("SysRandom"), kWallRows);
}

TEST_F(LoadAssetsTest, EveryRowGetsAWallAndTheExitGetsTheLight) {
    LoadAssets();
    for (int r = 0; r < kWallRows; ++r) {
        if (r == kExitRow) continue;
        // Row r gets draw r: row 8 gives 56 % 6 = 2, the third wall. If the exit row made no draw,
        // the rows behind it would all be one off.
        ASSERT_EQ(game.cave.rowWall[r], game.assets.imgWall[(r * 7) % 6]) << "row " << r;
    }
    EXPECT_EQ(game.cave.rowWall[kExitRow], game.assets.imgLight);
    // The comparison above would also hold if the light had failed to load and both handles were
    // -1, so the handle is checked by itself.
    EXPECT_GT(game.assets.imgLight, 0);
}

TEST_F(LoadAssetsTest, MissingFilesLeaveInvalidHandlesAndStartUpGoesOn) {
    fake.failPaths = {"./img/map.bmp", "./img/hikari.bmp", "./snd/starlight.mp3", "./img/stars.bmp"};
    LoadAssets();
    EXPECT_EQ(game.assets.bgmShield, -1);
    EXPECT_EQ(game.assets.imgLight, -1);
    // A failed grid leaves its handles at 0, while a failed single image or sound gives -1. Code
    // that tests for a missing picture has to allow for both.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game.assets.imgShield[i], 0);
    for (int r = 0; r < kWallRows; ++r) {
        // The rows copy whatever handle they are given: 0 from the failed map, and -1 at the exit
        // from the failed light.
        ASSERT_EQ(game.cave.rowWall[r], r == kExitRow ? -1 : 0) << "row " << r;
    }
    EXPECT_GT(game.assets.imgBlast[3], 0);  // later loads still happen
}

TEST(GameStateTest, ProgramStartValues) {
    // `game` is global and shared by all tests in the program, so it is reset first to keep
    // earlier tests from showing through.
    ResetGameState();
    EXPECT_EQ(game.narration.prologueX, 690);
    EXPECT_EQ(game.narration.escapeX, 690);
    EXPECT_EQ(game.narration.endingX, 690);
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
    EXPECT_EQ(game.scene.frame, 0);
    // The run holds a new run's values until the first run starts.
    EXPECT_EQ(game.run.viewDepth, kFullViewDepth);
    EXPECT_EQ(game.run.hitPoints, kMaxHitPoints);
    EXPECT_EQ(game.run.shields, kMaxShields);
    EXPECT_EQ(game.run.shieldActive, 0);
    // The sizes are written as plain numbers and not as the constants, so a change to either table
    // shows up here. Rows run from 0 to 4019.
    EXPECT_EQ(sizeof game.cave.rowWall / sizeof game.cave.rowWall[0], 4020u);
    EXPECT_EQ(sizeof game.run.caveObjects / sizeof game.run.caveObjects[0], 200u);
}

}  // namespace
