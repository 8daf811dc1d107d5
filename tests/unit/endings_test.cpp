// endings_test.cpp -- the ending tickers and the credits: entry work, the Z gate, lines, layout
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/texts.h"
#include "fake_platform.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

// The ids are arbitrary but distinct, so an id found among a recorded call's arguments tells which
// picture or sound the scene used.
enum {
    kBestPicture = 20,
    kShieldIcon = 21,
    kDamage = 30,
    kEscapeMusic = 31,
    kCaveMusic = 32,
    kShieldMusic = 33,
};
const int kWhite = 0xFFFFFF;
const int kBlack = 0x000000;

// The game as the escape scene hands it over: escape music still playing, Z held from it.
class EndingsTest : public ::testing::Test {
protected:
    // Also called inside the tests' loops to start a case afresh: entry work depends on
    // scene.entered, so a second case in the same test would skip it if the flag stayed 1.
    void SetUp() override {
        FakeReset();
        game.colors.white = kWhite;
        game.colors.black = kBlack;
        game.assets.imgBestEnd = kBestPicture;
        game.assets.imgShield[0] = kShieldIcon;
        game.assets.sndDamage = kDamage;
        game.assets.bgmEscape = kEscapeMusic;
        game.assets.bgmCave = kCaveMusic;
        game.assets.bgmShield = kShieldMusic;
        for (int sound : {kDamage, kEscapeMusic, kCaveMusic, kShieldMusic}) fake.playing[sound] = 0;
        fake.playing[kEscapeMusic] = 1;
        // A fixed answer keeps the random lines the same from run to run; a request for 480 yields
        // 240.
        fake.randomSource = [](int max) { return max / 2; };
        game.scene.entered = 0;
        game.scene.frame = 0;
        game.scene.inputEnabled = 0;
        game.input.keys[kKeyZ] = 1;
        // Down in both arrays means held, not newly pressed. With prevKeys at 0 the first frame
        // with Z down would count as a press.
        game.input.prevKeys[kKeyZ] = 1;
    }
};

typedef SceneStep (*SceneUpdate)();

// One frame as the main loop runs it; returns the update's result as the dispatcher gives it
// (-1 to end, 0 to go on). The calls of that frame
// alone are left in fake.calls.
int Frame(SceneUpdate update, bool zDown) {
    fake.Clear();
    game.input.keys[kKeyZ] = zDown ? 1 : 0;
    const int result = update() == SceneStep::End ? -1 : 0;
    // Must come after the update, which tells a new press by the two arrays differing. Copied
    // earlier, they would be equal and hide the press; not copied at all, a held key would look
    // new in frame after frame.
    std::memcpy(game.input.prevKeys, game.input.keys, sizeof game.input.prevKeys);
    return result;
}

// Keeps the sound calls of the last frame in their order. rfind with position 0 is a "starts with"
// test, and SysWaitMs is let through because the pause after stopping the music is part of the
// sequence under test.
std::vector<std::string> SoundOps() {
    std::vector<std::string> ops;
    for (const FakeCall& c : fake.calls) {
        if (c.op.rfind("Snd", 0) == 0 || c.op == "SysWaitMs") ops.push_back(c.op);
    }
    return ops;
}

TEST_F(EndingsTest, EndingEntryTellsTheEndingTheShieldsChose) {
    const char* const tags[3] = {"-- BAD END --", "-- NORMAL END --", "-- GOOD END --"};
    for (int shields = 0; shields < 3; ++shields) {
        SCOPED_TRACE(shields);
        SetUp();
        game.run.shields = shields;
        ASSERT_EQ(Frame(UpdateEnding, true), 0);
        const std::string expected =
            std::string(Texts().endings[shields][0]) + Texts().endings[shields][1] + Texts().endings[shields][2];
        EXPECT_EQ(std::string(game.narration.endingText), expected);
        // Compares the tail of the text, as long as the tag, so a changed wording before the tag
        // still passes while a swapped ending does not.
        EXPECT_EQ(expected.substr(expected.size() - std::strlen(tags[shields])), tags[shields]);
        // Three queries and one stop: the cave and shield pieces are silent, and the escape music,
        // asked about last, is the one found playing.
        ASSERT_EQ(SoundOps(), (std::vector<std::string>{"SndIsPlaying", "SndIsPlaying", "SndIsPlaying", "SndStop",
                                                        "SysWaitMs", "SndPlay"}));
        EXPECT_EQ(fake.CallsOf("SndStop")[0].args, (std::vector<int>{kEscapeMusic}));
        EXPECT_EQ(fake.CallsOf("SysWaitMs")[0].args, (std::vector<int>{50}));
        EXPECT_EQ(fake.CallsOf("SndPlay")[0].args, (std::vector<int>{kDamage, PlayOnce, 1}));
        EXPECT_EQ(game.scene.entered, 1);
        EXPECT_EQ(game.scene.inputEnabled, 0);
        // The entry frame itself counts, so the counter already stands at 1 after it.
        EXPECT_EQ(game.scene.frame, 1);
    }
}

TEST_F(EndingsTest, CreditsEntryOnlySilencesTheMusic) {
    fake.playing[kCaveMusic] = 1;  // every piece still sounding is stopped, in this order
    fake.playing[kShieldMusic] = 1;
    game.run.shields = 3;
    ASSERT_EQ(Frame(UpdateCredits, false), 0);
    // With all three pieces sounding, each query is followed by its own stop. The wait comes last
    // with no SndPlay after it, which is where the credits differ from the endings.
    ASSERT_EQ(SoundOps(), (std::vector<std::string>{"SndIsPlaying", "SndStop", "SndIsPlaying", "SndStop",
                                                    "SndIsPlaying", "SndStop", "SysWaitMs"}));
    std::vector<int> stopped;
    for (const FakeCall& c : fake.CallsOf("SndStop")) stopped.push_back(c.args[0]);
    EXPECT_EQ(stopped, (std::vector<int>{kCaveMusic, kShieldMusic, kEscapeMusic}));
    Frame(UpdateCredits, false);
    EXPECT_EQ(SoundOps(), std::vector<std::string>{});  // entry work runs once
}

TEST_F(EndingsTest, ZEndsTheProgramOnlyFromFrame22) {
    const SceneUpdate scenes[] = {UpdateEnding, UpdateCredits};
    for (SceneUpdate scene : scenes) {
        const char* name = scene == UpdateEnding ? "ending" : "credits";
        // Frames 21 and 22 sit on either side of the gate; 1 and 2 cover the entry frame and the
        // one after it, and 40 a press long after the gate has opened.
        for (int pressFrame : {1, 2, 21, 22, 40}) {
            SCOPED_TRACE(::testing::Message() << name << ", press in frame " << pressFrame);
            SetUp();
            game.run.shields = scene == UpdateEnding ? 1 : 3;
            // SetUp leaves Z held, which would turn a press in frame 1 into no press at all;
            // cleared here, so that it is the gate that turns it down.
            game.input.prevKeys[kKeyZ] = 0;
            // Going on to frame 45 shows that a press made too early is dropped, not remembered
            // until the gate opens.
            for (int k = 1; k <= 45; ++k) {
                const bool press = k == pressFrame;
                const int result = Frame(scene, press);
                if (press && pressFrame >= 22) {
                    EXPECT_EQ(result, -1);
                    EXPECT_EQ(fake.Count("GfxDrawText"), 0);  // nothing drawn in that frame
                    EXPECT_EQ(fake.Count("GfxDrawBox"), 0);
                    break;
                }
                ASSERT_EQ(result, 0) << "frame " << k;
                // The counter stops at 21 and doubles as the gate: frame 21 begins with it at 20
                // and ignores Z, frame 22 begins with it at 21 and accepts.
                ASSERT_EQ(game.scene.frame, k < 21 ? k : 21) << "frame " << k;
            }
        }
        SCOPED_TRACE(::testing::Message() << name << ", Z held from the escape scene");
        SetUp();
        game.run.shields = scene == UpdateEnding ? 1 : 3;
        // The gate is open from frame 22 on, yet Z was never up, so no new press arises and the
        // scene stays.
        for (int k = 1; k <= 30; ++k) ASSERT_EQ(Frame(scene, true), 0) << "frame " << k;
    }
}

TEST_F(EndingsTest, LinesCrossEveryFourthTickerStepAndEveryFrameAtRest) {
    game.run.shields = 0;
    int nextY = 0;
    // Captured by reference, so the value set before each frame is what the scene draws in that
    // frame.
    fake.randomSource = [&nextY](int) { return nextY; };
    // The ticker reaches -3000 in frame 3691 (691 - 3691), which leaves nine more frames to watch
    // it at rest.
    for (int k = 1; k <= 3700; ++k) {
        // Stays within 0 to 480, the range asked for. Since 481 is 13 * 37, it runs through 13
        // different heights and then repeats, so neighbouring frames never share one.
        nextY = (k * 37) % 481;
        ASSERT_EQ(Frame(UpdateEnding, false), 0);
        // These are the frames whose ticker x is a multiple of 4: 688 in frame 3, 684 in frame 7.
        // The resting place, -3000, is one as well, so once there a line is due in every frame.
        const bool lineExpected = k >= 3691 || k % 4 == 3;  // frames 3, 7, 11 ...
        const auto lines = fake.CallsOf("GfxDrawLine");
        ASSERT_EQ(lines.size(), lineExpected ? 1u : 0u) << "frame " << k;
        const auto draws = fake.CallsOf("GfxDrawText");
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].args, (std::vector<int>{k <= 3691 ? 691 - k : -3000, 440, kWhite}));
        if (lineExpected) {
            ASSERT_EQ(fake.CallsOf("SysRandom")[0].args, (std::vector<int>{480, nextY}));
            ASSERT_EQ(lines[0].args, (std::vector<int>{0, nextY, 640, nextY, kWhite, 1}));
        }
        // Frame 1 also holds the sound calls of the entry work, so the exact list is compared from
        // frame 2. The random number is asked for just when a line is due, and the text comes
        // last, over the line.
        if (k > 1) {
            const std::vector<std::string> plain = {"GfxDrawBox", "GfxDrawText"};
            const std::vector<std::string> crossed = {"GfxDrawBox", "SysRandom", "GfxDrawLine", "GfxDrawText"};
            ASSERT_EQ(fake.Ops(), lineExpected ? crossed : plain) << "frame " << k;
        }
        ASSERT_EQ(fake.CallsOf("GfxDrawBox")[0].args, (std::vector<int>{0, 0, 640, 480, kBlack, 1}));
    }
    EXPECT_EQ(game.narration.endingX, -3000);
}

TEST_F(EndingsTest, CreditsShowTheResultsInBlack) {
    game.run.shields = 3;
    // Chosen to show the padding: 3 seconds must appear as 03 and 57 hit points as 057.
    game.run.clockMinutes = 12;
    game.run.clockSeconds = 3;
    game.run.hitPoints = 57;
    Frame(UpdateCredits, false);
    // The first frame did the entry work; clearing its calls leaves the second frame's drawing
    // alone to compare.
    fake.Clear();
    ASSERT_EQ(UpdateCredits(), SceneStep::Stay);
    struct Expected {
        const char* op;
        std::vector<int> args;
        std::string text;
    } expected[] = {
        {"GfxDrawImageStretched", {0, 0, 640, 480, kBestPicture, 1}, ""},
        {"GfxDrawText", {384, 32, kBlack}, "THANK YOU FOR YOUR "},
        {"GfxDrawText", {384, 64, kBlack}, "      EXCELLENT PLAYING!!"},
        {"GfxDrawImage", {512, 124, kShieldIcon, 1}, ""},
        {"GfxDrawText", {548, 140, kBlack}, "\xC3\x97 3"},
        {"GfxDrawText", {512, 180, kBlack}, "TIME 12:03"},
        {"GfxDrawText", {512, 220, kBlack}, "  HP 057"},
    };
    // Has to be fatal: the loop below indexes expected by the number of calls made and would run
    // past its end if there were more.
    ASSERT_EQ(fake.calls.size(), std::size(expected));
    for (std::size_t i = 0; i < fake.calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fake.calls[i].op, expected[i].op);
        EXPECT_EQ(fake.calls[i].args, expected[i].args);
        EXPECT_EQ(fake.calls[i].text, expected[i].text);
    }
}

}  // namespace
