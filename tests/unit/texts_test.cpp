// texts_test.cpp -- the narrations as the program holds them: Shift-JIS bytes that fit one ticker
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/texts.h"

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
        {"prologue", kTextPrologue, ""},
        {"escape", kTextEscape, "-- BEST END --"},
        {"bad ending", kTextEndings[0], "-- BAD END --"},
        {"normal ending", kTextEndings[1], "-- NORMAL END --"},
        {"good ending", kTextEndings[2], "-- GOOD END --"},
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

}  // namespace
