// narration_test.cpp -- the narrations at the player's own pace, and which texts are said aloud when
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "fake_platform.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/common/utf8.h"
#include "platform/platform.h"
#include "scenes/narration.h"
#include "scenes/scenes.h"

namespace {

enum {
    kMusic = 40,
    kItemSound = 41,
    kTickerY = 440,
    kDefaultsItem = 16,  // the settings screen's lines: restore defaults, then back,
    kPaceItem = 18,      // narration at the player's own pace, texts read aloud, and progress
};

class NarrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        fake.randomSource = [](int) { return 0; };
        game.colors.white = 0xFFFFFF;
        game.scene.id = SceneId::Prologue;
        game.scene.entered = 0;
        game.scene.inputEnabled = 1;
        game.assets.bgmPrologue = kMusic;
        game.assets.sndItem = kItemSound;
        fake.playing[kMusic] = 0;
    }

    // One frame through the frame loop's step with exactly these keys down; false once it ends.
    bool Frame(std::initializer_list<int> down = {}) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        for (const int key : down) game.input.keys[key] = 1;
        fake.Clear();
        return StepFrame() == 0;
    }

    void Press(int key) {
        ASSERT_TRUE(Frame({key}));
        ASSERT_TRUE(Frame());
    }

    // The scene at the exit: the escape about to enter, with `shields` left.
    void AtTheExit(int shields) {
        game.scene.id = SceneId::Escape;
        game.scene.entered = 0;
        game.scene.frame = 0;
        game.run.shields = shields;
    }
};

std::string Joined(const char* const (&sentences)[3]) {
    return std::string(sentences[0]) + sentences[1] + sentences[2];
}

// The text without its spaces: what a layout may drop at the ends of lines.
std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

// Every narration of every language, shown whole, is every character of its three sentences in
// lines that fit the screen, none of them above the picture's upper part.
TEST_F(NarrationTest, EveryNarrationShownWholeFitsInEveryLanguage) {
    for (int language = 0; language < kLanguageCount; ++language) {
        const GameTexts& t = kGameTexts[language];
        const char* const(*narrations[])[3] = {&t.prologue, &t.escape, &t.endings[0], &t.endings[1], &t.endings[2]};
        for (const auto* sentences : narrations) {
            SCOPED_TRACE(std::string(kLanguageCodes[language]) + ": " + (*sentences)[0]);
            SetUp();
            game.program.language = static_cast<Language>(language);
            game.program.settings.narrationPace = 1;
            EnterNarration(*sentences, kAllSentences);
            DrawNarration(0, kTickerY, 0, "", *sentences, kOnThePicture);
            const std::vector<FakeCall> lines = fake.CallsOf("GfxDrawText");
            ASSERT_EQ(static_cast<int>(lines.size()), game.narration.pacedLineCount);
            ASSERT_GT(lines.size(), 2u);
            ASSERT_LT(game.narration.pacedLineCount, kPacedLines) << "no line was cut off";
            std::string shown;
            for (const FakeCall& line : lines) {
                EXPECT_LE(line.args[0] + Utf8Width(line.text.c_str()), kScreenWidth) << line.text;
                EXPECT_GE(line.args[1], kScreenHeight / 4) << line.text;
                shown += line.text;
            }
            EXPECT_EQ(lines.back().args[1], kTickerY);
            EXPECT_EQ(WithoutSpaces(shown), WithoutSpaces(Joined(*sentences)));
        }
    }
}

// With both settings off the narrations draw what they drew, and nothing is measured or said.
TEST_F(NarrationTest, BothOffTheTickersAreAsTheyWereAndNothingIsSaid) {
    ASSERT_TRUE(Frame());
    std::vector<FakeCall> texts = fake.CallsOf("GfxDrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args, (std::vector<int>{kTickerStartX, kTickerY, 0xFFFFFF}));
    EXPECT_EQ(texts[0].text, Joined(Texts().prologue));
    int measured = 0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(Frame());
        measured += fake.Count("GfxTextWidth") + fake.Count("SysSay");
    }
    AtTheExit(0);
    for (int i = 0; i < 2000 && game.scene.id != SceneId::Prologue; ++i) {
        if (!Frame()) break;
        measured += fake.Count("GfxTextWidth") + fake.Count("SysSay");
    }
    EXPECT_EQ(measured, 0);
    EXPECT_TRUE(fake.said.empty());
}

// At the player's own pace the escape waits for Z however long the player reads (without it,
// a run without shields leaves it by itself), and Z goes on as it always did: to the ending,
// then out of the game; the title still starts the run with Z.
TEST_F(NarrationTest, ShownWholeTheScenesWaitForZAndKeepTheirRoad) {
    game.program.settings.narrationPace = 1;
    ASSERT_TRUE(Frame());
    EXPECT_GT(fake.Count("GfxDrawText"), 2) << "the prologue's sentences in lines of their own";
    Press(kKeyZ);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(game.scene.id, SceneId::Ready);

    for (const Flag paced : {Flag{0}, Flag{1}}) {
        SCOPED_TRACE(paced ? "paced" : "ticker");
        game.program.settings.narrationPace = paced;
        AtTheExit(0);
        int frames = 0;
        while (game.scene.id == SceneId::Escape && frames < 3000) {
            ASSERT_TRUE(Frame());
            ++frames;
        }
        if (!paced) {
            EXPECT_EQ(game.scene.id, SceneId::Ending) << "left by itself";
            continue;
        }
        EXPECT_EQ(game.scene.id, SceneId::Escape) << "held";
        Press(kKeyZ);
        EXPECT_EQ(game.scene.id, SceneId::Ending);
        for (int i = 0; i < 3000; ++i) ASSERT_TRUE(Frame());
        EXPECT_EQ(game.scene.id, SceneId::Ending) << "the ending is held too";
        EXPECT_FALSE(Frame({kKeyZ})) << "Z ends the game";
    }
}

// Which texts are said, and when: each ticker's sentence as it comes into view, every sentence
// at once when shown whole, the question box, the chosen settings line and its new value, the
// chosen run, and a run's end; with the setting off, none.
TEST_F(NarrationTest, TextsAreSaidAsTheyAppear) {
    const GameTexts& t = Texts();
    game.program.settings.speech = 1;

    // The ticker starts beyond the right edge: its first sentence is said as it comes in.
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(fake.said.empty());
    while (game.narration.prologueX >= kScreenWidth) ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(fake.said, std::vector<std::string>{t.prologue[0]});
    const int second = kScreenWidth - Utf8Width(t.prologue[0]);
    while (game.narration.prologueX >= second) ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(fake.said, (std::vector<std::string>{t.prologue[0], t.prologue[1]}));

    // Shown whole, the three at once, queued after one another, in the game's language.
    game.program.settings.narrationPace = 1;
    fake.said.clear();
    AtTheExit(3);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(fake.said, (std::vector<std::string>{t.escape[0], t.escape[1], t.escape[2]}));
    for (const FakeCall& c : fake.CallsOf("SysSay")) {
        EXPECT_EQ(c.args, std::vector<int>{kSayAfter});
        EXPECT_EQ(c.text.substr(0, 3), "ja\t");
    }
    // With shields spent the escape never tells its last sentence, the best ending's: neither
    // shown whole nor said as its ticker, which leaves the scene before it is read.
    for (const Flag paced : {Flag{1}, Flag{0}}) {
        game.program.settings.narrationPace = paced;
        fake.said.clear();
        AtTheExit(2);
        ASSERT_TRUE(Frame());
        for (int i = 0; i < 3000 && game.scene.id == SceneId::Escape; ++i) ASSERT_TRUE(Frame());
        EXPECT_EQ(fake.said, (std::vector<std::string>{t.escape[0], t.escape[1]})) << (paced ? "paced" : "ticker");
        if (paced) {
            for (const FakeCall& c : fake.CallsOf("GfxDrawText")) EXPECT_EQ(c.text.find("BEST END"), std::string::npos);
        }
    }
    game.program.settings.narrationPace = 0;

    // The settings screen: the first line on opening, the next on Down, the new value on Z.
    SetUp();
    game.scene.entered = 1;
    game.program.settings.speech = 1;
    Press(kKeyF1);
    ASSERT_EQ(game.scene.id, SceneId::Settings);
    EXPECT_EQ(fake.said.back(), std::string(t.settingsItems[0]) + ": Up");
    for (int i = 0; i < 13; ++i) Press(kKeyDown);
    EXPECT_EQ(fake.said.back(), std::string(t.settingsItems[13]) + ": " + t.settingsOff);
    ASSERT_TRUE(Frame({kKeyZ}));
    EXPECT_EQ(fake.said.back(), std::string(t.settingsItems[13]) + ": " + t.settingsOn);
    ASSERT_EQ(fake.Count("SysSay"), 1);
    EXPECT_EQ(fake.CallsOf("SysSay")[0].args, std::vector<int>{kSayNow});
    ASSERT_TRUE(Frame());
    Press(kKeyUp);
    Press(kKeyUp);
    Press(kKeyUp);
    EXPECT_EQ(fake.said.back(), std::string(t.settingsItems[10]) + ": 10") << "a volume by its number";
    const std::size_t said = fake.said.size();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(fake.said.size(), said) << "a line is said once";

    // The records screen: the chosen run with its figures and day.
    SetUp();
    game.scene.entered = 1;
    game.program.settings.speech = 1;
    game.screens.records.latest[0] = RecordLine{9, 5, 75, 40, 2, 2026, 12, 14, kFullSpeed};
    game.screens.records.latestCount = 1;
    Press(kKeyF2);
    for (int i = 0; i < 31; ++i) ASSERT_TRUE(Frame());
    char line[256];
    std::snprintf(line, sizeof line, t.spokenRunEnd, t.recordEnds[5], 1, 15, 40, 2);
    EXPECT_EQ(fake.said.back(), std::string(line) + " 2026-12-14");

    // A run's end: given up with Tab, its clock, hit points and shields.
    SetUp();
    game.program.settings.speech = 1;
    game.scene.id = SceneId::Playing;
    game.scene.entered = 1;
    game.run.clockMinutes = 2;
    game.run.clockSeconds = 5;
    game.run.shields = 1;
    ASSERT_TRUE(Frame({kKeyTab}));
    ASSERT_EQ(game.scene.id, SceneId::GameOver);
    std::snprintf(line, sizeof line, t.spokenRunEnd, t.recordEnds[4], 2, 5, 0, 1);
    EXPECT_EQ(fake.said, std::vector<std::string>{line});

    // The exit with two shields: the good ending's name.
    SetUp();
    game.program.settings.speech = 1;
    game.scene.id = SceneId::Playing;
    game.scene.entered = 1;
    game.run.playerRow = kExitRow - 1;
    game.run.rowProgress = 15;
    game.run.speed = 16;
    game.run.shields = 2;
    game.run.hitPoints = 70;
    for (int i = 0; i < 3 && game.scene.id == SceneId::Playing; ++i) ASSERT_TRUE(Frame());
    ASSERT_EQ(game.scene.id, SceneId::Escape);
    std::snprintf(line, sizeof line, t.spokenRunEnd, t.recordEnds[2], 0, 0, 70, 2);
    ASSERT_FALSE(fake.said.empty());
    EXPECT_EQ(fake.said.front(), line);
}

// The question box is said before it asks, and only when texts are spoken.
TEST_F(NarrationTest, TheQuestionBoxIsSaidBeforeItAsks) {
    for (const Flag speech : {Flag{0}, Flag{1}}) {
        SetUp();
        fake.framesBeforeClose = 0;
        game.program.settings.speech = speech;
        game.program.language = Language::English;
        EXPECT_EQ(RunGame(false), 0);
        const std::vector<std::string> ops = fake.Ops();
        const GameTexts& t = Texts();
        if (!speech) {
            EXPECT_TRUE(fake.said.empty());
            continue;
        }
        EXPECT_EQ(fake.said, (std::vector<std::string>{t.questionCaption, t.question,
                                                       std::string(t.questionYes) + " / " + t.questionNo}));
        EXPECT_EQ(fake.CallsOf("SysSay")[0].text.substr(0, 3), "en\t");
        std::size_t asked = 0;
        while (asked < ops.size() && ops[asked] != "SysQuestionBox") ++asked;
        EXPECT_EQ(ops[asked - 1], "SysSay") << "said before it is asked";
    }
}

// The settings screen's lines of the two settings, at the list's end: the list scrolls to them,
// its first page as it was, and back; the file keeps them.
TEST_F(NarrationTest, TheTwoSettingsScrollIntoViewAndAreKept) {
    game.scene.entered = 1;
    Press(kKeyF1);
    const std::vector<FakeCall> firstPage = fake.CallsOf("GfxDrawText");
    for (int i = 0; i < 3 + kSettingsSpeedItems; ++i)
        Press(kKeyUp);  // round past the last lines: going
                        // faster, game speed, progress
    EXPECT_EQ(game.screens.settings.item, kPaceItem);
    EXPECT_EQ(fake.CallsOf("GfxDrawText")[1].text, Texts().settingsItems[kPaceItem - kSettingsItems + 1])
        << "the list scrolled: its first line in view is further down";
    Press(kKeyZ);
    Press(kKeyDown);
    Press(kKeyZ);
    EXPECT_EQ(game.program.settings.narrationPace, 1);
    EXPECT_EQ(game.program.settings.speech, 1);
    EXPECT_NE(fake.settingsFile.find("narration_pace = on\n"), std::string::npos);
    EXPECT_NE(fake.settingsFile.find("speech = on\n"), std::string::npos);
    bool shown[2] = {false, false};
    for (const FakeCall& c : fake.CallsOf("GfxDrawText")) {
        shown[0] = shown[0] || c.text == Texts().settingsNarrationPace;
        shown[1] = shown[1] || c.text == Texts().settingsSpeech;
        if (c.text == Texts().settingsSpeech) {
            EXPECT_LT(c.args[1], 418) << "above the help line";
        }
    }
    EXPECT_TRUE(shown[0] && shown[1]);
    for (int i = 0; i < kPaceItem + 1 - kDefaultsItem; ++i) Press(kKeyUp);  // restore defaults
    Press(kKeyZ);
    EXPECT_EQ(game.program.settings.narrationPace, 0);
    EXPECT_EQ(game.program.settings.speech, 1) << "texts are still read aloud";
    for (int i = 0; i < kPaceItem + 1 - kDefaultsItem; ++i) Press(kKeyDown);
    for (int i = 0; i < 2 + kSettingsSpeedItems; ++i) Press(kKeyDown);  // round to the first line: the first page again
    EXPECT_EQ(game.screens.settings.item, 0);
    game.program.settings.speech = 0;  // its own line shows it off again, as on the first page
    game.program.settings.narrationPace = 0;
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(Frame());  // the defaults' notice gone
    const std::vector<FakeCall> again = fake.CallsOf("GfxDrawText");
    ASSERT_EQ(again.size(), firstPage.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].text, firstPage[i].text);
        EXPECT_EQ(again[i].args, firstPage[i].args);
    }
    // Each language's names of the two lines fit before the values' column.
    for (int language = 0; language < kLanguageCount; ++language) {
        EXPECT_LE(96 + Utf8Width(kGameTexts[language].settingsNarrationPace), 360) << kLanguageCodes[language];
        EXPECT_LE(96 + Utf8Width(kGameTexts[language].settingsSpeech), 360) << kLanguageCodes[language];
    }
}

}  // namespace
