// texts_test.cpp -- the texts of every language: all present, well formed, each fitting its place on screen
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "cave/cave.h"
#include "fake_platform.h"
#include "platform/common/utf8.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "scenes/scenes.h"

namespace {

using u32 = std::uint32_t;

const std::string kFullWidthSpace = "\xE3\x80\x80";
const std::string kFullStop = "\xE3\x80\x82";  // 。

// Splits UTF-8 into characters; fails the test on a malformed sequence.
std::vector<std::string> Characters(const std::string& bytes) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < bytes.size();) {
        u32 code = 0;
        Utf8Decode(bytes.c_str() + i, &code, 1);
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (code == kReplacementChar || i + n > bytes.size()) {
            ADD_FAILURE() << "not UTF-8 at byte " << i << ": 0x" << std::hex << int(lead);
            return chars;
        }
        chars.push_back(bytes.substr(i, n));
        i += n;
    }
    return chars;
}

struct Narration {
    const char* name;
    const char* const* sentences;  // three
    std::string tag;               // closing tag, empty for none
};

TEST(TextsTest, NarrationsAreOneTickerLineOfThreeJapaneseSentences) {
    const Narration narrations[] = {
        {"prologue", Texts().prologue, ""},
        {"escape", Texts().escape, "-- BEST END --"},
        {"bad ending", Texts().endings[0], "-- BAD END --"},
        {"normal ending", Texts().endings[1], "-- NORMAL END --"},
        {"good ending", Texts().endings[2], "-- GOOD END --"},
    };
    for (const Narration& n : narrations) {
        SCOPED_TRACE(n.name);
        std::string joined;
        for (int s = 0; s < 3; ++s) {
            std::string sentence = n.sentences[s];
            if (s == 2 && !n.tag.empty()) {
                const std::string closing = kFullWidthSpace + kFullWidthSpace + n.tag;
                ASSERT_GT(sentence.size(), closing.size());
                EXPECT_EQ(sentence.substr(sentence.size() - closing.size()), closing);
                sentence.erase(sentence.size() - closing.size());
            }
            // One sentence each: a single full stop, at its end.
            int stops = 0;
            for (const std::string& c : Characters(sentence)) stops += c == kFullStop;
            EXPECT_EQ(stops, 1) << "sentence " << s;
            EXPECT_EQ(sentence.substr(sentence.size() - kFullStop.size()), kFullStop) << "sentence " << s;
            joined += n.sentences[s];
        }
        EXPECT_LT(joined.size(), std::size_t(kTextBufferSize));  // room for the terminator
        EXPECT_EQ(joined.find('%'), std::string::npos);
        EXPECT_EQ(joined.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(joined.find("END --"), n.tag.empty() ? std::string::npos : joined.size() - 6);
        Characters(joined);
    }
}

// Width in pixels of a text as the font draws it.
int Width(const std::string& text) {
    return Utf8Width(text.c_str());
}

// The texts of a language as one list: GameTexts holds nothing but text pointers.
std::vector<const char*> AllTexts(const GameTexts& t) {
    const char* const* first = reinterpret_cast<const char* const*>(&t);
    return std::vector<const char*>(first, first + sizeof t / sizeof(const char*));
}

TEST(TextsTest, EveryLanguageHasEveryTextInUtf8) {
    static_assert(sizeof(GameTexts) % sizeof(const char*) == 0, "GameTexts holds text pointers only");
    ASSERT_EQ(kLanguageCodes[0], std::string("ja"));
    ASSERT_EQ(kLanguageCodes[1], std::string("en"));
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        const std::vector<const char*> texts = AllTexts(kGameTexts[language]);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_NE(texts[i], nullptr) << "text " << i;
            EXPECT_STRNE(texts[i], "") << "text " << i;
            std::string text = texts[i];
            if (text.back() == '\n') text.pop_back();  // the message on standard output
            Characters(text);
        }
    }
    // English is ASCII, drawn in the half-width cells; the panel keeps the Japanese "×" sign.
    const GameTexts& english = kGameTexts[static_cast<int>(Language::English)];
    for (const char* text : AllTexts(english)) {
        if (text == english.shields) continue;
        for (const char* p = text; *p != '\0'; ++p) EXPECT_TRUE(*p == '\n' || (*p >= 0x20 && *p < 0x7f)) << text;
    }
}

TEST(TextsTest, NarrationsOfEveryLanguageEndWithTheirEndingsName) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        const GameTexts& t = kGameTexts[language];
        const Narration narrations[] = {
            {"prologue", t.prologue, ""},
            {"escape", t.escape, "-- BEST END --"},
            {"bad ending", t.endings[0], "-- BAD END --"},
            {"normal ending", t.endings[1], "-- NORMAL END --"},
            {"good ending", t.endings[2], "-- GOOD END --"},
        };
        for (const Narration& n : narrations) {
            SCOPED_TRACE(n.name);
            const std::string joined = std::string(n.sentences[0]) + n.sentences[1] + n.sentences[2];
            EXPECT_LT(joined.size(), std::size_t(kTextBufferSize));
            EXPECT_EQ(joined.find('%'), std::string::npos);
            EXPECT_EQ(joined.find_first_of("\r\n"), std::string::npos);
            EXPECT_EQ(joined.find("END --"), n.tag.empty() ? std::string::npos : joined.size() - 6);
            // Sentences are parted: by the full stop's own room in Japanese, by spaces otherwise.
            for (int s = 0; s < 2; ++s) {
                const std::string sentence = n.sentences[s];
                const bool parted =
                    sentence.back() == ' ' || sentence.substr(sentence.size() - kFullStop.size()) == kFullStop;
                EXPECT_TRUE(parted) << "sentence " << s << " runs into the next";
            }
        }
    }
}

// Every text drawn, by the code that draws it, in every language: the lines of the start-up
// screen, the status panel and the credits end within the screen, and each ticker's whole line
// scrolls off the left edge before the ticker comes to rest.
TEST(TextsTest, EveryTextFitsItsPlaceInEveryLanguage) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        FakeReset();
        game.program.language = static_cast<Language>(language);
        DrawInstructions();
        game.run.shields = kMaxShields;
        game.run.clockMinutes = 60;
        game.run.hitPoints = kMaxHitPoints;
        DrawHud();
        game.scene.id = SceneId::Credits;
        UpdateCredits();
        const std::vector<FakeCall> lines = fake.CallsOf("GfxDrawText");
        ASSERT_EQ(lines.size(), 5u + 3u + 5u);
        for (const FakeCall& line : lines) {
            EXPECT_GE(line.args[0], 0) << line.text;
            EXPECT_LE(line.args[0] + Width(line.text), kScreenWidth) << line.text;
        }
        // The panel's clock and hit points end at the same column, as their digits line up.
        const FakeCall& clock = lines[6];
        const FakeCall& hitPoints = lines[7];
        EXPECT_EQ(clock.args[0] + Width(clock.text), hitPoints.args[0] + Width(hitPoints.text));

        // The first start's key list with its line offering calmer flashes: every line fits.
        fake.Clear();
        game.program.firstStart = 1;
        DrawKeyList();
        game.program.firstStart = 0;
        const std::vector<FakeCall> keyList = fake.CallsOf("GfxDrawText");
        ASSERT_EQ(keyList.size(), 5u + kKeyListLines + 1u);
        EXPECT_EQ(keyList.back().text, std::string(kGameTexts[language].hintCalmerFlashes));
        for (const FakeCall& line : keyList) EXPECT_LE(line.args[0] + Width(line.text), kScreenWidth) << line.text;

        const GameTexts& t = kGameTexts[language];
        for (const char* const* narration : {t.prologue, t.escape, t.endings[0], t.endings[1], t.endings[2]}) {
            const std::string joined = std::string(narration[0]) + narration[1] + narration[2];
            EXPECT_LE(kTickerEndX + Width(joined), 0) << joined;
        }
    }
}

// The texts drawn in one frame, row by row: each ends before the next on its row begins (its
// ink: leading spaces left out), the last within the screen. Fails naming the language (the caller's trace) and the text.
void ExpectRowsFit(const std::vector<FakeCall>& lines) {
    std::vector<FakeCall> sorted = lines;
    std::sort(sorted.begin(), sorted.end(), [](const FakeCall& a, const FakeCall& b) {
        return a.args[1] != b.args[1] ? a.args[1] < b.args[1] : a.args[0] < b.args[0];
    });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const FakeCall& line = sorted[i];
        const bool next = i + 1 < sorted.size() && sorted[i + 1].args[1] == line.args[1];
        // The next text's leading spaces are room too: the records' hit points stand behind two.
        const std::string& after = next ? sorted[i + 1].text : std::string();
        const int room =
            next ? sorted[i + 1].args[0] + 8 * static_cast<int>(after.find_first_not_of(' ')) : kScreenWidth;
        EXPECT_GE(line.args[0], 0) << line.text;
        EXPECT_LE(line.args[0] + Width(line.text), room)
            << "'" << line.text << "' at x " << line.args[0] << " is " << Width(line.text) << " px wide, "
            << (next ? "into '" + sorted[i + 1].text + "'" : std::string("past the screen's edge"));
    }
}

// The settings and records screens opened from the title, in every language: every line, value
// and notice within its column; every way a run ends in the records' column.
TEST(TextsTest, TheSettingsAndRecordsScreensFitInEveryLanguage) {
    enum { kMusic = 41 };
    const auto frame = [](int key) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        if (key != 0) game.input.keys[key] = 1;
        fake.Clear();
        ASSERT_EQ(StepFrame(), 0);
    };
    const auto open = [](int language) {
        FakeReset();
        game.program.language = static_cast<Language>(language);
        game.scene.id = SceneId::Prologue;
        game.scene.entered = 1;
        game.scene.inputEnabled = 1;
        game.assets.bgmPrologue = kMusic;
        fake.playing[kMusic] = 1;
    };
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        const GameTexts& t = kGameTexts[language];
        open(language);
        frame(kKeyF1);
        for (int i = 0; i < 31; ++i) frame(0);
        const std::vector<FakeCall> settings = fake.CallsOf("GfxDrawText");
        ASSERT_GE(settings.size(), std::size_t(2 * kSettingsItems + 2));
        ExpectRowsFit(settings);
        // The notices take the help line's column, on a row of their own.
        const int column = settings.back().args[0];
        for (const char* notice : {t.settingsPressKey, t.settingsPressButton, t.settingsTaken, t.settingsReserved,
                                   t.settingsMuted, t.settingsUnmuted, t.settingsRestored}) {
            EXPECT_LE(column + Width(notice), kScreenWidth) << notice;
        }
        // Each value in the values' column, the longest volume bar and language name among them.
        const int values = settings[2].args[0];
        for (const char* value : {t.settingsOn, t.settingsOff, t.settingsSharp, t.settingsWhole, t.settingsNone}) {
            EXPECT_LE(values + Width(value), kScreenWidth) << value;
        }
        for (int other = 0; other < kLanguageCount; ++other) {
            EXPECT_LE(values + Width(kGameTexts[other].languageName), kScreenWidth) << kGameTexts[other].languageName;
        }
        // Up from the first line: the list scrolled to its last line, going faster, with the
        // progress bar's and the game speed's above it.
        frame(kKeyUp);
        frame(0);
        const std::vector<FakeCall> scrolled = fake.CallsOf("GfxDrawText");
        ExpectRowsFit(scrolled);
        EXPECT_TRUE(std::any_of(scrolled.begin(), scrolled.end(),
                                [&](const FakeCall& c) { return c.text == t.settingsProgress; }));
        EXPECT_TRUE(std::any_of(scrolled.begin(), scrolled.end(),
                                [&](const FakeCall& c) { return c.text == t.speedItems[1]; }));
        for (const char* value : {t.speedHold, t.speedToggle}) EXPECT_LE(values + Width(value), kScreenWidth) << value;

        for (int end = 0; end < kRecordEnds; ++end) {
            open(language);
            game.screens.records.best[1] = RecordLine{3, 1, 3599, 100, 1, 2026, 12, 14, kFullSpeed};
            game.screens.records.latest[0] = RecordLine{7, end, 3599, 100, 3, 2026, 12, 14, kFullSpeed};
            game.screens.records.latest[1] = RecordLine{6, end, 3599, 100, 3, 2026, 12, 14, kSlowestSpeed};
            game.screens.records.latestCount = 2;
            frame(kKeyF2);
            for (int i = 0; i < 31; ++i) frame(0);
            ExpectRowsFit(fake.CallsOf("GfxDrawText"));
        }
        open(language);
        frame(kKeyF2);
        for (int i = 0; i < 31; ++i) frame(0);
        ExpectRowsFit(fake.CallsOf("GfxDrawText"));  // no run kept yet
    }
}

}  // namespace
