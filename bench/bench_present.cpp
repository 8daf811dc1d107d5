// bench_present.cpp -- times the present alone: a finished frame scaled onto the window, in a
// 640 x 480 window and in full screen, without the game; prints median and p99
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_launch.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

enum {
    kFrames = 2000,
    kQuickFrames = 300,
    kWarmUpFrames = 20,
};

static std::uint32_t frame[kScreenW * kScreenH];

static double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of this thread: the present's own work, without the time the machine gave to
// other processes (the X server's copy of the picture included).
static double CpuMs() {
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static double Percentile(std::vector<double>& v, int percent) {
    std::sort(v.begin(), v.end());
    return v[v.size() * percent / 100];
}

// A frame with edges everywhere: one-pixel checks, stripes and a gradient.
static void FillFrame(int shift) {
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            const std::uint32_t check = ((x + y + shift) & 1) != 0 ? 0xFFFFFF : 0x000000;
            const std::uint32_t ramp = static_cast<std::uint32_t>(x * 255 / kScreenW) << 16 |
                                       static_cast<std::uint32_t>(y * 255 / kScreenH) << 8;
            frame[y * kScreenW + x] = y < kScreenH / 2 ? check : ramp;
        }
    }
}

static void Measure(const char* title, int frames) {
    int w = 0, h = 0;
    SDL_GetWindowSize(SysTestWindow(), &w, &h);
    std::vector<double> wall, cpu;
    wall.reserve(frames);
    cpu.reserve(frames);
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        ProcessMessage();
        const double t0 = NowMs(), c0 = CpuMs();
        PresentFrame(frame);
        const double t1 = NowMs(), c1 = CpuMs();
        if (i >= kWarmUpFrames) wall.push_back(t1 - t0), cpu.push_back(c1 - c0);
    }
    const int picture = std::min(w, h * 4 / 3);
    std::printf("Present, %s: window %d x %d, picture %d x %d, %d frames\n", title, w, h, picture, picture * 3 / 4,
                frames);
    std::printf("  elapsed         median %5.2f ms, p99 %5.2f ms\n", Percentile(wall, 50), Percentile(wall, 99));
    std::printf("  processor time  median %5.2f ms, p99 %5.2f ms (this thread)\n", Percentile(cpu, 50),
                Percentile(cpu, 99));
}

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int frames = quick ? kQuickFrames : kFrames;
    FillFrame(0);
    SysTestSetInstanceName("haroka-bench-present");
    ChangeWindowMode(1);
    if (SysInit() != 0) {
        std::fprintf(stderr, "bench_present: no window\n");
        return 1;
    }
    Measure("640 x 480 window", frames);
    ChangeWindowMode(0);
    for (int i = 0; i < 30; ++i) SysWaitMs(10);  // the window manager resizes it
    Measure("full screen", frames);
    std::printf("  target: full screen elapsed p99 3 ms or less\n");
    SysEnd();
    return 0;
}
