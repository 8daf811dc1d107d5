// escape_test.cpp -- the way out: entry work, the fade-in gate, the blend and the ending choice
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/texts.h"
#include "fake_platform.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

enum { kPicture = 20, kEscapeMusic = 30, kCaveMusic = 31, kShieldMusic = 32 };
const int kWhite = 0xFFFFFF;
const int kBlack = 0x000000;

// The game as play leaves it at the exit.
class EscapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        game.colors.white = kWhite;
        game.colors.black = kBlack;
        game.assets.imgGameEnd = kPicture;
        game.assets.bgmEscape = kEscapeMusic;
        game.assets.bgmCave = kCaveMusic;
        game.assets.bgmShield = kShieldMusic;
        for (int sound : {kEscapeMusic, kCaveMusic, kShieldMusic}) fake.playing[sound] = 0;
        // The one piece sounding at entry, so the tests expect a single SndStop, for this id.
        fake.playing[kCaveMusic] = 1;
        game.scene.id = SceneId::Escape;
        game.scene.entered = 0;
        game.scene.frame = 0;
        // Starts at 1 so that the entry work turning it off can be seen.
        game.scene.inputEnabled = 1;
        // With two shields the scene leaves by itself no earlier than frame 1192, so the short
        // tests below that keep this value see it leave through Z alone.
        game.run.shields = 2;
        game.run.hitPoints = 64;
    }
};

// One frame as the main loop runs it; the calls of that frame alone are left in fake.calls.
void Frame(bool zDown) {
    fake.Clear();
    game.input.keys[kKeyZ] = zDown ? 1 : 0;
    // The result is Stay even in the frame that hands over: this scene moves on by changing
    // game.scene.id, not through its return value.
    EXPECT_EQ(UpdateEscape(), SceneStep::Stay);
    std::memcpy(game.input.prevKeys, game.input.keys, sizeof game.input.prevKeys);
}

// Runs frames without keys until the scene hands over; returns the frame of the hand-over,
// or 0 when it has not happened within `limit` frames.
int FramesUntilHandOver(int limit) {
    // Returns straight after the frame that changed the scene, so that frame's calls are still in
    // fake.calls for the caller to check.
    for (int k = 1; k <= limit; ++k) {
        Frame(false);
        if (game.scene.id != SceneId::Escape) return k;
    }
    return 0;
}

TEST_F(EscapeTest, EntryWritesTheRecordAndStartsTheEscapeMusic) {
    Frame(false);
    const std::vector<std::string> entry = {"SysReplaceFile", "SndIsPlaying", "SndStop",
                                            "SndIsPlaying",   "SysWaitMs",    "SndPlay"};
    const std::vector<std::string> ops = fake.Ops();
    // Drawing follows the entry work in the same frame, so just the start of the list is compared.
    // The check is fatal because begin() + entry.size() must not pass the end.
    ASSERT_GE(ops.size(), entry.size());
    ASSERT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + entry.size()), entry);
    EXPECT_EQ(fake.calls[0].text, kClearRecordFileName);
    EXPECT_EQ(fake.calls[2].args, (std::vector<int>{kCaveMusic}));
    EXPECT_EQ(fake.calls[3].args, (std::vector<int>{kShieldMusic}));
    EXPECT_EQ(fake.calls[4].args, (std::vector<int>{50}));
    EXPECT_EQ(fake.calls[5].args, (std::vector<int>{kEscapeMusic, PlayLoop, kFromStart}));
    EXPECT_EQ(fake.files.count(kClearRecordFileName), 1u);
    EXPECT_EQ(std::string(game.narration.escapeText),
              std::string(Texts().escape[0]) + Texts().escape[1] + Texts().escape[2]);
    EXPECT_EQ(game.scene.entered, 1);
    EXPECT_EQ(game.scene.inputEnabled, 0);
}

TEST_F(EscapeTest, RunsTheSameWhenTheRecordCannotBeWritten) {
    Frame(false);
    Frame(false);
    // A copy, since the next Frame clears fake.calls. It holds the second frame, the first one
    // after the entry work.
    const std::vector<FakeCall> written = fake.calls;

    SetUp();
    fake.replaceFileResult = -1;
    ::testing::internal::CaptureStdout();
    // The write is tried in the entry frame, so that frame alone is captured; the failure must
    // print something but change nothing in the frame after it.
    Frame(false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    Frame(false);
    EXPECT_FALSE(out.empty());
    ASSERT_EQ(fake.calls.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(fake.calls[i].op, written[i].op);
        EXPECT_EQ(fake.calls[i].args, written[i].args);
    }
    EXPECT_EQ(game.scene.id, SceneId::Escape);
    EXPECT_EQ(game.scene.frame, 2);
}

TEST_F(EscapeTest, PictureFadesInOverAWhiteBoxWithTheBlendNeverSetBack) {
    // Four frames beyond the 21st, to see the amount stay at 265 while the text keeps moving.
    for (int k = 1; k <= 25; ++k) {
        Frame(false);
        SCOPED_TRACE(k);
        const std::vector<std::string> ops = fake.Ops();
        ASSERT_GE(ops.size(), 4u);
        // Taken from the end because in frame 1 the entry calls stand before the drawing.
        const std::vector<std::string> drawing(ops.end() - 4, ops.end());
        EXPECT_EQ(drawing,
                  (std::vector<std::string>{"GfxDrawBox", "GfxSetBlendMode", "GfxDrawImageStretched", "GfxDrawText"}));
        const std::size_t box = ops.size() - 4;
        EXPECT_EQ(fake.calls[box].args, (std::vector<int>{0, 0, 640, 480, kWhite, 1}));
        const int amount = 10 * (k < 21 ? k : 21) + 55;  // 65, 75, ... 255, then 265
        EXPECT_EQ(fake.calls[box + 1].args, (std::vector<int>{1, amount}));
        EXPECT_EQ(fake.calls[box + 2].args, (std::vector<int>{0, 0, 640, 480, kPicture, 1}));
        EXPECT_EQ(fake.calls[box + 3].args, (std::vector<int>{691 - k, 440, kBlack}));
        // One call per frame means nothing restores the mode after the picture: the text, and the
        // box of the next frame, are drawn with it still set.
        EXPECT_EQ(fake.Count("GfxSetBlendMode"), 1);
        EXPECT_EQ(game.scene.frame, k < 21 ? k : 21);
    }
}

TEST_F(EscapeTest, ZIsHonouredFromFrame22) {
    for (int pressFrame : {1, 2, 20, 21, 22, 30}) {
        SCOPED_TRACE(pressFrame);
        // TearDown is the empty one inherited from the test base class; the restart is done by
        // SetUp.
        TearDown();
        SetUp();
        for (int k = 1; k <= 25; ++k) {
            Frame(k == pressFrame);
            // Presses up to frame 21 must leave the scene as it is for the whole run, while one in
            // frame 22 must change it in that very frame.
            const bool handedOver = pressFrame >= 22 && k >= pressFrame;
            ASSERT_EQ(game.scene.id, handedOver ? SceneId::Ending : SceneId::Escape) << "frame " << k;
            // From here the scene is no longer Escape, and Frame would go on calling UpdateEscape
            // regardless.
            if (handedOver) break;
        }
    }
    // Z held down since the stage is no press at all.
    TearDown();
    SetUp();
    // Marks Z as already down before the first frame, so the two key arrays agree throughout and
    // no press is ever seen.
    game.input.prevKeys[kKeyZ] = 1;
    for (int k = 1; k <= 30; ++k) Frame(true);
    EXPECT_EQ(game.scene.id, SceneId::Escape);
}

TEST_F(EscapeTest, ZHandsOverByShieldsLeftInTheSameStep) {
    struct Case {
        int shields;
        SceneId next;
    } cases[] = {{0, SceneId::Ending}, {1, SceneId::Ending}, {2, SceneId::Ending}, {3, SceneId::Credits}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shields);
        TearDown();
        SetUp();
        game.run.shields = c.shields;
        // The press falls in frame 100: well after the gate opens at 22 and well before 792, the
        // earliest frame in which the scene leaves by itself.
        for (int k = 1; k <= 99; ++k) Frame(false);
        Frame(true);
        EXPECT_EQ(game.scene.id, c.next);
        // A cleared entered flag makes the next scene do its entry work, and a frame of 0 closes
        // its own Z gate again.
        EXPECT_EQ(game.scene.entered, 0);
        EXPECT_EQ(game.scene.inputEnabled, 0);
        EXPECT_EQ(game.scene.frame, 0);
        EXPECT_EQ(fake.Count("GfxDrawText"), 1);  // the frame of the press is drawn whole
        // The ticker is drawn first and moved afterwards: frame 100 draws it at 591 and leaves 590
        // behind.
        EXPECT_EQ(game.narration.escapeX, 690 - 100);
    }
}

TEST_F(EscapeTest, HandsOverByItselfOnceTheTickerPassesTheLimit) {
    struct Case {
        int shields, frame;
    } cases[] = {{0, 792}, {1, 992}, {2, 1192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shields);
        TearDown();
        SetUp();
        game.run.shields = c.shields;
        EXPECT_EQ(FramesUntilHandOver(4000), c.frame);
        EXPECT_EQ(game.scene.id, SceneId::Ending);
        EXPECT_EQ(game.scene.entered, 0);
        EXPECT_EQ(game.scene.inputEnabled, 0);
        EXPECT_EQ(game.scene.frame, 0);
        // The frame that hands over still draws its text, and the position checked next comes from
        // that frame.
        ASSERT_EQ(fake.Count("GfxDrawText"), 1);
        EXPECT_EQ(fake.CallsOf("GfxDrawText")[0].args[0], 691 - c.frame);
    }
    // With every shield kept the ticker comes to rest and the scene waits for Z.
    TearDown();
    SetUp();
    game.run.shields = 3;
    // The 0 means no hand-over. The limit of 4000 lies beyond frame 3691, in which the ticker
    // reaches -3000, so the wait at rest is covered too.
    EXPECT_EQ(FramesUntilHandOver(4000), 0);
    EXPECT_EQ(game.narration.escapeX, -3000);
    ASSERT_EQ(fake.Count("GfxDrawText"), 1);
    EXPECT_EQ(fake.CallsOf("GfxDrawText")[0].text,
              std::string(Texts().escape[0]) + Texts().escape[1] + Texts().escape[2]);
}

}  // namespace
