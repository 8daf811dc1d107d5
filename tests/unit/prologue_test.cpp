// prologue_test.cpp -- the title scene: entry work, the Z edge, the twenty-step fade, the ticker
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/game_state.h"
#include "game/texts.h"
#include "fake_platform.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

enum { kTitle = 20, kPrologueMusic = 30, kCaveMusic = 31, kShieldMusic = 32 };
const int kWhite = 0xFFFFFF;
const int kBlack = 0x000000;

// The game as start-up leaves it: in the prologue, keys honoured, nothing playing.
class PrologueTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        game.colors.white = kWhite;
        game.colors.black = kBlack;
        game.assets.imgTitle = kTitle;
        game.assets.bgmPrologue = kPrologueMusic;
        game.assets.bgmCave = kCaveMusic;
        game.assets.bgmShield = kShieldMusic;
        for (int sound : {kPrologueMusic, kCaveMusic, kShieldMusic}) fake.playing[sound] = 0;
        game.scene.id = SceneId::Prologue;
        game.scene.inputEnabled = 1;
    }
};

// One frame as the main loop runs it: keys in, update, keys copied to the previous state.
// The calls of that frame alone are left in fake.calls.
void Frame(bool zDown) {
    fake.Clear();
    game.input.keys[kKeyZ] = zDown ? 1 : 0;
    EXPECT_EQ(UpdatePrologue(), SceneStep::Stay);
    std::memcpy(game.input.prevKeys, game.input.keys, sizeof game.input.prevKeys);
}

std::string Joined(const char* const* sentences) {
    return std::string(sentences[0]) + sentences[1] + sentences[2];
}

// Brightness of the frame just run, or -1 when it set none.
int Brightness() {
    const auto calls = fake.CallsOf("GfxSetBrightness");
    return calls.empty() ? -1 : calls.front().args[0];
}

TEST_F(PrologueTest, EntryStopsOnlyPlayingMusicAndStartsTheTicker) {
    struct Case {
        int cavePlaying, shieldPlaying;
        std::vector<std::string> ops;
    } cases[] = {
        {0, 0, {"SndIsPlaying", "SndIsPlaying", "SndPlay"}},
        {1, 0, {"SndIsPlaying", "SndStop", "SndIsPlaying", "SndPlay"}},
        {0, 1, {"SndIsPlaying", "SndIsPlaying", "SndStop", "SndPlay"}},
        {1, 1, {"SndIsPlaying", "SndStop", "SndIsPlaying", "SndStop", "SndPlay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cave " << c.cavePlaying << " shield " << c.shieldPlaying);
        SetUp();
        fake.playing[kCaveMusic] = c.cavePlaying;
        fake.playing[kShieldMusic] = c.shieldPlaying;
        game.narration.prologueX = -1234;
        std::strcpy(game.narration.prologueText, "left over");
        Frame(false);

        std::vector<std::string> soundOps;
        for (const std::string& op : fake.Ops()) {
            if (op.rfind("Snd", 0) == 0) soundOps.push_back(op);
        }
        ASSERT_EQ(soundOps, c.ops);
        for (const FakeCall& stop : fake.CallsOf("SndStop")) EXPECT_NE(stop.args[0], kPrologueMusic);
        ASSERT_EQ(fake.Count("SndPlay"), 1);
        EXPECT_EQ(fake.CallsOf("SndPlay")[0].args, (std::vector<int>{kPrologueMusic, PlayLoop, 1}));
        EXPECT_EQ(fake.playing[kCaveMusic], 0);
        EXPECT_EQ(fake.playing[kShieldMusic], 0);
        EXPECT_EQ(game.scene.entered, 1);
        EXPECT_EQ(std::string(game.narration.prologueText), Joined(Texts().prologue));
        ASSERT_EQ(fake.Count("GfxDrawText"), 1);
        EXPECT_EQ(fake.CallsOf("GfxDrawText")[0].args, (std::vector<int>{690, 440, kWhite}));
        EXPECT_EQ(game.narration.prologueX, 689);
    }
}

TEST_F(PrologueTest, OnlyAFreshZPressStartsTheFade) {
    // Z held since before the scene: nothing happens while it stays down.
    game.input.prevKeys[kKeyZ] = 1;
    for (int i = 0; i < 5; ++i) Frame(true);
    EXPECT_EQ(game.scene.frame, 0);
    EXPECT_EQ(game.scene.inputEnabled, 1);
    EXPECT_EQ(Brightness(), 255);
    // Released, then pressed again: the press is the first fade frame.
    Frame(false);
    EXPECT_EQ(game.scene.frame, 0);
    Frame(true);
    EXPECT_EQ(game.scene.frame, 1);
    EXPECT_EQ(game.scene.inputEnabled, 0);
    EXPECT_EQ(Brightness(), 245);
}

TEST_F(PrologueTest, ZInTheFirstFrameFadesFromThatFrame) {
    Frame(true);
    EXPECT_EQ(fake.Count("SndPlay"), 1);  // the entry work ran in the same frame
    EXPECT_EQ(game.scene.frame, 1);
    EXPECT_EQ(Brightness(), 245);
}

TEST_F(PrologueTest, TwentyFadeFramesThenOneBlackFrameHandOver) {
    Frame(false);
    // Presses during the fade (every other frame) change nothing.
    for (int k = 1; k <= 20; ++k) {
        Frame(k % 2 == 1);
        SCOPED_TRACE(k);
        ASSERT_EQ(fake.Ops(), (std::vector<std::string>{"GfxSetBrightness", "GfxDrawImageStretched", "GfxDrawText"}));
        EXPECT_EQ(fake.calls[0].args, (std::vector<int>{255 - 10 * k, 255 - 10 * k, 255 - 10 * k}));
        EXPECT_EQ(fake.calls[1].args, (std::vector<int>{0, 0, 640, 480, kTitle, 1}));
        EXPECT_EQ(game.scene.id, SceneId::Prologue);
        EXPECT_EQ(game.scene.frame, k);
    }
    const int tickerX = game.narration.prologueX;
    fake.playing[kPrologueMusic] = 1;
    Frame(true);
    ASSERT_EQ(fake.Ops(), (std::vector<std::string>{"SndStop", "GfxDrawBox", "SysWaitMs"}));
    EXPECT_EQ(fake.calls[0].args, (std::vector<int>{kPrologueMusic}));
    EXPECT_EQ(fake.calls[1].args, (std::vector<int>{0, 0, 640, 480, kBlack, 1}));
    EXPECT_EQ(fake.calls[2].args, (std::vector<int>{50}));
    EXPECT_EQ(game.scene.id, SceneId::Ready);
    EXPECT_EQ(game.scene.frame, 0);
    EXPECT_EQ(game.scene.entered, 0);
    EXPECT_EQ(game.scene.inputEnabled, 0);
    EXPECT_EQ(game.narration.prologueX, tickerX);  // the black frame moves nothing
}

TEST_F(PrologueTest, TickerRunsLeftAndRestsAtMinus3000) {
    for (int k = 1; k <= 3700; ++k) {
        Frame(false);
        const auto texts = fake.CallsOf("GfxDrawText");
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(texts[0].args[0], k <= 3691 ? 691 - k : -3000) << "frame " << k;
        ASSERT_EQ(Brightness(), 255);
    }
    EXPECT_EQ(game.narration.prologueX, -3000);
    EXPECT_EQ(fake.CallsOf("GfxDrawText")[0].text, Joined(Texts().prologue));
}

TEST_F(PrologueTest, EveryEntryRestartsTickerAndMusic) {
    for (int k = 0; k < 100; ++k) Frame(false);
    Frame(true);
    for (int k = 0; k < 20; ++k) Frame(false);
    ASSERT_EQ(game.scene.id, SceneId::Ready);
    // The stage runs and loses; the game-over fade hands back with the keys honoured again.
    fake.playing[kCaveMusic] = 1;
    game.scene.id = SceneId::Prologue;
    game.scene.inputEnabled = 1;
    Frame(false);
    ASSERT_EQ(fake.Count("SndStop"), 1);
    ASSERT_EQ(fake.Count("GfxDrawText"), 1);
    EXPECT_EQ(fake.CallsOf("GfxDrawText")[0].args[0], 690);
    EXPECT_EQ(fake.CallsOf("SndPlay")[0].args, (std::vector<int>{kPrologueMusic, PlayLoop, 1}));
    EXPECT_EQ(fake.CallsOf("SndStop")[0].args, (std::vector<int>{kCaveMusic}));
    EXPECT_EQ(std::string(game.narration.prologueText), Joined(Texts().prologue));  // rebuilt, not appended
}

}  // namespace
