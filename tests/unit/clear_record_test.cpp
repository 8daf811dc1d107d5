// clear_record_test.cpp -- the clear record's bytes, and what the game says when it cannot be written
#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "scenes/scenes.h"

namespace {

// "ファイルオープンエラー\n" in Shift-JIS.
const std::string kOpenErrorBytes =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x49\x81\x5B\x83\x76\x83\x93\x83\x47\x83\x89\x81\x5B\n";

// No run is played: the tests put the four values straight into `game.run`, call the writer and
// compare the bytes that the fake keeps in `fake.files`.
class ClearRecordTest : public ::testing::Test {
protected:
    void SetUp() override { FakeReset(); }
    void SetRun(int shields, int minutes, int seconds, int hitPoints) {
        game.run.shields = shields;
        game.run.clockMinutes = minutes;
        game.run.clockSeconds = seconds;
        game.run.hitPoints = hitPoints;
    }
    // Runs the writer with standard output captured; returns its result.
    int Write(std::string* out) {
        ::testing::internal::CaptureStdout();
        // The result is held in a local so that the capture can be closed before returning.
        // Leaving with the capture open would swallow later output and make the next CaptureStdout
        // fail, so no assertion may come in between.
        const int result = WriteClearRecord();
        *out = ::testing::internal::GetCapturedStdout();
        return result;
    }
};

// 2 shields, 7 minutes 5 seconds, 64 hit points.
const std::string kWorkedExample =
    "\x83\x4E\x83\x8A\x83\x41\x83\x66\x81\x5B\x83\x5E -- GOOD END --\r\n"
    "\x81\x40\x82\x72 \x81\x7E 2\r\n"
    "\x81\x40TIME 07:05\r\n"
    "\x81\x40HP 064\r\n"
    "\r\n"
    "THANK YOU FOR YOUR PLAYING!!\r\n";

TEST_F(ClearRecordTest, WorkedExampleByteForByte) {
    SetRun(2, 7, 5, 64);
    std::string out;
    EXPECT_EQ(Write(&out), 0);
    EXPECT_EQ(out, "");
    ASSERT_EQ(fake.Count("SysReplaceFile"), 1);  // written once, whole
    EXPECT_EQ(fake.files.size(), 1u);
    // With their line ends the six lines take 29 + 11 + 14 + 10 + 2 + 30 bytes; each Shift-JIS
    // character outside ASCII counts as two.
    EXPECT_EQ(fake.files[kClearRecordFileName].size(), 96u);
    EXPECT_EQ(fake.files[kClearRecordFileName], kWorkedExample);
}

TEST_F(ClearRecordTest, LinesFollowTheRunsValues) {
    const std::string title = "\x83\x4E\x83\x8A\x83\x41\x83\x66\x81\x5B\x83\x5E";
    struct Case {
        int shields, minutes, seconds, hitPoints;
        // The shields alone choose the ending, from 3 for the best down to 0 for the bad one.
        // Minutes and seconds are padded to two digits and hit points to three, so 5 becomes 005.
        std::string ending, shieldsText, time, hp;
    } cases[] = {
        {3, 59, 59, 100, " -- BEST END --", "3", "59:59", "100"},
        {2, 12, 3, 57, " -- GOOD END --", "2", "12:03", "057"},
        {1, 0, 9, 5, " -- NORMAL END --", "1", "00:09", "005"},
        {0, 10, 0, 0, " -- BAD END --", "0", "10:00", "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        SetRun(c.shields, c.minutes, c.seconds, c.hitPoints);
        std::string out;
        ASSERT_EQ(Write(&out), 0);
        const std::string expected = title + c.ending + "\r\n" + "\x81\x40\x82\x72 \x81\x7E " + c.shieldsText + "\r\n" +
                                     "\x81\x40TIME " + c.time + "\r\n" + "\x81\x40HP " + c.hp +
                                     "\r\n\r\nTHANK YOU FOR YOUR PLAYING!!\r\n";
        // The fake is not reset between the rows, so each write has to replace the whole record;
        // anything left of the previous one would break the comparison.
        const std::string file = fake.files[kClearRecordFileName];
        EXPECT_EQ(file, expected);
        // The comparison above does not stop the test, so this scan still runs on a wrong file and
        // names the spot. The bounds are tested before the neighbouring byte is read, as i - 1
        // would wrap around at 0.
        for (std::size_t i = 0; i < file.size(); ++i) {
            if (file[i] == '\n') {
                EXPECT_TRUE(i > 0 && file[i - 1] == '\r') << "lone LF at " << i;
            }
            if (file[i] == '\r') {
                EXPECT_TRUE(i + 1 < file.size() && file[i + 1] == '\n') << "lone CR at " << i;
            }
        }
    }
}

// A record the platform cannot write: the game says so once on standard output and returns -1.
TEST_F(ClearRecordTest, FailureSaysSoOnce) {
    SetRun(2, 7, 5, 64);
    fake.replaceFileResult = -1;
    std::string out;
    EXPECT_EQ(Write(&out), -1);
    EXPECT_EQ(out, kOpenErrorBytes);
    // A failed write is not tried again. The exact comparison of the output likewise rules out a
    // second message.
    EXPECT_EQ(fake.Count("SysReplaceFile"), 1);
}

TEST_F(ClearRecordTest, TheRecordIsTheSameShiftJisInEveryLanguage) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(kLanguageCodes[language]);
        FakeReset();
        // The language is set after the reset, so that the reset cannot undo the choice.
        game.program.language = static_cast<Language>(language);
        SetRun(2, 7, 5, 64);
        std::string out;
        EXPECT_EQ(Write(&out), 0);
        EXPECT_EQ(fake.files[kClearRecordFileName], kWorkedExample);
        // The message leaves in Shift-JIS where it can (Japanese, English), else as UTF-8.
        fake.replaceFileResult = -1;
        // The fake now refuses the write, so this call yields only the message; the record was
        // already checked above.
        EXPECT_EQ(Write(&out), -1);
        const std::string text = Texts().fileOpenError;
        // Only Japanese needs the fixed bytes. The English message has the same bytes in Shift-JIS
        // as in UTF-8, so it is compared unchanged along with the remaining languages.
        EXPECT_EQ(out, language == static_cast<int>(Language::Japanese) ? kOpenErrorBytes : text);
    }
}

}  // namespace
