// clear_record_test.cpp -- the clear record file: its bytes, its replacement, its links and failures
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

TEST_F(ClearRecordTest, ReplacesAnEarlierRecordWholeKeepingItsPermissions) {
    WriteFile(kClearRecordFileName, std::string(500, 'x') + "\r\n");
    fs::permissions(kClearRecordFileName, fs::perms(0640));
    SetRun(2, 7, 5, 64);
    std::string out;
    EXPECT_EQ(Write(&out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile(kClearRecordFileName), kWorkedExample);
    EXPECT_EQ(fs::status(kClearRecordFileName).permissions(), fs::perms(0640));
    EXPECT_EQ(Listing(), std::string(kClearRecordFileName) + ";");
}

// Files of any kind beside the record, left by an earlier write cut short or planted, neither
// block the record nor are touched by it.
TEST_F(ClearRecordTest, FilesBesideTheRecordNeitherBlockNorChange) {
    const std::string staging = std::string(kClearRecordFileName) + ".tmp";
    fs::create_directory(staging);
    WriteFile(staging + ".1", "leftover");
    fs::create_symlink("/dev/full", staging + ".2");
    ASSERT_EQ(mkfifo((staging + ".3").c_str(), 0600), 0);
    const std::string before = Listing();
    SetRun(2, 7, 5, 64);
    std::string out;
    EXPECT_EQ(Write(&out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile(kClearRecordFileName), kWorkedExample);
    EXPECT_TRUE(fs::is_directory(staging));
    EXPECT_EQ(ReadFile(staging + ".1"), "leftover");
    EXPECT_EQ(fs::read_symlink(staging + ".2"), "/dev/full");
    EXPECT_EQ(Listing(), before + kClearRecordFileName + ";");
}

// A record that is a symbolic link is written through to the file it names, created there
// when missing; the link stays a link and the file's folder holds nothing else afterwards.
TEST_F(ClearRecordTest, SymbolicLinkWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        const char* link;         // what the record's link says
        bool targetExists;
    } cases[] = {
        {"relative link to an earlier record", "saves/record.txt", true},
        {"relative link to a missing file", "saves/record.txt", false},
        {"link to a link", "chain", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory("saves");
        if (c.targetExists) WriteFile("saves/record.txt", "earlier record\r\n");
        fs::create_symlink("saves/record.txt", "chain");
        fs::create_symlink(c.link, kClearRecordFileName);
        SetRun(2, 7, 5, 64);
        std::string out;
        EXPECT_EQ(Write(&out), 0);
        EXPECT_EQ(out, "");
        EXPECT_TRUE(fs::is_symlink(kClearRecordFileName));
        EXPECT_EQ(fs::read_symlink(kClearRecordFileName), c.link);
        EXPECT_EQ(ReadFile("saves/record.txt"), kWorkedExample);
        EXPECT_EQ(std::distance(fs::directory_iterator("saves"), fs::directory_iterator()), 1);
        fs::remove_all("saves");
        fs::remove("chain");
        fs::remove(kClearRecordFileName);
    }
    {
        SCOPED_TRACE("link to /dev/null: written into, never replaced");
        const auto device = fs::status("/dev/null");
        ASSERT_EQ(device.type(), fs::file_type::character);
        fs::create_symlink("/dev/null", kClearRecordFileName);
        std::string out;
        EXPECT_EQ(Write(&out), 0);
        EXPECT_EQ(out, "");
        EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
        EXPECT_EQ(fs::status("/dev/null").permissions(), device.permissions());
        for (const auto& entry : fs::directory_iterator("/dev")) {
            EXPECT_EQ(entry.path().filename().string().rfind("null.", 0), std::string::npos) << entry.path();
        }
        fs::remove(kClearRecordFileName);
    }
}

// Caps the size of files this process may write (writes beyond it fail with EFBIG) while alive.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_IGN);
        rlimit cap = saved_;
        cap.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &cap) == 0;
    }
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_DFL);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    bool ok_ = false;
};

// Whatever stops the record being written, the game says so once on standard output, returns -1
// and leaves what stood under the record's name exactly as it was, with nothing beside it.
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
        SCOPED_TRACE("the record's links go round in a loop");
        fs::create_symlink("loop", kClearRecordFileName);
        fs::create_symlink(kClearRecordFileName, "loop");
        std::string out;
        EXPECT_EQ(Write(&out), -1);
        EXPECT_EQ(out, kOpenErrorBytes);
        EXPECT_EQ(fs::read_symlink(kClearRecordFileName), "loop");
        EXPECT_EQ(Listing().size(), std::string(kClearRecordFileName).size() + 6);  // the two links
        fs::remove(kClearRecordFileName);
        fs::remove("loop");
    }
    {
        SCOPED_TRACE("the disk takes no more than 40 bytes");
        WriteFile(kClearRecordFileName, earlier);
        std::string out;
        int result = 0;
        {
            FileSizeCap cap(40);
            ASSERT_TRUE(cap.ok());
            result = Write(&out);
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(out, kOpenErrorBytes);
        EXPECT_EQ(ReadFile(kClearRecordFileName), earlier);
        EXPECT_EQ(Listing(), std::string(kClearRecordFileName) + ";");  // the staging file is gone
    }
}

// The cases where permissions decide, played by a player without privileges: as root (CI) the
// test binary runs these again as the user nobody.
class ClearRecordAsPlayer : public ClearRecordTest {
protected:
    void SetUp() override {
        if (geteuid() == 0) GTEST_SKIP() << "root may write anything: run as nobody by AsPlayerWhenRoot";
        ClearRecordTest::SetUp();
    }
};

TEST_F(ClearRecordAsPlayer, RecordsThePlayerMayNotWriteAreLeftAlone) {
    const std::string earlier = "earlier record\r\n";
    struct Case {
        const char* name;
        bool linked;         // the record is a link to saves/record.txt
        fs::perms record;    // the earlier record's permissions (none: no record)
        fs::perms folder;    // then the permissions of its folder
    } cases[] = {
        {"read-only record", false, fs::perms(0444), fs::perms(0755)},
        {"read-only record behind a link", true, fs::perms(0444), fs::perms(0755)},
        {"writable record in a read-only folder", false, fs::perms(0644), fs::perms(0555)},
        {"no record in a read-only folder", false, fs::perms::none, fs::perms(0555)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = c.linked ? "saves" : "here";
        const fs::path record = c.linked ? folder / "record.txt" : folder / kClearRecordFileName;
        fs::create_directory(folder);
        if (c.record != fs::perms::none) {
            WriteFile(record, earlier);
            fs::permissions(record, c.record);
        }
        fs::create_directory("here");
        if (c.linked) fs::create_symlink("../saves/record.txt", fs::path("here") / kClearRecordFileName);
        fs::permissions(folder, c.folder);
        fs::current_path("here");
        std::string out;
        EXPECT_EQ(Write(&out), -1);
        EXPECT_EQ(out, kOpenErrorBytes);
        fs::current_path("..");
        fs::permissions(folder, fs::perms(0755));
        if (c.record != fs::perms::none) {
            EXPECT_EQ(ReadFile(record), earlier);
            EXPECT_EQ(fs::status(record).permissions(), c.record);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  c.record != fs::perms::none || c.linked ? 1 : 0);
        fs::remove_all("here");
        fs::remove_all("saves");
    }
}

// Root is let through where the player is not: a read-only record is rewritten, as opening it
// for writing would, and stays read-only. Then every player case again, as nobody.
TEST(ClearRecordAsRoot, ReadOnlyRecordRewrittenThenPlayerCasesAsNobody) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: the player cases ran directly";
    {
        FakeReset();
        ScratchDir scratch("clear_record_root");
        ASSERT_TRUE(scratch.ok());
        WriteFile(kClearRecordFileName, "earlier record\r\n");
        fs::permissions(kClearRecordFileName, fs::perms(0444));
        game.stars = 2;
        game.clockMinutes = 7;
        game.clockSeconds = 5;
        game.hitPoints = 64;
        EXPECT_EQ(WriteClearRecord(), 0);
        EXPECT_EQ(ReadFile(kClearRecordFileName), kWorkedExample);
        EXPECT_EQ(fs::status(kClearRecordFileName).permissions(), fs::perms(0444));
    }
    ASSERT_TRUE(fs::exists("/usr/bin/setpriv")) << "util-linux's setpriv is needed to drop root";
    // A copy of this binary that nobody may run, wherever the build folder lies.
    ScratchDir copy("clear_record_as_nobody");
    ASSERT_TRUE(copy.ok());
    fs::permissions(copy.path(), fs::perms(0755));
    const fs::path binary = copy.path() / "tests";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), binary);
    fs::permissions(binary, fs::perms(0755));
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir("/tmp") != 0) _exit(126);
        execl("/usr/bin/setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
              binary.c_str(), "--gtest_filter=ClearRecordAsPlayer.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player cases failed as nobody";
}

}  // namespace
