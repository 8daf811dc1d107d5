// key_hints_test.cpp -- the help lines and the title's start line name the keys and pad buttons
// in use: by the binding, by where the last input came from, and as of old in old journals
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "fake_platform.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

enum {
    kSpace = 0x39,
    kHelpY = 418,       // the settings and records screens' help line
    kStartLineY = 296,  // the title's line under PRESS Z KEY
    kPadImage = 500,    // game.assets.imgPad[i] is kPadImage + i
};

// What a line of the screen shows: its texts joined, and the pictures drawn on it.
struct Line {
    std::string text;
    std::vector<int> images;
};

Line LineAt(int y) {
    Line line;
    for (const FakeCall& c : fake.calls) {
        if (c.op == "GfxDrawText" && c.args[1] == y) line.text += c.text;
        if (c.op == "GfxDrawImage" && c.args[1] == y - 1) line.images.push_back(c.args[2] - kPadImage);
    }
    return line;
}

std::string Format(const char* format, const char* a, const char* b = "", const char* c = "", const char* d = "") {
    char out[512];
    std::snprintf(out, sizeof out, format, a, b, c, d);
    return out;
}

class KeyHintsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        game.program.settings = DefaultSettings();
        for (int i = 0; i < kPadPictures; ++i) game.assets.imgPad[i] = kPadImage + i;
        game.scene.id = SceneId::Prologue;
        game.scene.entered = 1;
        game.scene.inputEnabled = 1;
    }

    // One frame with these keys down and the last input from `from` (kInput*), as a layer reads it.
    void Frame(std::initializer_list<int> down, int from) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        for (const int key : down) game.input.keys[key] = 1;
        if (from != kInputKeyboard) game.input.keys[kLastInputKeys + from - 1] = 1;
        fake.Clear();
        ASSERT_EQ(StepFrame(), 0);
    }
};

TEST_F(KeyHintsTest, TheTitleAndTheSettingsScreenNameWhatPressesEachActionNow) {
    const GameTexts& t = Texts();
    const std::string spaceHelp = Format(t.settingsHelpKeys, "Up", "Down", "Space", "X");
    const std::string padHelp = Format(t.settingsHelpPad, t.padDirections, "", "");
    const struct {
        const char* what;
        int from;           // the last input
        int attackKey;      // attack's key
        Flag asOfOld;       // an old journal replayed
        std::string start;  // the title's start line; empty: none
        std::vector<int> startImages;
        std::string help;             // the settings screen's help line
        std::vector<int> helpImages;  // the pad pictures on it: attack's, then shield's
    } cases[] = {
        {"the game's own keys", kInputKeyboard, kKeyZ, 0, "", {}, t.settingsHelp, {}},
        {"attack on Space", kInputKeyboard, kSpace, 0, Format(t.titleStart, "Space"), {}, spaceHelp, {}},
        {"an old journal", kInputKeyboard, kSpace, 1, "", {}, t.settingsHelp, {}},
        {"the touch pad", kInputTouch, kSpace, 0, "", {}, t.settingsTouchHelp, {}},
        {"an Xbox-style pad", kInputPadXbox, kKeyZ, 0, Format(t.titleStart, ""), {0}, padHelp, {0, 1}},
        {"a PlayStation pad", kInputPadPlayStation, kKeyZ, 0, Format(t.titleStart, ""), {4}, padHelp, {4, 5}},
        {"a Nintendo pad", kInputPadNintendo, kKeyZ, 0, Format(t.titleStart, ""), {8}, padHelp, {8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game.program.settings.keys[kActionAttack] = static_cast<std::uint8_t>(c.attackKey);
        game.program.hintsAsOfOld = c.asOfOld;
        Frame({}, c.from);
        EXPECT_EQ(LineAt(kStartLineY).text, c.start);
        EXPECT_EQ(LineAt(kStartLineY).images, c.startImages);
        Frame({kKeyF1}, c.from);
        ASSERT_EQ(game.scene.id, SceneId::Settings);
        Frame({}, c.from);
        EXPECT_EQ(LineAt(kHelpY).text, c.help);
        EXPECT_EQ(LineAt(kHelpY).images, c.helpImages);
    }
}

TEST_F(KeyHintsTest, OnTheTouchPadTheKeyLinesShowItsButtonsAndChooseNoKey) {
    Frame({kKeyF1}, kInputTouch);
    Frame({}, kInputTouch);
    const char* const buttons[] = {"↑", "↓", "Z", "X", Texts().settingsTouchGiveUp};
    for (int action = 0; action < kActionCount; ++action) {
        const int y = 62 + action * 19;  // the key lines, top to bottom
        bool shown = false, named = false;
        for (const FakeCall& c : fake.CallsOf("GfxDrawText")) {
            shown = shown || (c.args[1] == y && c.text == buttons[action]);
            named = named || (c.args[1] == y && c.text == Texts().settingsTouchItems[action]);
        }
        EXPECT_TRUE(shown) << "action " << action;
        EXPECT_TRUE(named) << "action " << action << ": the line says it is the touch pad's";
    }
    Frame({kKeyZ}, kInputTouch);  // Z on the first key line
    Frame({}, kInputTouch);
    EXPECT_FALSE(SettingsTakeEveryKey()) << "no key to wait for: the touch pad has none, and no Esc";
    EXPECT_EQ(fake.Count("InpBindKeys"), 0);
}

TEST_F(KeyHintsTest, TheRecordsHelpNamesAttackOnSpaceAndThePadsButtons) {
    const GameTexts& t = Texts();
    const struct {
        int from;
        std::string help;
        std::vector<int> images;
    } cases[] = {
        {kInputKeyboard, Format(t.recordsHelpKeys, "Up", "Down", "Space", "X"), {}},
        {kInputTouch, t.recordsHelp, {}},  // the touch pad's buttons are lettered as the keys
        {kInputPadXbox, Format(t.recordsHelpPad, t.padDirections, "", ""), {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        SetUp();
        game.program.settings.keys[kActionAttack] = kSpace;
        OpenRecords(true);
        Frame({}, c.from);
        EXPECT_EQ(LineAt(kHelpY).text, c.help);
        EXPECT_EQ(LineAt(kHelpY).images, c.images);
    }
}

}  // namespace
