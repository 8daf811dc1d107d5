// journal_bench.cpp -- what recording a journal adds to a frame: the frame's hash and its events written
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/journal/frame_hash.h"
#include "platform/journal/journal_writer.h"

// Times two parts of journaling over 3000 made-up frames: hashing the pixel buffer and writing one
// frame's events to a temporary file. Each pass of the loop in main reads the clock three times,
// and the hash from the first interval is passed to the frame record written in the second. The
// intervals and their sum gather in three vectors that Report turns into table rows. The writer
// has to be started before the loop and ended before the file's size is read.
enum { kPixels = 640 * 480, kFrames = 3000 };

static std::uint32_t pixels[kPixels];
static JournalWriter writer;

static double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the vector by value, so sorting leaves the caller's order alone. The vector must not be
// empty; with 3000 samples the figures come from indices 1500, 2970 and 2999.
static void Report(const char* label, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-44s %8.3f %8.3f %8.3f %7zu\n", label, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(),
                ms.size());
}

int main() {
    char path[] = "/tmp/haroka-journal-bench.XXXXXX";
    const int fd = mkstemp(path);
    std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) return 1;
    JournalWriteStart(&writer, file, "bench", 1, "ja");
    std::vector<double> hash, write, both;
    std::uint64_t sink = 0;
    unsigned char keys[256] = {};
    for (int f = 0; f < kFrames; ++f) {
        // Changes every 97th pixel, starting one further along each frame, so about 3167 of the
        // 307200 differ before each hash. This runs before t0 and is not timed.
        for (int i = f % 97; i < kPixels; i += 97) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u + f);
        const double t0 = NowMs();
        const std::uint64_t h = HashPixels(pixels, kPixels);
        const double t1 = NowMs();
        // A busy frame of play: a key changes, the speed lines draw twenty numbers, a sound is asked.
        keys[0x2c] = static_cast<unsigned char>(f & 1);
        JournalWriteKeys(&writer, keys);
        for (int i = 0; i < 20; ++i) JournalWriteRandom(&writer);
        JournalWriteSound(&writer, 1);
        JournalWriteFrame(&writer, h, f % 4 == 0, static_cast<std::uint32_t>(h));
        const double t2 = NowMs();
        sink ^= h;
        hash.push_back(t1 - t0);
        write.push_back(t2 - t1);
        both.push_back(t2 - t0);
    }
    // Ending comes before stat, so the size covers the whole journal. A failure only adds a note
    // to the last printed line.
    const int failure = JournalWriteEnd(&writer);
    struct stat info = {};
    stat(path, &info);
    std::remove(path);
    std::printf("Recording a journal, per frame (the frame lasts 17 ms)\n");
    std::printf("  %-44s %8s %8s %8s %7s\n", "(ms)", "median", "p99", "max", "frames");
    Report("hash of the 640 x 480 frame", hash);
    Report("events written and flushed to the file", write);
    Report("both", both);
    std::printf("  journal bytes per busy frame: %.1f%s\n", static_cast<double>(info.st_size) / kFrames,
                failure != 0 ? " (the write failed)" : "");
    // Feeding the combined hashes into the exit status keeps their results in use.
    return sink == 42 ? 2 : 0;
}
