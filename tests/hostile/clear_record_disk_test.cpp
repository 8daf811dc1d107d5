// clear_record_disk_test.cpp -- the clear record written at the exit onto a folder that takes no
// files and onto a full disk: the message on standard output, the earlier record kept whole,
// the escape carried on. Needs mounting (small tmpfs in a mount namespace of this test's own);
// where that is refused the cases are skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/game_state.h"
#include "app/run_game.h"
#include "game/texts.h"
#include "game_driver.h"

namespace fs = std::filesystem;

namespace {

// An earlier record that must survive a failed write.
const std::string kEarlierRecord = "earlier record\r\n";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` whole; false when the disk refused some of them.
bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out.good();
}

// Fills the disk under `dir` until it takes no more data.
void FillDisk(const fs::path& dir) {
    const std::string block(4096, 'f');
    std::ofstream out(dir / "filler", std::ios::binary);
    for (int i = 0; i < 1 << 20 && out.good(); ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// Uses every inode of the disk under `dir`.
void FillInodes(const fs::path& dir) {
    for (int i = 0; i < 100000; ++i) {
        std::ofstream out(dir / ("n" + std::to_string(i)));
        if (!out.is_open()) return;
    }
}

// How the folder of the record is made hostile.
struct Disk {
    const char* name;
    const char* options;                // tmpfs mount options
    bool readOnly;                      // remounted read-only once the earlier record is in
    void (*fill)(const fs::path& dir);  // then filled this way, or nullptr
};

const Disk kDisks[] = {
    {"read-only folder", "size=64k", true, nullptr},
    {"full disk", "size=64k", false, FillDisk},
    {"no free inodes", "size=64k,nr_inodes=8", false, FillInodes},
};

class ClearRecordDisks : public ::testing::Test {
protected:
    // The mounts live in a mount namespace of this thread's own, so that they vanish with the
    // test process however it ends.
    static void SetUpTestSuite() {
        UseHeadlessPlatform();
        if (unshare(CLONE_NEWNS) != 0) {
            mountRefusal_ = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            mountRefusal_ = std::string("making / private: ") + std::strerror(errno);
        }
    }

    void SetUp() override {
        if (!mountRefusal_.empty()) GTEST_SKIP() << "mounting is refused here (" << mountRefusal_ << ")";
        home_ = fs::current_path();
        char pattern[] = "/tmp/haroka-record-disk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ResetGameState();
        started_ = StartPlatform();
        ASSERT_TRUE(started_) << "SysInit failed on the dummy drivers";
    }
    void TearDown() override {
        if (started_) StopPlatform();
        std::error_code ignored;
        fs::current_path(home_, ignored);
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    // Mounts a small tmpfs on the scratch folder; why not, or "" when it is mounted.
    std::string MountTmpfs(const char* options) {
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options) != 0) return std::strerror(errno);
        mounted_ = true;
        return "";
    }

    static std::string mountRefusal_;
    fs::path home_;
    fs::path dir_;
    bool started_ = false;
    bool mounted_ = false;
};

std::string ClearRecordDisks::mountRefusal_;

// The escape scene from its first frame, as at the exit with every shield kept, Z tapped until
// it hands over; returns the scene it handed over to. Standard output of the first frame, when
// the record is written, goes to `out`.
SceneId RunEscape(std::string* out) {
    game.scene.id = SceneId::Escape;
    game.scene.entered = 0;
    game.scene.frame = 0;
    game.scene.inputEnabled = 0;
    game.run.shields = 3;
    game.run.clockMinutes = 7;
    game.run.clockSeconds = 5;
    game.run.hitPoints = 64;
    for (int frame = 0; frame < 100 && game.scene.id == SceneId::Escape; ++frame) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        game.input.keys[kKeyZ] = frame % 2;
        if (frame == 0) ::testing::internal::CaptureStdout();
        EXPECT_EQ(StepFrame(), 0);
        if (frame == 0) *out = ::testing::internal::GetCapturedStdout();
    }
    return game.scene.id;
}

TEST_F(ClearRecordDisks, RecordRefusedEarlierOneKeptEscapeGoesOn) {
    // The game's message, "ファイルオープンエラー", leaves it in Shift-JIS.
    ASSERT_EQ(std::string(Texts().fileOpenError), u8"ファイルオープンエラー\n");
    const std::string openError =
        "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x49\x81\x5B\x83\x76\x83\x93\x83\x47\x83\x89\x81\x5B\n";
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.name);
        const std::string refusal = MountTmpfs(disk.options);
        if (!refusal.empty()) GTEST_SKIP() << "a tmpfs cannot be mounted here (" << refusal << ")";
        const fs::path record = dir_ / kClearRecordFileName;
        ASSERT_TRUE(WriteFile(record, kEarlierRecord));
        if (disk.readOnly) {
            ASSERT_EQ(mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
            EXPECT_FALSE(WriteFile(dir_ / "probe", "x")) << "the folder still takes files";
        }
        if (disk.fill != nullptr) {
            disk.fill(dir_);
            EXPECT_FALSE(WriteFile(dir_ / "probe", std::string(8192, 'x'))) << "the disk still takes data";
            fs::remove(dir_ / "probe");
        }
        fs::current_path(dir_);

        std::string out;
        EXPECT_EQ(RunEscape(&out), SceneId::Credits);
        EXPECT_EQ(out, openError);
        EXPECT_EQ(ReadFile(record), kEarlierRecord);
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == kClearRecordFileName || name.rfind(kClearRecordFileName, 0) != 0)
                << "staging file left behind: " << name;
        }

        fs::current_path(home_);
        ASSERT_EQ(umount2(dir_.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        mounted_ = false;
    }
}

}  // namespace
