// libretro_bench.cpp -- times the libretro core as a frontend drives it and prints the figures,
// asserting none: the start-up (retro_load_game) and the memory it leaves, a whole retro_run at
// the heaviest corridor (median and p99), and a save state's serialize and unserialize there as
// run-ahead of two frames calls them every frame (a state saved, two frames run, the state
// loaded: the session's journal goes back two frames with it)
//
// Usage: haroka_libretro_bench DATA_FOLDER   (the folder of the generated img/ and snd/)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libretro-common/libretro.h>

#include "game/game_state.h"
#include "heavy_frame.h"

enum {
    kHeavyFrames = 4000,  // retro_run timed at the heaviest corridor, half with the hit flash
    kStateRounds = 2000,  // serialize and unserialize timed
};

static std::string systemFolder;
static std::string saveFolder;
static GameState loaded;  // the record as start-up left it, with every asset handle

static double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static bool Environment(unsigned command, void* data) {
    switch (command) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) = systemFolder.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = saveFolder.c_str();
        return true;
    default:
        return false;
    }
}

static void Video(const void*, unsigned, unsigned, size_t) {}
static void AudioSample(int16_t, int16_t) {}
static size_t AudioBatch(const int16_t*, size_t frames) {
    return frames;
}
static void InputPoll() {}
// Up held: the run goes on at top speed.
static int16_t InputState(unsigned port, unsigned device, unsigned, unsigned id) {
    return port == 0 && device == RETRO_DEVICE_KEYBOARD && id == RETROK_UP ? 1 : 0;
}

// A figure of the process's memory from /proc/self/status ("VmRSS", "VmHWM"), in MB.
static double MemoryMb(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double kb = 0;
    const std::size_t length = std::strlen(field);
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') kb = std::atof(line + length + 1);
    }
    if (status != nullptr) std::fclose(status);
    return kb / 1024;
}

// Median and 99th percentile of a set of times, printed.
static void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::printf("  %-34s median %7.3f ms   p99 %7.3f ms   (%zu)\n", what, median, p99, ms.size());
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: haroka_libretro_bench DATA_FOLDER\n");
        return 2;
    }
    char folder[] = "/tmp/haroka-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    systemFolder = folder;
    const std::string link = systemFolder + "/haroka";
    char* data = realpath(argv[1], nullptr);
    if (data == nullptr || symlink(data, link.c_str()) != 0) return 1;
    std::free(data);
    saveFolder = systemFolder + "/saves";

    retro_set_environment(Environment);
    retro_set_video_refresh(Video);
    retro_set_audio_sample(AudioSample);
    retro_set_audio_sample_batch(AudioBatch);
    retro_set_input_poll(InputPoll);
    retro_set_input_state(InputState);
    retro_init();
    const double before = MemoryMb("VmRSS");
    const double startAt = NowMs();
    if (!retro_load_game(nullptr)) return 1;
    const double startMs = NowMs() - startAt;
    const double resident = MemoryMb("VmRSS");
    const double peak = MemoryMb("VmHWM");
    loaded = game;

    std::vector<double> frames, flashFrames;
    int heavy = 0;
    for (int i = 0; i < kHeavyFrames; ++i) {
        const bool flash = (i & 1) != 0;
        SetUpHeavyFrame(loaded, i / 2, flash);
        const double t0 = NowMs();
        retro_run();
        (flash ? flashFrames : frames).push_back(NowMs() - t0);
        if (FrameWasHeavy(flash)) ++heavy;
    }
    const size_t size = retro_serialize_size();
    std::vector<unsigned char> state(size);
    std::vector<double> saves, loads;
    SetUpHeavyFrame(loaded, 0, false);
    retro_run();
    for (int i = 0; i < kStateRounds; ++i) {
        const double t0 = NowMs();
        const bool saved = retro_serialize(state.data(), size);
        const double t1 = NowMs();
        retro_run();
        retro_run();
        const double t1b = NowMs();
        const bool loadedBack = retro_unserialize(state.data(), size);
        const double t2 = NowMs();
        if (!saved || !loadedBack) return 1;
        saves.push_back(t1 - t0);
        loads.push_back(t2 - t1b);
    }
    std::printf(
        "The libretro core's start-up (retro_load_game): %.1f ms; resident memory %.1f MB after it "
        "(%.1f MB before), peak %.1f MB\n",
        startMs, resident, before, peak);
    std::printf("The libretro core, as a frontend drives it (%d of %d frames as heavy as set up):\n", heavy,
                kHeavyFrames);
    Print("retro_run, heaviest corridor", frames);
    Print("retro_run, same with the hit flash", flashFrames);
    std::printf("Save states of %zu bytes:\n", size);
    Print("retro_serialize", saves);
    Print("retro_unserialize", loads);
    retro_unload_game();
    retro_deinit();
    unlink(link.c_str());
    const std::string clean = "rm -rf '" + systemFolder + "'";
    if (std::system(clean.c_str()) != 0) return 1;
    return 0;
}
