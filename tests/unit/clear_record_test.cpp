// clear_record_test.cpp -- the clear record file: its bytes, its replacement and its failures
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game_state.h"
#include "app/texts.h"
#include "fake_platform.h"
#include "scratch_dir.h"
#include "scenes/scenes.h"

namespace fs = std::filesystem;

namespace {

// "ファイルオープンエラー\n" in Shift-JIS.
const std::string kOpenErrorBytes =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x49\x81\x5B\x83\x76\x83\x93\x83\x47\x83\x89\x81\x5B\n";

// The writer stages the record under this name before renaming it into place.
std::string StagingName() { return std::string(kClearRecordFileName) + ".tmp"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names in the working directory, each followed by ';'.
std::string Listing() {
    std::string names;
    for (const auto& entry : fs::directory_iterator(".")) names += entry.path().filename().string() + ";";
    return names;
}

// Every test runs in a scratch working directory of its own.
class ClearRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        ASSERT_TRUE(scratch_.ok());
    }
    void SetRun(int stars, int minutes, int seconds, int hitPoints) {
        game.stars = stars;
        game.clockMinutes = minutes;
        game.clockSeconds = seconds;
        game.hitPoints = hitPoints;
    }
    // Runs the writer with standard output captured; returns its result.
    int Write(std::string* out) {
        ::testing::internal::CaptureStdout();
        const int result = WriteClearRecord();
        *out = ::testing::internal::GetCapturedStdout();
        return result;
    }

    ScratchDir scratch_{"clear_record_test"};  // the working directory of the test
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
    const std::string file = ReadFile(kClearRecordFileName);
    EXPECT_EQ(file.size(), 96u);
    EXPECT_EQ(file, kWorkedExample);
    EXPECT_EQ(Listing(), std::string(kClearRecordFileName) + ";");  // nothing left beside it
}

TEST_F(ClearRecordTest, LinesFollowTheRunsValues) {
    const std::string title = "\x83\x4E\x83\x8A\x83\x41\x83\x66\x81\x5B\x83\x5E";
    struct Case {
        int stars, minutes, seconds, hitPoints;
        std::string ending, shields, time, hp;
    } cases[] = {
        {3, 59, 59, 100, " -- BEST END --", "3", "59:59", "100"},
        {2, 12, 3, 57, " -- GOOD END --", "2", "12:03", "057"},
        {1, 0, 9, 5, " -- NORMAL END --", "1", "00:09", "005"},
        {0, 10, 0, 0, " -- BAD END --", "0", "10:00", "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        SetRun(c.stars, c.minutes, c.seconds, c.hitPoints);
        std::string out;
        ASSERT_EQ(Write(&out), 0);
        const std::string expected = title + c.ending + "\r\n" + "\x81\x40\x82\x72 \x81\x7E " +
                                     c.shields + "\r\n" + "\x81\x40TIME " + c.time + "\r\n" +
                                     "\x81\x40HP " + c.hp + "\r\n\r\nTHANK YOU FOR YOUR PLAYING!!\r\n";
        const std::string file = ReadFile(kClearRecordFileName);
        EXPECT_EQ(file, expected);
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

TEST_F(ClearRecordTest, ReplacesAnEarlierRecordWhole) {
    WriteFile(kClearRecordFileName, std::string(500, 'x') + "\r\n");
    WriteFile(StagingName(), std::string(300, 'y'));  // left by a write cut short
    SetRun(2, 7, 5, 64);
    std::string out;
    EXPECT_EQ(Write(&out), 0);
    EXPECT_EQ(ReadFile(kClearRecordFileName), kWorkedExample);
    EXPECT_EQ(Listing(), std::string(kClearRecordFileName) + ";");
}

// Whatever stops the record being written, the game says so once on standard output, returns -1
// and leaves what stood under the record's name exactly as it was.
TEST_F(ClearRecordTest, FailuresReportAndKeepWhatWasThere) {
    const std::string earlier = "earlier record\r\n";
    SetRun(2, 7, 5, 64);

    {
        SCOPED_TRACE("a directory of the record's name");
        fs::create_directory(kClearRecordFileName);
        WriteFile(fs::path(kClearRecordFileName) / "inside", earlier);
        std::string out;
        EXPECT_EQ(Write(&out), -1);
        EXPECT_EQ(out, kOpenErrorBytes);
        EXPECT_TRUE(fs::is_directory(kClearRecordFileName));
        EXPECT_EQ(ReadFile(fs::path(kClearRecordFileName) / "inside"), earlier);
        EXPECT_EQ(Listing(), std::string(kClearRecordFileName) + ";");
        fs::remove_all(kClearRecordFileName);
    }
    {
        SCOPED_TRACE("the staging file cannot be opened");
        WriteFile(kClearRecordFileName, earlier);
        fs::create_directory(StagingName());
        std::string out;
        EXPECT_EQ(Write(&out), -1);
        EXPECT_EQ(out, kOpenErrorBytes);
        EXPECT_EQ(ReadFile(kClearRecordFileName), earlier);
        fs::remove_all(StagingName());
    }
    if (fs::exists("/dev/full")) {
        SCOPED_TRACE("every write fails: the disk is full");
        WriteFile(kClearRecordFileName, earlier);
        fs::create_symlink("/dev/full", StagingName());
        std::string out;
        EXPECT_EQ(Write(&out), -1);
        EXPECT_EQ(out, kOpenErrorBytes);
        ASSERT_FALSE(fs::is_symlink(kClearRecordFileName)) << "the full disk took the record's place";
        EXPECT_EQ(ReadFile(kClearRecordFileName), earlier);
        EXPECT_EQ(Listing(), std::string(kClearRecordFileName) + ";");  // the staging link is gone
        EXPECT_TRUE(fs::exists("/dev/full"));
    } else {
        ADD_FAILURE() << "/dev/full is missing: the failing write is not covered";
    }
}

}  // namespace
