// sound_bound_test.cpp -- sounds whose decoded form would outgrow memory, within the file size
// limit: the densest WAV and MP3 files, refused at 32 MB and taken just under the 64 MB bound,
// each loaded in a process of its own whose peak memory is printed; music at the output rate,
// which holds its frames and decodes as it plays; the game's own sounds, with what each holds
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_driver.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_test.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<unsigned char> Bytes;

const fs::path kGameDir = HAROKA_GAME_DIR;
const std::int64_t kMB = 1 << 20;

void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8 & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// 8-bit mono PCM at 1000 Hz: every byte becomes 44.1 stereo 16-bit frames, 176 bytes.
Bytes SlowWav(std::size_t samples) {
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, static_cast<std::uint32_t>(36 + samples));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 1000);
    Put32(b, 1000);
    Put16(b, 1);
    Put16(b, 8);
    PutTag(b, "data");
    Put32(b, static_cast<std::uint32_t>(samples));
    for (std::size_t i = 0; i < samples; ++i) b.push_back(static_cast<unsigned char>(128 + (i % 40 < 20 ? 60 : -60)));
    return b;
}

// Silent MP3 frames of one kind, `bytes` long each with their header.
Bytes Mp3Frames(std::size_t frames, const unsigned char (&header)[4], std::size_t bytes) {
    Bytes b;
    for (std::size_t f = 0; f < frames; ++f) {
        b.insert(b.end(), header, header + 4);
        b.resize(b.size() + bytes - 4, 0);
    }
    return b;
}

// The smallest MP3 frames there are: MPEG-2.5 layer III, 8 kbit/s, 8 kHz, mono, 72 bytes each,
// every one 576 samples, 12.7 kB at the output format. Not at the output rate: decoded whole.
Bytes DenseMp3(std::size_t frames) {
    const unsigned char header[4] = {0xFF, 0xE3, 0x18, 0xC0};
    return Mp3Frames(frames, header, 72);
}

// The smallest frames at the output rate: MPEG-1 layer III, 32 kbit/s, 44.1 kHz, mono, 104 bytes
// each: music, decoded as it plays.
Bytes DenseMusic(std::size_t frames) {
    const unsigned char header[4] = {0xFF, 0xFB, 0x10, 0xC0};
    return Mp3Frames(frames, header, 104);
}

// Kilobytes of the process's peak resident memory.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// What loading one file did, in a process of its own.
struct Load {
    bool loaded = false;
    long heldBytes = -1;    // as held, when loaded
    bool streamed = false;  // music decoded as it plays
    long growthKb = -1;     // peak memory over the peak before the load
};

Load LoadAlone(const fs::path& file) {
    int link[2];
    if (pipe(link) != 0) return Load();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(link[0]);
        Load load;
        UseHeadlessPlatform();
        if (StartPlatform()) {
            const long before = PeakKb();
            const int handle = SndLoad(file.c_str(), 3, -1);
            load.growthKb = PeakKb() - before;
            load.loaded = handle > 0;
            load.heldBytes = SndTestHeldBytes(handle);
            load.streamed = SndTestStreamed(handle) == 1;
        }
        const bool sent = write(link[1], &load, sizeof load) == static_cast<ssize_t>(sizeof load);
        _exit(sent ? 0 : 1);
    }
    close(link[1]);
    Load load;
    const bool got = child > 0 && read(link[0], &load, sizeof load) == static_cast<ssize_t>(sizeof load);
    close(link[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (!got) ADD_FAILURE() << "the loading process died: status " << status;
    return load;
}

class SoundBound : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/haroka-sound-bound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path Put(const char* name, const Bytes& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path dir_;
};

TEST_F(SoundBound, DensestFilesRefusedWhenTooBigTakenJustUnder) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool loaded;
        std::int64_t mostDecoded;  // bytes held, when loaded
    } cases[] = {
        // clang-format off
        // 32 MB: 5.8 GB of samples once decoded.
        {"wav_8bit_1000hz_32mb.wav", SlowWav(32 * kMB - 44), false, 0},
        {"mp3_dense_frames_32mb.mp3", DenseMp3(32 * kMB / 72), false, 0},
        // Just under 64 MB decoded: 380 kB and 5280 frames.
        {"wav_8bit_1000hz_64mb_decoded.wav", SlowWav(380000), true, 64 * kMB},
        {"mp3_dense_frames_64mb_decoded.mp3", DenseMp3(5280), true, 64 * kMB},
        // 100 frames, then 32 MB of noise in which a decoder might find 6 GB of frames: only
        // the frames are decoded.
        {"mp3_frames_then_noise_32mb.mp3", [] {
             Bytes b = DenseMp3(100);
             std::uint32_t x = 12345;
             while (b.size() < static_cast<std::size_t>(32 * kMB)) b.push_back((x = x * 1103515245 + 12345) >> 24);
             return b;
         }(), true, 100 * 12704},
        // 32 MB of frames at the output rate (1.5 GB decoded) are music: held as they are.
        {"mp3_music_frames_32mb.mp3", DenseMusic(32 * kMB / 104), true, 32 * kMB},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Load load = LoadAlone(Put(c.name, c.bytes));
        std::printf("%-36s file %6.2f MB  %-8s held %6.2f MB%s  peak memory +%7.1f MB\n", c.name,
                    c.bytes.size() / double(kMB), load.loaded ? "taken" : "refused",
                    load.loaded ? load.heldBytes / double(kMB) : 0.0, load.streamed ? " of frames" : " decoded ",
                    load.growthKb / 1024.0);
        EXPECT_EQ(load.loaded, c.loaded);
        if (load.loaded) {
            EXPECT_LE(load.heldBytes, c.mostDecoded);
        }
        // A refused sound is never decoded: no more than the file's own pages.
        EXPECT_LE(load.growthKb, load.loaded ? 3 * 64 * 1024 : 40 * 1024);
    }
}

TEST_F(SoundBound, GameSoundsFitWithRoomToSpare) {
    long longest = 0;
    for (const char* name :
         {"shot.wav", "dmg.wav", "item.wav", "hologhost.mp3", "heisa2.mp3", "kaihou.mp3", "starlight.mp3"}) {
        SCOPED_TRACE(name);
        const Load load = LoadAlone(kGameDir / "snd" / name);
        const long fileBytes = static_cast<long>(fs::file_size(kGameDir / "snd" / name));
        EXPECT_TRUE(load.loaded);
        std::printf("%-14s file %6.2f MB  %-14s %6.2f MB  peak memory +%6.1f MB\n", name, fileBytes / double(kMB),
                    load.streamed ? "frames held" : "decoded", load.heldBytes / double(kMB), load.growthKb / 1024.0);
        // The music is decoded as it plays: it holds no more than its file.
        if (fs::path(name).extension() == ".mp3") {
            EXPECT_TRUE(load.streamed);
            EXPECT_LE(load.heldBytes, fileBytes);
        }
        if (load.heldBytes > longest) longest = load.heldBytes;
    }
    EXPECT_LE(longest, 32 * kMB) << "the game's own sounds come near the bound";
}

}  // namespace
