// texts_test.cpp -- the texts of every language: all present, well formed, each fitting its place on screen
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_game.h"
#include "cave/cave.h"
#include "fake_platform.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "scenes/scenes.h"

namespace {

const std::string kFullWidthSpace = "\x81\x40";
const std::string kFullStop = "\x81\x42";  // 。

// Splits Shift-JIS bytes into characters; fails the test on a byte that is not well formed.
std::vector<std::string> SjisCharacters(const std::string& bytes) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead >= 0x20 && lead <= 0x7E) {
            chars.push_back(bytes.substr(i, 1));
            ++i;
            continue;
        }
        const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const unsigned char trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const bool isTrail = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
        if (!isLead || !isTrail) {
            ADD_FAILURE() << "not Shift-JIS at byte " << i << ": 0x" << std::hex << int(lead);
            return chars;
        }
        chars.push_back(bytes.substr(i, 2));
        i += 2;
    }
    return chars;
}

struct Narration {
    const char* name;
    const char* const* sentences;  // three
    std::string tag;               // closing tag, empty for none
};

TEST(TextsTest, NarrationsAreOneTickerLineOfThreeShiftJisSentences) {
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
            for (const std::string& c : SjisCharacters(sentence)) stops += c == kFullStop;
            EXPECT_EQ(stops, 1) << "sentence " << s;
            EXPECT_EQ(sentence.substr(sentence.size() - 2), kFullStop) << "sentence " << s;
            joined += n.sentences[s];
        }
        EXPECT_LT(joined.size(), std::size_t(kTextBufferSize));  // room for the terminator
        EXPECT_EQ(joined.find('%'), std::string::npos);
        EXPECT_EQ(joined.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(joined.find("END --"), n.tag.empty() ? std::string::npos : joined.size() - 6);
        SjisCharacters(joined);
    }
}

// Width in pixels of Shift-JIS bytes as the font draws them: 16 for a double-byte character,
// 8 for any other byte.
int Width(const std::string& bytes) {
    int width = 0;
    for (const std::string& c : SjisCharacters(bytes)) width += c.size() == 2 ? 16 : 8;
    return width;
}

// The texts of a language as one list: GameTexts holds nothing but text pointers.
std::vector<const char*> AllTexts(const GameTexts& t) {
    const char* const* first = reinterpret_cast<const char* const*>(&t);
    return std::vector<const char*>(first, first + sizeof t / sizeof(const char*));
}

TEST(TextsTest, EveryLanguageHasEveryTextInShiftJis) {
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
            SjisCharacters(text);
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
                const bool parted = sentence.back() == ' ' || sentence.substr(sentence.size() - 2) == kFullStop;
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

        const GameTexts& t = kGameTexts[language];
        for (const char* const* narration : {t.prologue, t.escape, t.endings[0], t.endings[1], t.endings[2]}) {
            const std::string joined = std::string(narration[0]) + narration[1] + narration[2];
            EXPECT_LE(kTickerEndX + Width(joined), 0) << joined;
        }
    }
}

}  // namespace
