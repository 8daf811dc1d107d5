// bench_main.cpp -- times the real game over the SDL layer and prints the figures, asserting none
//
// Run it with the generated img/ and snd/ in the working directory and a display in DISPLAY
// (scripts/bench.sh does both). In order: start-up to the first frame, the heaviest stage frame
// (the scene recording its draw list, then the list composed), the same list drawn through
// SDL's own software renderer, the real frame loop with its pacing on the title and in the
// heaviest corridor, the present in the window, heap allocations over 10,000 frames of play,
// the present in a full-screen window, and peak memory; then every figure beside its target.
// SDL itself is called only to read the window's size and for the software renderer.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/assets.h"
#include "game/game_state.h"
#include "app/run_game.h"
#include "game/texts.h"
#include "heap_counter.h"
#include "heavy_frame.h"
#include "platform/common/frame.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_test.h"
#include "scenes/scenes.h"

enum {
    kHeavyFrames = 10000,       // heaviest frames timed, half with the hit flash
    kPresentFrames = 2000,      // presents timed without the refresh wait
    kPacedPresentFrames = 300,  // presents timed as the game makes them
    kPlayFrames = 10000,        // frames of play whose allocations are counted
    kGiveUpRow = 3900,          // the scripted player gives up here, short of the exit
    kShieldEveryFrames = 900,   // and spends a shield this often
    kFullScreenWaitMs = 3000,   // time allowed for the window manager to go full screen
    kSitesShown = 8,
    kLoopFrames = 600,       // frames of the real loop timed, 10 s at its pace
    kSoftwareFrames = 1000,  // heaviest frames drawn through SDL's software renderer
};

// Every figure with a target, gathered for the summary at the end.
struct Summary {
    double startUpMs, peakRssMb;
    double updateMedian, composeMedian, composeP99;
    double softwareMedian, ourMedian;  // the same frames, side by side
    double loopFps, periodMedian, periodP99;
    double cpuTitle, cpuHeavy;  // share of one core
    long overflows;
};

static Summary summary = {};
static bool quick = false;      // --quick: a tenth of the frames, for trying the program out
static bool showSites = false;  // --sites: print the call stacks of counted allocations
static bool fullScreen = true;  // --no-fullscreen skips the full-screen part
static bool heavyOnly = false;  // --heavy-only: start-up and the heaviest frames, for profiling
static GameState loaded;        // the record as start-up left it, with every asset handle

static double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

static int Frames(int n) {
    return quick ? std::max(n / 10, 10) : n;
}

// Peak resident memory of the process so far, in MB.
static double PeakRssMb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Milliseconds since the process started, from the kernel's start time (10 ms steps).
static double MsSinceProcessStart() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (f == nullptr) return -1;
    char buffer[1024];
    const size_t got = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[got] = '\0';
    // Field 22, counted after the command name's closing parenthesis (field 2).
    const char* p = std::strrchr(buffer, ')');
    if (p == nullptr) return -1;
    int field = 2;
    while (*p != '\0' && field < 22) {
        if (*p++ == ' ') ++field;
    }
    const double startTicks = std::strtod(p, nullptr);
    timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Milliseconds since the launch stamp that scripts/bench.sh passes (wall clock, ns), or -1.
static double MsSinceLaunchStamp() {
    const char* stamp = std::getenv("HAROKA_BENCH_LAUNCH_NS");
    if (stamp == nullptr || stamp[0] == '\0') return -1;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const double launchNs = std::strtod(stamp, nullptr);
    return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - launchNs) / 1e6;
}

// --- Statistics ---

// Durations in ms, with room made before timing starts.
struct Samples {
    std::vector<double> ms;
};

static void Reserve(Samples& s, int n) {
    s.ms.reserve(static_cast<size_t>(n));
}

// The value below which `fraction` of the samples lie (nearest rank).
static double Percentile(std::vector<double> sorted, double fraction) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    size_t rank = static_cast<size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

static void PrintRow(const char* label, const Samples& s) {
    if (s.ms.empty()) return;
    double max = 0;
    for (double v : s.ms) max = std::max(max, v);
    std::printf("  %-44s %8.3f %8.3f %8.3f %7zu\n", label, Percentile(s.ms, 0.5), Percentile(s.ms, 0.99), max,
                s.ms.size());
}

static void PrintHeader() {
    std::printf("  %-44s %8s %8s %8s %7s\n", "(ms)", "median", "p99", "max", "frames");
}

// --- Start-up ---

// How long start-up took, in ms.
struct StartUpTimes {
    double sinceLaunch;  // from the launch stamp, or -1
    double sinceStart;   // from the kernel's process start time
    double sinceMain;    // from main()
    double sysInit;
    double atlas;  // of which the font atlas
    double instructions;
    double assets;
    double firstFrame;
    double peakRssMb;  // peak resident memory at the first frame
};

// Opens the window (windowed or full screen), shows the instructions, loads every asset and
// runs the first frame, as the game does but for the question box; -1 when the platform failed.
static int StartGame(bool windowed, double mainMs, StartUpTimes* times) {
    SysSetTitle(Texts().windowTitle);
    SysSetLogOutput(0);
    if (ChangeWindowMode(windowed ? 1 : 0) != 0) return -1;
    const double t0 = NowMs();
    if (SysInit() == -1) return -1;
    const double t1 = NowMs();
    GfxSetTarget(kBackBuffer);
    game.colors.white = GfxMakeColor(255, 255, 255);
    game.colors.black = GfxMakeColor(0, 0, 0);
    DrawInstructions();
    GfxFlip();
    const double t2 = NowMs();
    LoadAssets();
    StartScenes();
    const double t3 = NowMs();
    // The first frame, as the frame loop makes it: the title picture with all assets loaded.
    ProcessMessage();
    GfxClear();
    InpReadKeys(game.input.keys);
    StepFrame();
    GfxFlip();
    const double t4 = NowMs();
    if (times != nullptr) {
        times->sinceLaunch = MsSinceLaunchStamp();
        times->sinceStart = MsSinceProcessStart();
        times->sinceMain = t4 - mainMs;
        times->sysInit = t1 - t0;
        times->atlas = TextTestAtlasMs();
        times->instructions = t2 - t1;
        times->assets = t3 - t2;
        times->firstFrame = t4 - t3;
        times->peakRssMb = PeakRssMb();
    }
    return 0;
}

static void PrintStartUp(const StartUpTimes& t) {
    summary.startUpMs = t.sinceLaunch >= 0 ? t.sinceLaunch : t.sinceStart;
    summary.peakRssMb = t.peakRssMb;
    std::printf("\nStart-up to the first frame with all assets (windowed; no question box)\n");
    if (t.sinceLaunch >= 0) {
        std::printf("  process launch to first frame   %8.1f ms\n", t.sinceLaunch);
    }
    std::printf("  process start to first frame    %8.1f ms  (kernel start time, in 10 ms steps)\n", t.sinceStart);
    std::printf("  main() to first frame           %8.1f ms, of which:\n", t.sinceMain);
    std::printf("    SysInit                       %8.1f ms  (font atlas %.1f ms, %s)\n", t.sysInit, t.atlas,
                TextTestAtlasRendered() != 0 ? "rendered from the font" : "read from its file");
    std::printf("    instructions drawn and shown  %8.1f ms\n", t.instructions);
    std::printf("    LoadAssets                    %8.1f ms\n", t.assets);
    std::printf("    first frame and its present   %8.1f ms\n", t.firstFrame);
    std::printf("  peak resident memory by then    %8.1f MB\n", t.peakRssMb);
}

// --- The heaviest stage frame ---

static void BenchHeavyFrames() {
    const int frames = Frames(kHeavyFrames);
    Samples scene[2], update, compose, whole;
    for (Samples& s : scene) Reserve(s, frames);
    Reserve(update, frames);
    Reserve(compose, frames);
    Reserve(whole, frames);
    int heavy = 0;
    const long overflowsBefore = FrameOverflowCount();
    for (int i = 0; i < frames; ++i) {
        const bool flash = (i & 1) != 0;
        // Every frame starts again from the heavy state: the contact, the blasts freeing
        // themselves and the run moving on would otherwise lighten the following frames.
        SetUpHeavyFrame(loaded, i / 2, flash);
        const double t0 = NowMs();
        GfxClear();
        const double t1 = NowMs();
        StepFrame();
        const double t2 = NowMs();
        FrameCompose();
        const double t3 = NowMs();
        scene[flash].ms.push_back(t3 - t2);
        update.ms.push_back(t2 - t1);
        compose.ms.push_back(t3 - t2);
        whole.ms.push_back(t3 - t0);
        if (FrameWasHeavy(flash)) ++heavy;
    }
    std::printf(
        "\nHeaviest stage frame at 640 x 480: depth 20, shield with speed lines, a foe in all 20 slots,\n"
        "all 10 blasts running (UpdateStage in Playing, Up held), state set up again before every\n"
        "frame; the scene records its draw list, the flip composes it; no present, no pacing wait\n");
    PrintHeader();
    PrintRow("UpdateStage (game logic, recording)", update);
    PrintRow("composition, flash off", scene[0]);
    PrintRow("composition, flash on", scene[1]);
    PrintRow("composition, both", compose);
    PrintRow("GfxClear + UpdateStage + composition", whole);
    std::printf("  targets: UpdateStage median 0.1 ms or less; composition median 1.0 ms, p99 1.5 ms or less\n");
    std::printf("  frames that stayed as heavy as set up: %d of %d; draw list overflows: %ld\n", heavy, frames,
                FrameOverflowCount() - overflowsBefore);
    summary.updateMedian = Percentile(update.ms, 0.5);
    summary.composeMedian = Percentile(compose.ms, 0.5);
    summary.composeP99 = Percentile(compose.ms, 0.99);
}

// --- The same frame through SDL's software renderer ---

// Textures of the game's pictures for the software renderer, made once from our own copies.
static SDL_Texture* softwareTextures[kMaxPictures + 1];

// The texture of a picture handle, pure black see-through (the game draws every picture keyed).
static SDL_Texture* SoftwareTexture(SDL_Renderer* renderer, int handle) {
    if (softwareTextures[handle] != nullptr) return softwareTextures[handle];
    int w = 0, h = 0;
    const std::uint32_t* pixels = PicturePixels(handle, &w, &h);
    if (pixels == nullptr) return nullptr;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    SDL_SetColorKey(s, SDL_TRUE, 0);
    softwareTextures[handle] = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    return softwareTextures[handle];
}

// Draws the recorded list through the renderer: pictures with colour and alpha modulation,
// boxes and lines in their shaded colour; each glyph's ink as 1-pixel rectangles is left out
// (texts are a few dozen pixels of the frame).
static void DrawListThroughSdl(SDL_Renderer* renderer) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < FrameListCount(); ++i) {
        const DrawView v = FrameListAt(i);
        const SDL_BlendMode blend = v.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (v.kind == kDrawPicture) {
            SDL_Texture* t = SoftwareTexture(renderer, v.picture);
            if (t == nullptr) continue;
            SDL_SetTextureColorMod(t, static_cast<Uint8>(v.r), static_cast<Uint8>(v.g), static_cast<Uint8>(v.b));
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(v.alpha));
            SDL_SetTextureBlendMode(t, blend);
            const SDL_Rect to = {static_cast<int>(v.x1), static_cast<int>(v.y1), static_cast<int>(v.x2),
                                 static_cast<int>(v.y2)};
            SDL_RenderCopy(renderer, t, nullptr, &to);
            continue;
        }
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(((v.rgb >> 16) & 255) * v.r / 255),
                               static_cast<Uint8>(((v.rgb >> 8) & 255) * v.g / 255),
                               static_cast<Uint8>((v.rgb & 255) * v.b / 255), static_cast<Uint8>(v.alpha));
        if (v.kind == kDrawBox) {
            const SDL_Rect box = {static_cast<int>(v.x1), static_cast<int>(v.y1), static_cast<int>(v.x2 - v.x1),
                                  static_cast<int>(v.y2 - v.y1)};
            if (v.filled) {
                SDL_RenderFillRect(renderer, &box);
            } else {
                SDL_RenderDrawRect(renderer, &box);
            }
        } else if (v.kind == kDrawLine) {
            SDL_RenderDrawLine(renderer, static_cast<int>(v.x1), static_cast<int>(v.y1), static_cast<int>(v.x2),
                               static_cast<int>(v.y2));
        }
    }
}

// The heaviest frames drawn both ways in turn, into a 640 x 480 surface through SDL's
// software renderer and by our composition.
static void BenchSoftwareRenderer() {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = target != nullptr ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (renderer == nullptr) {
        std::printf("\n(SDL's software renderer did not start: %s)\n", SDL_GetError());
        return;
    }
    const int frames = Frames(kSoftwareFrames);
    Samples sdl, ours;
    Reserve(sdl, frames);
    Reserve(ours, frames);
    for (int i = 0; i < frames; ++i) {
        SetUpHeavyFrame(loaded, i / 2, (i & 1) != 0);
        GfxClear();
        StepFrame();
        const double t0 = NowMs();
        DrawListThroughSdl(renderer);
        const double t1 = NowMs();
        FrameCompose();
        const double t2 = NowMs();
        sdl.ms.push_back(t1 - t0);
        ours.ms.push_back(t2 - t1);
    }
    for (SDL_Texture*& t : softwareTextures) {
        if (t != nullptr) SDL_DestroyTexture(t);
        t = nullptr;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    summary.softwareMedian = Percentile(sdl.ms, 0.5);
    summary.ourMedian = Percentile(ours.ms, 0.5);
    std::printf("\nThe same heaviest frames side by side, 640 x 480 (texts left out of SDL's)\n");
    PrintHeader();
    PrintRow("SDL software renderer", sdl);
    PrintRow("our composition", ours);
    std::printf("  ours is %.1f times faster (medians)\n",
                summary.ourMedian > 0 ? summary.softwareMedian / summary.ourMedian : 0.0);
}

// --- The real frame loop ---

static double CpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `frames` frames exactly as the game's loop does, pacing included: the title as the
// game starts, or the heaviest corridor set up again before every frame. Returns frames per
// second; fills the frame periods and the processor's share of one core.
static double RealLoop(bool heavy, int frames, Samples& period, double* cpuShare, int gameSpeed = kFullSpeed) {
    std::memcpy(&game, &loaded, sizeof game);
    const int periodMs = FramePeriodMs(gameSpeed);  // the heaviest frame is set up from `loaded` each time
    Reserve(period, frames);
    const double cpu0 = CpuSeconds();
    const double start = NowMs();
    double last = start;
    for (int i = 0; i < frames; ++i) {
        if (heavy) SetUpHeavyFrame(loaded, i / 2, (i & 1) != 0);
        ProcessMessage();
        GfxClear();
        if (!heavy) InpReadKeys(game.input.keys);
        StepFrame();
        const int stamp = SysGetTimeMs();
        GfxFlip();
        SysWaitSince(stamp, periodMs);
        const double now = NowMs();
        period.ms.push_back(now - last);
        last = now;
    }
    const double seconds = (NowMs() - start) / 1000.0;
    *cpuShare = (CpuSeconds() - cpu0) / seconds;
    return frames / seconds;
}

static void BenchRealLoop() {
    const int frames = Frames(kLoopFrames);
    Samples title, heavy;
    summary.cpuTitle = 0;
    RealLoop(false, frames, title, &summary.cpuTitle);
    summary.loopFps = RealLoop(true, frames, heavy, &summary.cpuHeavy);
    summary.periodMedian = Percentile(heavy.ms, 0.5);
    summary.periodP99 = Percentile(heavy.ms, 0.99);
    std::printf("\nThe real frame loop, pacing included (%d frames each, sleeping until the last ms)\n", frames);
    PrintHeader();
    PrintRow("frame period, title", title);
    PrintRow("frame period, heaviest corridor", heavy);
    // At half game speed only the wait between frames grows: 34 ms.
    Samples slow;
    double cpuSlow = 0;
    const double slowFps = RealLoop(true, frames / 2, slow, &cpuSlow, kSlowestSpeed);
    PrintRow("frame period, heaviest, 50 % game speed", slow);
    std::printf("  heaviest corridor: %.2f frames per second (ceiling %.1f for %d ms); at 50 %% game speed %.2f "
                "(ceiling %.1f for %d ms)\n",
                summary.loopFps, 1000.0 / kFrameMs, kFrameMs, slowFps, 1000.0 / FramePeriodMs(kSlowestSpeed),
                FramePeriodMs(kSlowestSpeed));
    std::printf("  processor: %.1f%% of one core on the title, %.1f%% in the heaviest corridor\n",
                100 * summary.cpuTitle, 100 * summary.cpuHeavy);
}

// --- The present ---

// One whole frame of the heaviest kind as the loop makes it, without the pacing wait; adds
// the present's time and the frame's to the samples.
static void TimedFrame(int i, Samples& present, Samples& frame) {
    SetUpHeavyFrame(loaded, i / 2, (i & 1) != 0);
    const double t0 = NowMs();
    ProcessMessage();
    GfxClear();
    StepFrame();
    const double t1 = NowMs();
    GfxFlip();
    const double t2 = NowMs();
    present.ms.push_back(t2 - t1);
    frame.ms.push_back(t2 - t0);
}

static void BenchPresent(const char* title) {
    SDL_Window* window = SysTestWindow();
    int w = 0, h = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The picture is scaled straight into the window's own surface.
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr) {
        outW = surface->w;
        outH = surface->h;
    }
    const int pictureW = std::min(outW, outH * 4 / 3);
    const int pictureH = pictureW * 3 / 4;
    std::printf("\nPresent (GfxFlip), %s: window %d x %d, picture %d x %d, sharp scaling into the window surface\n",
                title, w, h, pictureW, pictureH);
    PrintHeader();

    const int frames = Frames(kPresentFrames);
    Samples present, frame;
    Reserve(present, frames);
    Reserve(frame, frames);
    for (int i = 0; i < frames; ++i) TimedFrame(i, present, frame);
    PrintRow("GfxFlip, its own work", present);
    PrintRow("whole heaviest frame without the waits", frame);

    const int paced = Frames(kPacedPresentFrames);
    Samples pacedPresent, pacedFrame;
    Reserve(pacedPresent, paced);
    Reserve(pacedFrame, paced);
    for (int i = 0; i < paced; ++i) {
        TimedFrame(i, pacedPresent, pacedFrame);
        // The loop's pacing: 17 ms after the stamp taken before the present.
        const double stamp = NowMs() - pacedPresent.ms.back();
        while (NowMs() - stamp < kFrameMs) {}
    }
    PrintRow("GfxFlip as the game calls it (paced)", pacedPresent);
}

// --- Heap allocations in play ---

// Keys of the scripted player for frame `i`: Up held, Z tapped every other frame (it starts
// the run from the title and attacks), X now and then for a shield, Tab short of the exit.
static void ScriptKeys(int i) {
    game.input.keys[kKeyUp] = 1;
    game.input.keys[kKeyZ] = (i & 1) != 0 ? 1 : 0;
    game.input.keys[kKeyX] = i % kShieldEveryFrames == 100 ? 1 : 0;
    game.input.keys[kKeyTab] = game.scene.id == SceneId::Playing && game.run.playerRow >= kGiveUpRow ? 1 : 0;
}

static void AddTally(HeapTally& sum, const HeapTally& before, const HeapTally& after) {
    for (int p = 0; p < kPhaseCount; ++p) {
        sum.calls[p] += after.calls[p] - before.calls[p];
        sum.bytes[p] += after.bytes[p] - before.bytes[p];
        sum.newCalls[p] += after.newCalls[p] - before.newCalls[p];
    }
}

static long TotalCalls(const HeapTally& t) {
    long n = 0;
    for (int p = 1; p < kPhaseCount; ++p) n += t.calls[p];
    return n;
}

static void PrintTally(const char* label, const HeapTally& t, int frames) {
    const long total = TotalCalls(t);
    long bytes = 0, news = 0;
    for (int p = 1; p < kPhaseCount; ++p) {
        bytes += t.bytes[p];
        news += t.newCalls[p];
    }
    std::printf("  %s: %ld allocations in %d frames = %.3f per frame (%ld bytes; %ld through operator new)\n", label,
                total, frames, frames > 0 ? static_cast<double>(total) / frames : 0.0, bytes, news);
    if (total > 0) {
        std::printf("    ProcessMessage %ld, GfxClear %ld, InpReadKeys %ld, StepFrame %ld, GfxFlip %ld\n",
                    t.calls[kPhaseMessages], t.calls[kPhaseClear], t.calls[kPhaseKeys], t.calls[kPhaseScene],
                    t.calls[kPhaseFlip]);
    }
}

// Plays from the title through as many runs as it takes to count kPlayFrames frames of play,
// each frame as the loop makes it but without the pacing wait and the refresh wait.
static void BenchAllocations() {
    std::printf(
        "\nA scripted game, every frame as the loop makes it but without the pacing and refresh waits:\n"
        "heap allocations per frame (malloc and operator new replaced in this program), frame times\n");
    if (!HeapCountingAvailable()) {
        std::printf("  not counted: this build uses the sanitizers' allocator\n");
        return;
    }
    std::memcpy(&game, &loaded, sizeof game);
    const int target = Frames(kPlayFrames);
    HeapTally play = {}, other = {};
    int playFrames = 0, otherFrames = 0, runs = 0, frame = 0;
    Samples playScene, playWhole;
    Reserve(playScene, target);
    Reserve(playWhole, target);
    const double start = NowMs();
    HeapReset();
    HeapRecordSites(showSites);
    while (playFrames < target && NowMs() - start < 600000.0) {
        const SceneId scene = game.scene.id;
        if (scene == SceneId::Ready && game.scene.entered == 0) ++runs;
        const HeapTally before = HeapRead();
        const double t0 = NowMs();
        HeapSetPhase(kPhaseMessages);
        ProcessMessage();
        HeapSetPhase(kPhaseClear);
        GfxClear();
        HeapSetPhase(kPhaseKeys);
        InpReadKeys(game.input.keys);
        HeapSetPhase(kPhaseOutside);
        ScriptKeys(frame++);
        HeapSetPhase(kPhaseScene);
        const double t1 = NowMs();
        StepFrame();
        const double t2 = NowMs();
        HeapSetPhase(kPhaseFlip);
        GfxFlip();
        HeapSetPhase(kPhaseOutside);
        const double t3 = NowMs();
        const HeapTally after = HeapRead();
        if (scene == SceneId::Playing) {
            AddTally(play, before, after);
            ++playFrames;
            playScene.ms.push_back(t2 - t1);
            playWhole.ms.push_back(t3 - t0);
        } else {
            AddTally(other, before, after);
            ++otherFrames;
        }
    }
    HeapRecordSites(false);
    const HeapTally end = HeapRead();
    std::printf("  %d runs started from the title (Up held, Z tapped, X now and then, Tab at row %d), %.1f s\n", runs,
                kGiveUpRow, (NowMs() - start) / 1000.0);
    PrintTally("frames of play (Playing)", play, playFrames);
    PrintTally("title, ready and game-over frames", other, otherFrames);
    std::printf("  allocations on other threads meanwhile (sound mixing, SDL): %ld\n", end.otherThreads);
    std::printf("  the same frames of play, timed:\n");
    PrintHeader();
    PrintRow("StepFrame in play", playScene);
    PrintRow("whole frame without the waits", playWhole);
    if (showSites && TotalCalls(play) + TotalCalls(other) > 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "Call stacks of the counted allocations:\n");
        HeapPrintSites(kSitesShown);
    }
}

// --- Full screen ---

// Restarts the platform full screen and waits for the window manager to size the window.
static bool StartFullScreen() {
    SysEnd();
    ResetGameState();
    if (StartGame(false, NowMs(), nullptr) != 0) {
        std::printf("\n(the platform did not start full screen)\n");
        return false;
    }
    std::memcpy(&loaded, &game, sizeof game);
    SDL_DisplayMode desktop = {};
    SDL_GetDesktopDisplayMode(0, &desktop);
    const double start = NowMs();
    int w = 0, h = 0;
    while (NowMs() - start < kFullScreenWaitMs) {
        ProcessMessage();
        GfxFlip();
        SDL_GetWindowSize(SysTestWindow(), &w, &h);
        if (w == desktop.w && h == desktop.h) break;
    }
    if (w != desktop.w || h != desktop.h) {
        std::printf(
            "\n(full screen asked for, but the window stayed %d x %d on a %d x %d screen: no window manager?)\n", w, h,
            desktop.w, desktop.h);
    }
    return true;
}

// --- Summary ---

static void PrintSummary() {
    std::printf("\nFigures and targets\n");
    std::printf("  %-52s %10s   %s\n", "", "measured", "target");
    std::printf("  %-52s %7.2f fps   58.3 or more (ceiling 58.8)\n", "real loop, heaviest corridor", summary.loopFps);
    std::printf("  %-52s %7.1f x    (side by side)\n", "SDL software renderer / our composition, medians",
                summary.ourMedian > 0 ? summary.softwareMedian / summary.ourMedian : 0.0);
    std::printf("  %-52s %7.3f ms   1.0 or less\n", "composition of the heaviest frame, median", summary.composeMedian);
    std::printf("  %-52s %7.3f ms   1.5 or less\n", "composition of the heaviest frame, p99", summary.composeP99);
    std::printf("  %-52s %7.3f ms   0.1 or less\n", "UpdateStage of the heaviest frame, median", summary.updateMedian);
    std::printf("  %-52s %7ld      (counted)\n", "draw list overflows, every frame of this run", summary.overflows);
    std::printf("  %-52s %7.1f ms   300 or less\n", "start-up, process start to first frame", summary.startUpMs);
    std::printf("  %-52s %7.1f MB   40 or less\n", "peak memory at the first frame", summary.peakRssMb);
    std::printf("  %-52s %7.1f %%    15 or less\n", "processor, title, share of one core", 100 * summary.cpuTitle);
    std::printf("  %-52s %7.1f %%    25 or less\n", "processor, heaviest corridor", 100 * summary.cpuHeavy);
    std::printf("  %-52s %7.2f ms   17 (pacing to the ms)\n", "frame period, median", summary.periodMedian);
    std::printf("  %-52s %7.2f ms   18.1 or less (whole-ms stamps, 0.1 ms polls)\n", "frame period, p99",
                summary.periodP99);
}

// --- Machine ---

static void PrintMachine() {
    char model[256] = "unknown";
    FILE* f = std::fopen("/proc/cpuinfo", "r");
    if (f != nullptr) {
        char line[512];
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (std::strncmp(line, "model name", 10) == 0) {
                const char* colon = std::strchr(line, ':');
                if (colon != nullptr) std::snprintf(model, sizeof model, "%s", colon + 2);
                model[std::strcspn(model, "\n")] = '\0';
                break;
            }
        }
        std::fclose(f);
    }
    double load[3] = {};
    getloadavg(load, 3);
    SDL_DisplayMode desktop = {};
    SDL_GetDesktopDisplayMode(0, &desktop);
    std::printf("Machine: %s, %ld cores; load average %.2f %.2f %.2f\n", model, sysconf(_SC_NPROCESSORS_ONLN), load[0],
                load[1], load[2]);
    const char* audio = SDL_GetCurrentAudioDriver();
    std::printf("Display %s (%s driver, screen %d x %d at %d Hz), sound: %s\n",
                std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "?", SDL_GetCurrentVideoDriver(),
                desktop.w, desktop.h, desktop.refresh_rate, audio != nullptr ? audio : "none");
}

int main(int argc, char** argv) {
    const double mainMs = NowMs();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--sites") == 0) {
            showSites = true;
        } else if (std::strcmp(argv[i], "--no-fullscreen") == 0) {
            fullScreen = false;
        } else if (std::strcmp(argv[i], "--heavy-only") == 0) {
            heavyOnly = true;
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--sites] [--no-fullscreen] [--heavy-only]\n", argv[0]);
            return 2;
        }
    }
    // A name of our own for the single-copy lock, so that a game running meanwhile does not
    // stop the benchmark (nor the benchmark the game).
    char lockName[64];
    std::snprintf(lockName, sizeof lockName, "haroka-bench-%d", static_cast<int>(getpid()));
    SysTestSetInstanceName(lockName);
    if (access("img", F_OK) != 0 || access("snd", F_OK) != 0) {
        std::fprintf(stderr, "warning: no img/ or snd/ in the working directory: the assets are missing\n");
    }
    StartUpTimes startUp = {};
    if (StartGame(true, mainMs, &startUp) != 0) {
        std::fprintf(stderr, "the platform did not start (no display?)\n");
        return 1;
    }
    std::memcpy(&loaded, &game, sizeof game);
    HeapSetMainThread();
    PrintMachine();
    PrintStartUp(startUp);
    BenchHeavyFrames();
    if (heavyOnly) {
        SysEnd();
        return 0;
    }
    BenchSoftwareRenderer();
    BenchRealLoop();
    BenchPresent("640 x 480 window");
    BenchAllocations();
    summary.overflows += FrameOverflowCount();  // counted from the window's start; SysEnd resets it
    if (fullScreen && StartFullScreen()) {
        BenchPresent("full screen");
        summary.overflows += FrameOverflowCount();
    }
    SysEnd();
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("\nPeak resident memory (ru_maxrss): %.1f MB\n", PeakRssMb());
    std::printf("Load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    PrintSummary();
    return 0;
}
