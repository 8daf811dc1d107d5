// replace_file_test.cpp -- the safe replacement of a small file (the clear record, the settings,
// the index of the kept runs): its replacement, its links, its failures, its staging files, and
// the folders a player may write but not fully use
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

#include "as_player.h"
#include "platform/platform.h"
#include "platform/platform_launch.h"
#include "platform/platform_runs_folder.h"
#include "platform/posix/posix_files.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The file the game replaces: the clear record's name, and a few lines of bytes.
const char kRecordName[] = "\xe3\x82\xaf\xe3\x83\xaa\xe3\x82\xa2\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf.txt";
const std::string kRecordBytes = "new record: " + std::string(80, '*') + "\r\n\x83\x4E\x83\x8A\r\n";

int Replace() {
    return SysReplaceFile(kRecordName, kRecordBytes.data(), static_cast<int>(kRecordBytes.size()));
}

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
class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

    ScratchDir scratch_{"replace_file_test"};  // the working directory of the test
};

TEST_F(ReplaceFileTest, NewFileWrittenWholeWithNothingBeside) {
    EXPECT_EQ(Replace(), 0);
    EXPECT_EQ(ReadFile(kRecordName), kRecordBytes);
    EXPECT_EQ(Listing(), std::string(kRecordName) + ";");
}

TEST_F(ReplaceFileTest, ReplacesAnEarlierRecordWholeKeepingItsPermissions) {
    WriteFile(kRecordName, std::string(500, 'x') + "\r\n");
    fs::permissions(kRecordName, fs::perms(0640));
    EXPECT_EQ(Replace(), 0);
    EXPECT_EQ(ReadFile(kRecordName), kRecordBytes);
    EXPECT_EQ(fs::status(kRecordName).permissions(), fs::perms(0640));
    EXPECT_EQ(Listing(), std::string(kRecordName) + ";");
}

// Files of any kind beside the record, left by an earlier write cut short or planted, neither
// block the record nor are touched by it.
TEST_F(ReplaceFileTest, FilesBesideTheRecordNeitherBlockNorChange) {
    const std::string staging = std::string(kRecordName) + ".tmp";
    fs::create_directory(staging);
    WriteFile(staging + ".1", "leftover");
    fs::create_symlink("/dev/full", staging + ".2");
    ASSERT_EQ(mkfifo((staging + ".3").c_str(), 0600), 0);
    const std::string before = Listing();
    EXPECT_EQ(Replace(), 0);
    EXPECT_EQ(ReadFile(kRecordName), kRecordBytes);
    EXPECT_TRUE(fs::is_directory(staging));
    EXPECT_EQ(ReadFile(staging + ".1"), "leftover");
    EXPECT_EQ(fs::read_symlink(staging + ".2"), "/dev/full");
    EXPECT_EQ(Listing(), before + kRecordName + ";");
}

// A record that is a symbolic link is written through to the file it names, created there
// when missing; the link stays a link and the file's folder holds nothing else afterwards.
TEST_F(ReplaceFileTest, SymbolicLinkWrittenThroughToItsTarget) {
    struct Case {
        const char* name;
        const char* link;  // what the record's link says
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
        fs::create_symlink(c.link, kRecordName);
        EXPECT_EQ(Replace(), 0);
        EXPECT_TRUE(fs::is_symlink(kRecordName));
        EXPECT_EQ(fs::read_symlink(kRecordName), c.link);
        EXPECT_EQ(ReadFile("saves/record.txt"), kRecordBytes);
        EXPECT_EQ(std::distance(fs::directory_iterator("saves"), fs::directory_iterator()), 1);
        fs::remove_all("saves");
        fs::remove("chain");
        fs::remove(kRecordName);
    }
    {
        SCOPED_TRACE("link to /dev/null: written into, never replaced");
        const auto device = fs::status("/dev/null");
        ASSERT_EQ(device.type(), fs::file_type::character);
        fs::create_symlink("/dev/null", kRecordName);
        EXPECT_EQ(Replace(), 0);
        EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
        EXPECT_EQ(fs::status("/dev/null").permissions(), device.permissions());
        for (const auto& entry : fs::directory_iterator("/dev")) {
            EXPECT_EQ(entry.path().filename().string().rfind("null.", 0), std::string::npos) << entry.path();
        }
        fs::remove(kRecordName);
    }
    {
        SCOPED_TRACE("settings kept by a dotfile manager: a relative link read from its own folder");
        fs::create_directories("home/.config/haroka");
        fs::create_directories("home/dotfiles");
        WriteFile("home/dotfiles/settings.ini", "volume = 3\n");
        fs::create_symlink("../../dotfiles/settings.ini", "home/.config/haroka/settings.ini");
        const std::string config = (fs::current_path() / "home/.config").string();
        const char* before = std::getenv("XDG_CONFIG_HOME");
        const std::string saved = before != nullptr ? before : "";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        EXPECT_EQ(SaveSettingsFile(kRecordBytes.data(), static_cast<int>(kRecordBytes.size())), 0);
        if (before != nullptr) {
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(fs::read_symlink("home/.config/haroka/settings.ini"), "../../dotfiles/settings.ini");
        EXPECT_EQ(ReadFile("home/dotfiles/settings.ini"), kRecordBytes);
        EXPECT_EQ(std::distance(fs::directory_iterator("home/dotfiles"), fs::directory_iterator()), 1);
        fs::remove_all("home");
    }
}

// The name of the one file `folder` holds, or "" when it holds none or several.
std::string OnlyFileIn(const fs::path& folder) {
    std::string name;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        name = entry.path().filename().string();
        ++count;
    }
    return count == 1 ? name : "";
}

// A write cut short (the game killed while writing) leaves its staging file behind, which the
// game then knows by its name as its own; a player's file of a like name is never taken for one.
TEST_F(ReplaceFileTest, StagingFileOfAWriteCutShortKnownAndNoOtherFile) {
    fs::create_directory("runs");
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed by the signal of a file grown past its bound, with no core left beside it.
        const rlimit none = {0, 0};
        const rlimit tiny = {8, 8};
        setrlimit(RLIMIT_CORE, &none);
        signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &tiny);
        ReplaceFileSafely("runs/index.txt", kRecordBytes.data(), static_cast<int>(kRecordBytes.size()));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut short";
    const std::string staging = OnlyFileIn("runs");
    ASSERT_NE(staging, "");
    ASSERT_NE(staging, "index.txt");
    EXPECT_EQ(SysIsStagingFile(staging.c_str(), "index.txt"), 1) << staging;
    const std::string others[] = {
        "index.txt",
        "index.txt.backup.tmp",  // a player's own copy
        "index.txt.tmp",
        "index.txt.abcdef.tmp",
        "index.txt.bak",
        staging + ".bak",
        "old-" + staging,
        staging.substr(0, staging.size() - 1),
    };
    for (const std::string& name : others) EXPECT_EQ(SysIsStagingFile(name.c_str(), "index.txt"), 0) << name;
    EXPECT_EQ(SysIsStagingFile(staging.c_str(), "index"), 0) << "a staging file of another file";
    EXPECT_EQ(SysIsStagingFile(staging.c_str(), "settings.ini"), 0);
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

// Whatever stops the file being written, the replacement fails and leaves what stood under its
// name exactly as it was, with nothing beside it.
TEST_F(ReplaceFileTest, FailuresReportAndKeepWhatWasThere) {
    const std::string earlier = "earlier record\r\n";
    {
        SCOPED_TRACE("a directory of the record's name");
        fs::create_directory(kRecordName);
        WriteFile(fs::path(kRecordName) / "inside", earlier);
        EXPECT_EQ(Replace(), -1);
        EXPECT_TRUE(fs::is_directory(kRecordName));
        EXPECT_EQ(ReadFile(fs::path(kRecordName) / "inside"), earlier);
        EXPECT_EQ(Listing(), std::string(kRecordName) + ";");
        fs::remove_all(kRecordName);
    }
    {
        SCOPED_TRACE("the record's links go round in a loop");
        fs::create_symlink("loop", kRecordName);
        fs::create_symlink(kRecordName, "loop");
        EXPECT_EQ(Replace(), -1);
        EXPECT_EQ(fs::read_symlink(kRecordName), "loop");
        EXPECT_EQ(Listing().size(), std::string(kRecordName).size() + 6);  // the two links
        fs::remove(kRecordName);
        fs::remove("loop");
    }
    {
        SCOPED_TRACE("the disk takes no more than 40 bytes");
        WriteFile(kRecordName, earlier);
        int result = 0;
        {
            FileSizeCap cap(40);
            ASSERT_TRUE(cap.ok());
            result = Replace();
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(ReadFile(kRecordName), earlier);
        EXPECT_EQ(Listing(), std::string(kRecordName) + ";");  // the staging file is gone
    }
}

// The cases where permissions decide, played by a player without privileges: as root (CI) the
// test binary runs these again as the user nobody.
class ReplaceFileAsPlayer : public ReplaceFileTest {
protected:
    void SetUp() override {
        if (geteuid() == 0) GTEST_SKIP() << "root may write anything: run as nobody by the root test";
        ReplaceFileTest::SetUp();
    }
};

// A file the player may not write is left alone; one the player may write is written, even where
// its folder takes no new file (rewritten in place) or cannot be read (nothing to sync).
TEST_F(ReplaceFileAsPlayer, WrittenWhereThePlayerMayWriteItAndOnlyThere) {
    // Longer than the new record: a file rewritten in place keeps no tail of it.
    const std::string earlier = "earlier record " + std::string(kRecordBytes.size(), '-') + "\r\n";
    struct Case {
        const char* name;
        bool linked;       // the record is a link to saves/record.txt
        fs::perms record;  // the earlier record's permissions (none: no record)
        fs::perms folder;  // then the permissions of its folder
        bool written;      // the new bytes land (else refused, the earlier record kept)
    } cases[] = {
        {"read-only record", false, fs::perms(0444), fs::perms(0755), false},
        {"read-only record behind a link", true, fs::perms(0444), fs::perms(0755), false},
        {"no record in a read-only folder", false, fs::perms::none, fs::perms(0555), false},
        {"writable record in a read-only folder", false, fs::perms(0644), fs::perms(0555), true},
        {"writable record behind a link into a read-only folder", true, fs::perms(0600), fs::perms(0555), true},
        {"no record in a folder that cannot be read", false, fs::perms::none, fs::perms(0333), true},
        {"record in a folder that cannot be read", false, fs::perms(0640), fs::perms(0333), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = c.linked ? "saves" : "here";
        const fs::path record = c.linked ? folder / "record.txt" : folder / kRecordName;
        fs::create_directory(folder);
        if (c.record != fs::perms::none) {
            WriteFile(record, earlier);
            fs::permissions(record, c.record);
        }
        fs::create_directory("here");
        if (c.linked) fs::create_symlink("../saves/record.txt", fs::path("here") / kRecordName);
        fs::permissions(folder, c.folder);
        fs::current_path("here");
        EXPECT_EQ(Replace(), c.written ? 0 : -1);
        fs::current_path("..");
        fs::permissions(folder, fs::perms(0755));
        const bool present = c.record != fs::perms::none || c.written;
        if (present) {
            EXPECT_EQ(ReadFile(record), c.written ? kRecordBytes : earlier);
            if (c.record != fs::perms::none) {
                EXPECT_EQ(fs::status(record).permissions(), c.record);
            }
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), present || c.linked ? 1 : 0);
        fs::remove_all("here");
        fs::remove_all("saves");
    }
}

// The game's own files in its runs folder are never written through a link: a link under the
// index's name, whatever it names, gives way to the index itself; what is no plain file there is
// refused and left as it was.
TEST_F(ReplaceFileAsPlayer, OwnFileReplacesALinkOfItsNameAndNeverWritesThrough) {
    const std::string decoy = "a file of the player's\n";
    const std::string absolute = (fs::current_path() / "decoy").string();
    const struct {
        const char* name;
        std::string link;  // what index.txt says
    } links[] = {
        {"a relative link to a file of the player's", "../decoy"},
        {"an absolute link to it", absolute},
        {"a link to a link to it", "chain"},
        {"a link to a missing file", "../missing"},
        {"a link to a device", "/dev/null"},
    };
    for (const auto& c : links) {
        SCOPED_TRACE(c.name);
        fs::create_directory("runs");
        WriteFile("decoy", decoy);
        fs::create_symlink("../decoy", "runs/chain");
        fs::create_symlink(c.link, "runs/index.txt");
        EXPECT_EQ(SysWriteRunFile("runs/index.txt", kRecordBytes.data(), static_cast<int>(kRecordBytes.size())), 0);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("runs/index.txt")));
        EXPECT_EQ(ReadFile("runs/index.txt"), kRecordBytes);
        EXPECT_EQ(ReadFile("decoy"), decoy);
        EXPECT_FALSE(fs::exists("missing"));
        EXPECT_EQ(std::distance(fs::directory_iterator("runs"), fs::directory_iterator()), 2);  // index, chain
        fs::remove_all("runs");
    }
    {
        SCOPED_TRACE("a FIFO, a folder of the index's name: refused at once");
        fs::create_directory("runs");
        ASSERT_EQ(mkfifo("runs/index.txt", 0600), 0);
        EXPECT_EQ(SysWriteRunFile("runs/index.txt", kRecordBytes.data(), static_cast<int>(kRecordBytes.size())), -1);
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status("runs/index.txt")));
        fs::remove("runs/index.txt");
        fs::create_directory("runs/index.txt");
        EXPECT_EQ(SysWriteRunFile("runs/index.txt", kRecordBytes.data(), static_cast<int>(kRecordBytes.size())), -1);
        EXPECT_TRUE(fs::is_directory(fs::symlink_status("runs/index.txt")));
        EXPECT_EQ(std::distance(fs::directory_iterator("runs"), fs::directory_iterator()), 1);
        fs::remove_all("runs");
    }
}

// Root is let through where the player is not: a read-only record is rewritten, as opening it
// for writing would, and stays read-only. Then every player case again, as nobody.
TEST(ReplaceFileAsRoot, ReadOnlyRecordRewrittenThenPlayerCasesAsNobody) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: the player cases ran directly";
    {
        ScratchDir scratch("replace_file_root");
        ASSERT_TRUE(scratch.ok());
        WriteFile(kRecordName, "earlier record\r\n");
        fs::permissions(kRecordName, fs::perms(0444));
        EXPECT_EQ(Replace(), 0);
        EXPECT_EQ(ReadFile(kRecordName), kRecordBytes);
        EXPECT_EQ(fs::status(kRecordName).permissions(), fs::perms(0444));
    }
    EXPECT_TRUE(CasesPassAsNobody("ReplaceFileAsPlayer.*"));
}

}  // namespace
