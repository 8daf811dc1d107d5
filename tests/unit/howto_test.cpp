// howto_test.cpp -- the first start's key list (held until a key or six seconds, then the
// settings kept) and the how-to-play screen driven by keys: opened with F3, pages, the keys as
// bound, back to the title once Esc is up; its lines fit in every language
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/run_game.h"
#include "fake_platform.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/common/utf8.h"
#include "scenes/scenes.h"

namespace {

enum { kMusic = 41, kKeyListFrames = 353 };

class HowToTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        game.scene.id = SceneId::Prologue;
        game.scene.entered = 1;
        game.scene.inputEnabled = 1;
        game.assets.bgmPrologue = kMusic;
        fake.playing[kMusic] = 1;
    }

    void TearDown() override { FakeReset(); }  // the language and the settings back for the tests after

    int Frame(std::initializer_list<int> down) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        for (const int key : down) game.input.keys[key] = 1;
        if (from != kInputKeyboard) game.input.keys[kLastInputKeys + from - 1] = 1;
        fake.Clear();
        return StepFrame();
    }

    void Press(int key) {
        ASSERT_EQ(Frame({key}), 0);
        ASSERT_EQ(Frame({}), 0);
    }

    int from = kInputKeyboard;  // where the frames' keys come from

    int TextsShown(const std::string& text) const {
        int n = 0;
        for (const FakeCall& c : fake.CallsOf("GfxDrawText")) n += c.text == text ? 1 : 0;
        return n;
    }
};

TEST_F(HowToTest, StartUpScreenHasTheFirstStartsLinesOnlyOnAFirstStart) {
    DrawInstructions();
    EXPECT_EQ(fake.CallsOf("GfxDrawText").size(), 5u) << "a later start's screen, as every journal holds it";
    fake.Clear();
    game.program.firstStart = 1;
    DrawInstructions();
    EXPECT_EQ(fake.CallsOf("GfxDrawText").size(), 5u + kKeyListLines + 1u);
    EXPECT_EQ(TextsShown(Texts().keyList[1]), 1) << "the key list names how to play's key";
    EXPECT_EQ(TextsShown(Texts().hintCalmerFlashes), 1) << "and offers calmer flashes";
    fake.Clear();
    game.program.settings.calmerFlashes = 1;
    DrawInstructions();
    EXPECT_EQ(TextsShown(Texts().hintCalmerFlashes), 0) << "not once they are on";
}

TEST_F(HowToTest, FirstStartsKeyListLeavesOnANewKeyOrAfterSixSecondsAndKeepsTheSettings) {
    struct Case {
        const char* name;
        int heldFromTheStart;  // a key down when the list comes up (0: none)
        int pressAt;           // the frame of a new press (0: none)
        int leavesAt;          // the frame after which the title runs
    };
    const Case cases[] = {
        {"a new key", 0, 40, 40},
        {"nothing pressed", 0, 0, kKeyListFrames},
        {"the box's Enter still held", 0x1C, 0, kKeyListFrames},
        {"M mutes and leaves", 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        game.program.firstStart = 1;
        OpenKeyList();
        const int key = std::string(c.name) == "M mutes and leaves" ? kKeyM : kKeyZ;
        int frame = 0;
        while (game.scene.id == SceneId::KeyList && frame < kKeyListFrames + 5) {
            ++frame;
            const bool held = c.heldFromTheStart != 0;
            if (frame == c.pressAt) {
                ASSERT_EQ(Frame({key}), 0);
            } else {
                ASSERT_EQ(held ? Frame({c.heldFromTheStart}) : Frame({}), 0);
            }
            EXPECT_EQ(TextsShown(Texts().keyList[3]), 1)
                << "frame " << frame << ": the list is drawn to its last frame";
        }
        EXPECT_EQ(frame, c.leavesAt);
        EXPECT_EQ(game.scene.id, SceneId::Prologue);
        EXPECT_GE(fake.Count("SysSaveSettings"), 1) << "the settings file makes the next start a later one";
        // The key that left, still down, is no new press for the title.
        if (c.pressAt != 0) {
            ASSERT_EQ(Frame({key}), 0);
            EXPECT_EQ(game.scene.inputEnabled, 1) << "Z did not start a run";
        }
    }
}

TEST_F(HowToTest, F3OpensThePagesWhichTurnAndEscGoesBackToTheTitleGoingOn) {
    Press(kKeyF3);
    ASSERT_EQ(game.scene.id, SceneId::HowTo);
    EXPECT_EQ(TextsShown(Texts().howToTitle), 1);
    EXPECT_EQ(TextsShown("1/3"), 1);
    EXPECT_EQ(TextsShown(Texts().howToTopics[0]), 1);
    Press(kKeyRight);
    EXPECT_EQ(TextsShown("2/3"), 1);
    EXPECT_EQ(TextsShown(Texts().howToTopics[8]), 1);
    Press(kKeyZ);  // the pad's A turns the pages too
    EXPECT_EQ(TextsShown("3/3"), 1);
    EXPECT_EQ(TextsShown(Texts().howToKeysTitle), 1);
    Press(kKeyDown);
    EXPECT_EQ(TextsShown("1/3"), 1) << "round to the first page";
    Press(kKeyLeft);
    Press(kKeyUp);
    EXPECT_EQ(TextsShown("2/3"), 1);
    ASSERT_EQ(Frame({kKeyEsc}), 0) << "Esc goes back here rather than quitting";
    ASSERT_EQ(Frame({kKeyEsc}), 0);
    EXPECT_EQ(game.scene.id, SceneId::HowTo) << "back once Esc is up";
    ASSERT_EQ(Frame({}), 0);
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
    EXPECT_EQ(fake.Count("SndPlay"), 0) << "the title goes on, its music not started again";
    Press(kKeyF3);
    Press(kKeyX);
    ASSERT_EQ(Frame({}), 0);
    EXPECT_EQ(game.scene.id, SceneId::Prologue) << "X goes back too";
    Press(kKeyF3);
    EXPECT_EQ(Frame({kKeyF12}), -1) << "F12 quits";
}

TEST_F(HowToTest, KeysPageAndHelpNameTheKeysAndButtonsAsBound) {
    Settings& s = game.program.settings;
    s.keys[kActionAttack] = 0x39;  // Space
    s.buttons[kActionShield] = kPadRightShoulder;
    s.buttons[kActionUp] = kPadLeftShoulder;
    Press(kKeyF3);
    Press(kKeyLeft);
    ASSERT_EQ(TextsShown("3/3"), 1);
    EXPECT_EQ(TextsShown("Space"), 1);
    EXPECT_EQ(TextsShown("Z"), 0);
    EXPECT_EQ(TextsShown("\xE2\x86\x91, LB"), 1) << "the D-pad and the bound button both go faster";
    EXPECT_EQ(TextsShown("RB"), 1) << "the shield's; how to play's pad button is taken";
    EXPECT_EQ(TextsShown("F3"), 1);
    EXPECT_EQ(TextsShown("Y"), 1);
    char help[256];
    std::snprintf(help, sizeof help, Texts().howToHelp, "Space", "X");
    EXPECT_EQ(TextsShown(help), 1);
    // On the touch pad, its own buttons: a phone has no Left, Right or Esc.
    from = kInputTouch;
    Press(kKeyRight);
    EXPECT_EQ(TextsShown(help), 0);
    EXPECT_EQ(TextsShown(Texts().howToTouchHelp), 1);

    // F3 bound to an action does that action, and how to play is not offered on it.
    SetUp();
    game.program.settings.keys[kActionGiveUp] = kKeyF3;
    Press(kKeyF3);
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
}

// Texts spoken: each page once it is shown, its heading and number first (cutting short what
// was being said), then its topics or key rows; staying on a page says nothing more.
TEST_F(HowToTest, EachPageIsSaidOnceAsItIsShown) {
    game.program.settings.speech = 1;
    game.program.settings.keys[kActionAttack] = 0x39;  // Space
    ASSERT_EQ(Frame({kKeyF3}), 0);
    const GameTexts& t = Texts();
    const std::string heading = std::string(t.howToTitle) + " 1/3";
    ASSERT_EQ(fake.said.size(), 6u) << "the heading and five topics";
    EXPECT_EQ(fake.said[0], heading);
    EXPECT_EQ(fake.CallsOf("SysSay")[0].args, std::vector<int>{kSayNow});
    EXPECT_EQ(fake.CallsOf("SysSay")[1].args, std::vector<int>{kSayAfter});
    EXPECT_EQ(fake.said[1], std::string(t.howToTopics[0]) + ". " + t.howToText[0][0] + " " + t.howToText[0][1]);
    fake.said.clear();
    ASSERT_EQ(Frame({}), 0);
    EXPECT_TRUE(fake.said.empty());
    Press(kKeyLeft);  // round to the keys page
    ASSERT_FALSE(fake.said.empty());
    EXPECT_EQ(fake.said[0], std::string(t.howToKeysTitle) + " 3/3");
    ASSERT_EQ(fake.said.size(), 1u + kHowToKeys);
    EXPECT_EQ(fake.said[1 + kActionAttack].find(std::string(t.howToActions[kActionAttack]) + ": Space, "), 0u)
        << fake.said[1 + kActionAttack];
    EXPECT_EQ(fake.said.back().find(": Alt+Enter"), fake.said.back().size() - 11) << "no pad button said as '-'";
}

// Every page in every language: each line ends before the next on its row and within the
// screen's margin of 32 pixels.
TEST_F(HowToTest, EveryPageFitsInEveryLanguage) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        SetUp();
        from = kInputKeyboard;
        game.program.language = static_cast<Language>(language);
        game.program.firstStart = 1;
        DrawInstructions();
        for (const FakeCall& line : fake.CallsOf("GfxDrawText")) {
            EXPECT_LE(line.args[0] + Utf8Width(line.text.c_str()), kScreenWidth - 32) << line.text;
        }
        Press(kKeyF3);
        // Each page, and the first again with the touch pad's help.
        for (int page = 0; page <= kHowToPages; ++page) {
            std::vector<FakeCall> lines = fake.CallsOf("GfxDrawText");
            std::sort(lines.begin(), lines.end(), [](const FakeCall& a, const FakeCall& b) {
                return a.args[1] != b.args[1] ? a.args[1] < b.args[1] : a.args[0] < b.args[0];
            });
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const bool next = i + 1 < lines.size() && lines[i + 1].args[1] == lines[i].args[1];
                const int room = next ? lines[i + 1].args[0] - 8 : kScreenWidth - 32;
                EXPECT_LE(lines[i].args[0] + Utf8Width(lines[i].text.c_str()), room)
                    << "page " << page + 1 << ": '" << lines[i].text << "'";
            }
            if (page == kHowToPages - 1) from = kInputTouch;
            Press(kKeyRight);
        }
        EXPECT_EQ(TextsShown(Texts().howToTouchHelp), 1);
    }
}

}  // namespace
