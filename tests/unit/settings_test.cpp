// settings_test.cpp -- the settings file read and written, and the settings screen driven by keys
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/run_game.h"
#include "fake_platform.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

enum { kSpace = 0x39, kW = 0x11, kItemSound = 40, kMusic = 41 };

typedef std::vector<std::pair<int, std::string>> Problems;

void Collect(void* context, int line, const char* problem) {
    static_cast<Problems*>(context)->emplace_back(line, problem);
}

// The file read; every problem is reported unless `count` is given, which then gets the number
// of problems (reported or not).
Settings Read(const std::string& text, Problems* problems, int* count = nullptr) {
    Settings s{};
    const int found = ReadSettings(text.data(), static_cast<int>(text.size()), &s, Collect, problems);
    if (count != nullptr) {
        *count = found;
    } else {
        EXPECT_EQ(found, static_cast<int>(problems->size()));
    }
    return s;
}

TEST(SettingsFile, GoodLinesKeptAndEveryProblemReportedWithTheDefaultInItsPlace) {
    const Settings defaults = DefaultSettings();
    struct Case {
        const char* what;
        std::string text;
        Problems problems;
        void (*expect)(const Settings&);
    };
    const Case cases[] = {
        // clang-format off
        {"empty file", "", {}, [](const Settings& s) { EXPECT_EQ(s.musicVolume, 10); }},
        {"every kind of good line",
         "# comment\r\n\n  key_attack = space \r\nbutton_shield=RB\nMUSIC_VOLUME = 3\nmute = on\n"
         "calmer_flashes = On\nscaling = whole\nlanguage = en\nprogress = on\n; also a comment\n",
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.keys[kActionAttack], kSpace);
             EXPECT_EQ(s.buttons[kActionShield], kPadRightShoulder);
             EXPECT_EQ(s.musicVolume, 3);
             EXPECT_EQ(s.muted, 1);
             EXPECT_EQ(s.calmerFlashes, 1);
             EXPECT_EQ(s.wholePixels, 1);
             EXPECT_EQ(s.language, 1);
             EXPECT_EQ(s.progress, 1);
         }},
        {"bad line, unknown name, out of range",
         "key_up = W\nthis is no setting\nvolume = 3\nmusic_volume = 11\neffects_volume = -1\nmute = maybe\n",
         {{2, "not a 'name = value' line"}, {3, "unknown setting"}, {4, "value out of range"},
          {5, "value out of range"}, {6, "value out of range"}},
         [](const Settings& s) {
             EXPECT_EQ(s.keys[kActionUp], kW);
             EXPECT_EQ(s.musicVolume, 10);
             EXPECT_EQ(s.effectsVolume, 10);
             EXPECT_EQ(s.muted, 0);
         }},
        {"keys that cannot be bound", "key_attack = F1\nkey_shield = M\nkey_up = Escape\nbutton_up = Start\n",
         {{1, "value out of range"}, {2, "value out of range"}, {3, "value out of range"}, {4, "value out of range"}},
         [](const Settings& s) { EXPECT_EQ(std::memcmp(s.keys, DefaultSettings().keys, sizeof s.keys), 0); }},
        {"two actions on one key: the later takes its default", "key_shield = Z\n",
         {{0, "two actions on one key: the later takes its default"}},
         [](const Settings& s) {
             EXPECT_EQ(s.keys[kActionAttack], kKeyZ);
             EXPECT_EQ(s.keys[kActionShield], kKeyX);
         }},
        {"a default that clashes too: every key back", "key_attack = X\nkey_shield = Up\n",
         {{0, "two actions on one key: the later takes its default"}},
         [](const Settings& s) { EXPECT_EQ(std::memcmp(s.keys, DefaultSettings().keys, sizeof s.keys), 0); }},
        {"two actions on one button", "button_up = A\n",
         {{0, "two actions on one button: the later takes its default"}},
         [](const Settings& s) {  // attack's default, A, clashes with up's: every button back
             EXPECT_EQ(std::memcmp(s.buttons, DefaultSettings().buttons, sizeof s.buttons), 0);
         }},
        {"a line too long", "mute = on" + std::string(200, ' ') + "x\n", {{1, "line too long"}},
         [](const Settings& s) { EXPECT_EQ(s.muted, 0); }},
        {"a byte-order mark before the first line, as some editors write", "\xEF\xBB\xBFmute = on\nkey_up = W\n", {},
         [](const Settings& s) {
             EXPECT_EQ(s.muted, 1);
             EXPECT_EQ(s.keys[kActionUp], kW);
         }},
        {"F2 and F12 are the game's own, the Guide button too",
         "key_attack = F2\nkey_give_up = F12\nbutton_up = Guide\n",
         {{1, "value out of range"}, {2, "value out of range"}, {3, "value out of range"}},
         [](const Settings& s) {
             EXPECT_EQ(std::memcmp(s.keys, DefaultSettings().keys, sizeof s.keys), 0);
             EXPECT_EQ(s.buttons[kActionUp], kNoButton);
         }},
        {"game speed and going faster", "game_speed = 70\nfaster = toggle\n", {},
         [](const Settings& s) {
             EXPECT_EQ(s.gameSpeed, 70);
             EXPECT_EQ(s.fasterToggle, 1);
         }},
        {"game speeds are 100 down to 50 in tens", "game_speed = 45\ngame_speed = 75\ngame_speed = 110\ngame_speed = 0\nfaster = on\n",
         {{1, "value out of range"}, {2, "value out of range"}, {3, "value out of range"}, {4, "value out of range"},
          {5, "value out of range"}},
         [](const Settings& s) {
             EXPECT_EQ(s.gameSpeed, 100);
             EXPECT_EQ(s.fasterToggle, 0);
         }},
        {"a clash gives the later its default and leaves a good key beside it", "key_up = W\nkey_shield = Z\n",
         {{0, "two actions on one key: the later takes its default"}},
         [](const Settings& s) {
             EXPECT_EQ(s.keys[kActionUp], kW);
             EXPECT_EQ(s.keys[kActionShield], kKeyX);
         }},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Problems problems;
        const Settings s = Read(c.text, &problems);
        EXPECT_EQ(problems, c.problems);
        c.expect(s);
    }
    (void)defaults;
}

TEST(SettingsFile, KeysByNameAreTheirScanCodes) {
    // Names round-trip whatever codes they stand for; only reading them shows the code.
    const std::pair<const char*, int> keys[] = {{"Left", kKeyLeft}, {"Right", kKeyRight},  {"Space", kSpace},
                                                {"W", kW},          {"Enter", 0x1C},       {"0", 0x0B},
                                                {"F11", 0x57},      {"KeypadEnter", 0x9C}, {"RightCtrl", 0x9D}};
    for (const auto& [name, code] : keys) {
        SCOPED_TRACE(name);
        Problems problems;
        EXPECT_EQ(Read(std::string("key_attack = ") + name + "\n", &problems).keys[kActionAttack], code);
        EXPECT_TRUE(problems.empty());
        EXPECT_STREQ(KeyName(code), name);
    }
}

TEST(SettingsFile, AFileOfBadLinesIsToldInAFewLines) {
    std::string text;
    while (text.size() < kMaxSettingsBytes) text += "x\n";  // 1,024 bad lines
    Problems problems;
    int count = 0;
    Read(text, &problems, &count);
    EXPECT_EQ(count, 1024);
    ASSERT_EQ(problems.size(), 6u);
    for (int line = 1; line <= 5; ++line)
        EXPECT_EQ(problems[line - 1], std::make_pair(line, std::string("not a 'name = value' line")));
    EXPECT_EQ(problems.back(), std::make_pair(0, std::string("1019 more problems not told")));
}

TEST(SettingsFile, WrittenFileReadsBackTheSameAndOverlongFilesAreCut) {
    Settings s = DefaultSettings();
    s.keys[kActionAttack] = kSpace;
    s.keys[kActionUp] = kW;
    s.buttons[kActionUp] = kPadNorth;
    s.buttons[kActionGiveUp] = kNoButton;
    s.musicVolume = 0;
    s.effectsVolume = 7;
    s.muted = 1;
    s.calmerFlashes = 1;
    s.wholePixels = 1;
    s.language = 1;
    s.progress = 1;
    s.gameSpeed = 50;
    s.fasterToggle = 1;
    char text[kMaxSettingsBytes];
    const int length = FormatSettings(s, text, sizeof text);
    ASSERT_GT(length, 0);
    ASSERT_LT(length, kMaxSettingsBytes);
    Problems problems;
    const Settings back = Read(std::string(text, static_cast<size_t>(length)), &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);

    // Whatever the length, the reader stops at its bound and never reads beyond what it is given.
    std::string huge(3 * kMaxSettingsBytes, '#');
    huge += "\nmute = on\n";
    problems.clear();
    EXPECT_EQ(Read(huge, &problems).muted, 0);
}

// The settings screen, driven one frame at a time as the frame loop does.
class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        game.scene.id = SceneId::Prologue;
        game.scene.entered = 1;
        game.scene.inputEnabled = 1;
        game.assets.sndItem = kItemSound;
        game.assets.bgmPrologue = kMusic;
        fake.playing[kMusic] = 1;
    }

    // One frame through the frame loop's step with exactly these keys down.
    void Frame(std::initializer_list<int> down) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        for (const int key : down) game.input.keys[key] = 1;
        fake.Clear();
        ASSERT_EQ(StepFrame(), 0);
    }

    // A key pressed for one frame and released for one.
    void Press(int key) {
        Frame({key});
        Frame({});
    }

    // The arguments of the last call of `op` this frame; empty when there was none.
    static std::vector<int> LastArgs(const char* op) {
        const std::vector<FakeCall> calls = fake.CallsOf(op);
        return calls.empty() ? std::vector<int>{} : calls.back().args;
    }

    bool Shows(const char* text) const {
        for (const FakeCall& c : fake.CallsOf("GfxDrawText")) {
            if (c.text == text) return true;
        }
        return false;
    }
};

TEST_F(SettingsScreenTest, BindsAKeyRefusesTakenAndReservedOnesAndGoesBackOnlyOnceEscIsUp) {
    Press(kKeyF1);
    ASSERT_EQ(game.scene.id, SceneId::Settings);
    EXPECT_TRUE(Shows(Texts().settingsTitle));
    Press(kKeyDown);
    Press(kKeyDown);  // the attack key
    Frame({kKeyZ});
    EXPECT_EQ(LastArgs("InpBindKeys"), std::vector<int>{0}) << "keys read unbound while choosing";
    Frame({});
    Frame({});
    EXPECT_TRUE(Shows(Texts().settingsPressKey));

    // A refused key is told, and the screen waits on for the next one (it used to stop
    // waiting, and the next key was lost).
    Press(kKeyX);  // the shield's: refused
    EXPECT_EQ(game.program.settings.keys[kActionAttack], kKeyZ);
    EXPECT_TRUE(Shows(Texts().settingsTaken));
    EXPECT_EQ(fake.Count("SysSaveSettings"), 0);
    EXPECT_TRUE(SettingsTakeEveryKey()) << "still waiting after a taken key";

    Press(kKeyM);  // a reserved key
    EXPECT_TRUE(Shows(Texts().settingsReserved));
    EXPECT_EQ(game.program.settings.muted, 0) << "M while choosing is a refused key, not mute";
    EXPECT_TRUE(SettingsTakeEveryKey()) << "still waiting after a reserved key";
    for (int i = 0; i < 120; ++i) Frame({});
    EXPECT_TRUE(Shows(Texts().settingsPressKey)) << "the question again once the refusal has been read";

    Frame({kSpace});
    EXPECT_EQ(game.program.settings.keys[kActionAttack], kSpace);
    EXPECT_NE(fake.settingsFile.find("key_attack = Space\n"), std::string::npos);
    const std::vector<int> bound = LastArgs("InpBindKeys");
    EXPECT_EQ(bound, (std::vector<int>{5, kKeyUp, kKeyUp, kNoButton, kKeyDown, kKeyDown, kNoButton, kKeyZ, kSpace,
                                       kPadSouth, kKeyX, kKeyX, kPadEast, kKeyTab, kKeyTab, kPadBack}));
    Frame({});

    // Esc held: still on the screen (and StepFrame does not end the game there); released: back.
    Frame({kKeyEsc});
    Frame({kKeyEsc});
    EXPECT_EQ(game.scene.id, SceneId::Settings);
    Frame({});
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
    EXPECT_EQ(game.scene.entered, 1) << "the title goes on, its music still playing";
    EXPECT_EQ(fake.Count("SndPlay"), 0);
}

TEST_F(SettingsScreenTest, VolumesMuteFlashesScalingAndDefaults) {
    game.program.settings.language = static_cast<std::int32_t>(Language::English);  // chosen on an earlier visit
    Press(kKeyF1);
    for (int i = 0; i < 11; ++i) Press(kKeyDown);  // effects volume
    Press(kKeyLeft);
    EXPECT_EQ(game.program.settings.effectsVolume, 9);
    EXPECT_EQ(fake.CallsOf("SndSetVolume").size(), 0u) << "checked per frame below";
    Press(kKeyLeft);
    EXPECT_EQ(game.program.settings.effectsVolume, 8);
    Frame({kKeyRight});
    EXPECT_EQ(game.program.settings.effectsVolume, 9);
    bool itemVolume = false;
    for (const FakeCall& c : fake.CallsOf("SndSetVolume")) itemVolume |= c.args == std::vector<int>{kItemSound, 90};
    EXPECT_TRUE(itemVolume);
    EXPECT_EQ(LastArgs("SndPlay"), (std::vector<int>{kItemSound, PlayOnce, kFromStart})) << "the new volume is heard";
    Frame({});

    Press(kKeyDown);
    Press(kKeyM);  // M mutes anywhere (StepFrame)
    EXPECT_EQ(game.program.settings.muted, 1);
    EXPECT_TRUE(Shows(Texts().settingsMuted));
    for (const FakeCall& c : fake.CallsOf("SndSetVolume")) EXPECT_EQ(c.args.at(1), 0);
    EXPECT_EQ(fake.playing[kMusic], 1) << "muted music still plays for the game";

    Press(kKeyDown);
    Press(kKeyZ);
    EXPECT_EQ(game.program.settings.calmerFlashes, 1);
    Press(kKeyDown);
    Frame({kKeyZ});
    EXPECT_EQ(game.program.settings.wholePixels, 1);
    EXPECT_EQ(LastArgs("GfxSetScaling"), std::vector<int>{1});
    Frame({});

    // The progress bar's line, after "back" (the game speed's two below it): Up from the first
    // line reaches it, Down comes round.
    for (int i = 0; i < 15 + kSettingsSpeedItems; ++i) Press(kKeyUp);
    EXPECT_TRUE(Shows(Texts().settingsProgress));
    Press(kKeyZ);
    EXPECT_EQ(game.program.settings.progress, 1);
    for (int i = 0; i < 1 + kSettingsSpeedItems; ++i) Press(kKeyDown);
    EXPECT_FALSE(Shows(Texts().settingsProgress)) << "back on the first page";
    for (int i = 0; i < 14; ++i) Press(kKeyDown);

    Press(kKeyDown);
    Press(kKeyDown);  // defaults
    Press(kKeyZ);
    Settings expected = DefaultSettings();
    expected.language = static_cast<std::int32_t>(Language::English);  // every setting but the language
    EXPECT_EQ(std::memcmp(&game.program.settings, &expected, sizeof expected), 0);
    EXPECT_TRUE(Shows(Texts().settingsRestored));
}

// The window's title, the platform's words and its mute mark follow the settings at once.
TEST_F(SettingsScreenTest, TitleMarksAndPageWordsFollowTheLanguageAndMuteAtOnce) {
    Frame({kKeyM});
    EXPECT_EQ(LastArgs("GfxShowMuteMark"), std::vector<int>{1});
    Frame({});
    Frame({kKeyM});
    EXPECT_EQ(LastArgs("GfxShowMuteMark"), std::vector<int>{0});
    Frame({});

    Press(kKeyF1);
    for (int i = 0; i < 15; ++i) Press(kKeyDown);  // the language
    Frame({kKeyRight});
    ASSERT_EQ(game.program.language, Language::English);
    const std::vector<FakeCall> titles = fake.CallsOf("SysSetTitle");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, kGameTexts[1].windowTitle);
    const std::vector<FakeCall> words = fake.CallsOf("SysSetLanguage");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, std::string("en|") + kGameTexts[1].replayNotice + "|" + kGameTexts[1].muteMark);
    EXPECT_STRNE(kGameTexts[1].replayNotice, kGameTexts[0].replayNotice);
}

// Below "back", the narration's, speech's and progress bar's lines, out of the first screen of the list: the game speed
// and going faster. The list
// scrolls to them and back; Z steps the speed down and round, Left and Right stop at the ends.
// The marks at the list's right edge that say more lines lie below (or above) the ones shown:
// their tips, top to bottom, on the frame just drawn.
std::vector<int> ScrollMarkTips() {
    std::vector<int> tips;
    for (const FakeCall& box : fake.CallsOf("GfxDrawBox")) {
        if (box.args[0] == 560 && box.args[2] == 561) tips.push_back(box.args[1]);
    }
    return tips;
}

TEST_F(SettingsScreenTest, MarksSayThatMoreLinesLieBelowOrAboveButNotInAnOldJournal) {
    Press(kKeyF1);
    EXPECT_EQ(ScrollMarkTips(), std::vector<int>{397}) << "the first page: more below";
    Press(kKeyUp);  // round to the last line: the list scrolled to its end
    EXPECT_EQ(ScrollMarkTips(), std::vector<int>{65}) << "the last page: more above";
    game.program.hintsAsOfOld = 1;
    Press(kKeyDown);
    EXPECT_TRUE(ScrollMarkTips().empty()) << "a journal made before the marks is drawn as it was";
    game.program.hintsAsOfOld = 0;
}

TEST_F(SettingsScreenTest, GameSpeedAndGoingFasterBelowTheFirstScreen) {
    Press(kKeyF1);
    EXPECT_TRUE(Shows(Texts().settingsItems[kSettingsItems - 1]));
    EXPECT_FALSE(Shows(Texts().speedItems[0])) << "the first screen of the list is as it was";
    for (int i = 0; i < kSettingsItems + 3; ++i) Press(kKeyDown);  // past narration, speech and progress
    EXPECT_TRUE(Shows(Texts().speedItems[0]));
    EXPECT_FALSE(Shows(Texts().settingsItems[3])) << "scrolled four lines";
    EXPECT_TRUE(Shows("100%"));
    struct Step {
        int key;
        int speed;
    };
    for (const Step& step :
         {Step{kKeyZ, 90}, Step{kKeyLeft, 80}, Step{kKeyRight, 90}, Step{kKeyRight, 100}, Step{kKeyRight, 100},
          Step{kKeyLeft, 90}, Step{kKeyLeft, 80}, Step{kKeyLeft, 70}, Step{kKeyLeft, 60}, Step{kKeyLeft, 50},
          Step{kKeyLeft, 50}, Step{kKeyZ, 100}, Step{kKeyZ, 90}}) {
        Press(step.key);
        EXPECT_EQ(game.program.settings.gameSpeed, step.speed);
    }
    EXPECT_NE(fake.settingsFile.find("game_speed = 90\n"), std::string::npos);
    Press(kKeyDown);
    EXPECT_TRUE(Shows(Texts().speedHold));
    Press(kKeyZ);
    EXPECT_EQ(game.program.settings.fasterToggle, 1);
    EXPECT_TRUE(Shows(Texts().speedToggle));
    EXPECT_NE(fake.settingsFile.find("faster = toggle\n"), std::string::npos);
    EXPECT_EQ(fake.Count("InpSetFasterToggle"), 0) << "a toggle only in a run: Up chooses lines here";
    Press(kKeyDown);  // round to the first line, the list at its top again
    EXPECT_EQ(game.screens.settings.item, 0);
    EXPECT_TRUE(Shows(Texts().settingsItems[0]));
    EXPECT_FALSE(Shows(Texts().speedItems[0]));
    Press(kKeyUp);  // and up to the last
    EXPECT_TRUE(Shows(Texts().speedItems[1]));
}

TEST_F(SettingsScreenTest, ZStepsAVolumeRoundFromTenToNought) {
    Press(kKeyF1);
    for (int i = 0; i < 10; ++i) Press(kKeyDown);  // music volume
    const struct { int before, after; } steps[] = {{10, 0}, {0, 1}, {9, 10}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.before);
        game.program.settings.musicVolume = step.before;
        Frame({kKeyZ});
        EXPECT_EQ(game.program.settings.musicVolume, step.after);
        bool heard = false;
        for (const FakeCall& c : fake.CallsOf("SndSetVolume"))
            heard |= c.args == std::vector<int>{kMusic, 10 * step.after};
        EXPECT_TRUE(heard);
        Frame({});
    }
}

TEST_F(SettingsScreenTest, APadButtonThatAnotherActionHasIsRefused) {
    Press(kKeyF1);
    for (int i = 0; i < 5; ++i) Press(kKeyDown);  // the button of "faster"
    Press(kKeyZ);
    Frame({});
    EXPECT_TRUE(Shows(Texts().settingsPressButton));
    Press(kPadButtonKeys + kPadSouth);  // the attack's
    EXPECT_TRUE(Shows(Texts().settingsTaken));
    EXPECT_EQ(game.program.settings.buttons[kActionUp], kNoButton);
    EXPECT_EQ(fake.Count("SysSaveSettings"), 0);

    Press(kKeyZ);
    Frame({});
    Press(kPadButtonKeys + kPadNorth);
    EXPECT_EQ(game.program.settings.buttons[kActionUp], kPadNorth);
    EXPECT_NE(fake.settingsFile.find("button_up = Y\n"), std::string::npos);
}

}  // namespace
