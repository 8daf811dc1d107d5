// game_platform.cpp -- a headless machine for the game's fuzz target: scripted by a seed
//
// The seed chooses the random numbers, how long each sound plays once (a looping one plays until
// stopped), whether there is a sound output at all, and whether pictures, sounds and the clear
// record fail. Texts are formatted as the real layer would, so that a bad format is found.
#include "game_platform.h"

#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

enum {
    kMaxHandles = 4096,
    kFirstHandle = 100,
    kMaxOnceFrames = 900,  // a sound played once lasts 1..900 frames
    kLoops = -1,           // remaining frames of a looping sound
};

struct Machine {
    std::uint64_t state;  // the generator's state
    bool noSound;         // every sound answer is -1
    bool failLoads;       // every load fails
    bool failFiles;       // the clear record cannot be written
    int nextHandle;
    int remaining[kMaxHandles];  // frames each sound still plays; kLoops until stopped
    bool isSound[kMaxHandles];
    int clockMs;
};

static Machine machine;
static long long framesPlayed = 0;

static std::uint64_t Next() {
    // splitmix64
    std::uint64_t z = (machine.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static void PrintFrames() {
    std::fprintf(stderr, "fuzz_game: %lld frames played in all\n", framesPlayed);
}

void GamePlatformReset(std::uint64_t seed) {
    machine = Machine{};
    machine.state = seed;
    const std::uint64_t choices = Next();
    machine.noSound = (choices & 0x0F) == 0;         // 1 in 16
    machine.failLoads = (choices >> 4 & 0x1F) == 0;  // 1 in 32
    machine.failFiles = (choices >> 9 & 0x07) == 0;  // 1 in 8
    machine.nextHandle = kFirstHandle;
    static bool registered = false;
    if (!registered) registered = std::atexit(PrintFrames) == 0;
}

void GamePlatformEndFrame() {
    for (int h = kFirstHandle; h < machine.nextHandle; ++h) {
        if (machine.remaining[h] > 0) --machine.remaining[h];
    }
}

void GamePlatformCountFrames(int frames) {
    framesPlayed += frames;
}

static int NewHandle(bool sound) {
    if (machine.failLoads || machine.nextHandle >= kMaxHandles) return -1;
    machine.isSound[machine.nextHandle] = sound;
    return machine.nextHandle++;
}

static bool ValidSound(int handle) {
    return handle >= kFirstHandle && handle < machine.nextHandle && machine.isSound[handle];
}

void SysSetTitle(const char*) {}
void SysSetLogOutput(int) {}
int SysQuestionBox(const char*, const char*, const char*, const char*) {
    return 0;
}
int ChangeWindowMode(int) {
    return 0;
}
int SysGetWindow() {
    return 1;
}
int SysInit() {
    return 0;
}
int SysEnd() {
    return 0;
}
int ProcessMessage() {
    return 0;
}
int SysGetTimeMs() {
    return machine.clockMs++;
}
int SysWaitMs(int ms) {
    machine.clockMs += ms > 0 ? ms : 0;
    return 0;
}
int SysWaitSince(int, int) {
    return 0;
}
int SysRandom(int max) {
    if (max <= 0) return 0;
    return static_cast<int>(Next() % (static_cast<std::uint64_t>(max) + 1));
}
int SysReplaceFile(const char* name, const char* bytes, int length) {
    if (name == nullptr || bytes == nullptr || length < 0) std::abort();
    return machine.failFiles ? -1 : 0;
}

int SysSaveSettings(const char* text, int length) {
    if (text == nullptr || length < 0) std::abort();
    return 0;
}

int InpReadKeys(unsigned char*) {
    return 0;
}  // the target sets the keys itself
int InpBindKeys(const unsigned char*, const unsigned char*, const unsigned char*, int count) {
    if (count < 0 || count > 5) std::abort();
    return 0;
}
int InpSetFasterToggle(int) {
    return 0;
}
int GfxSetScaling(int) {
    return 0;
}
void SysSay(const char* text, const char* language, int when) {
    if (text == nullptr || language == nullptr || (when != kSayAfter && when != kSayNow)) std::abort();
}
int GfxTextWidth(const char* text) {
    if (text == nullptr) std::abort();
    int width = 0;  // half a cell per byte: near enough for a machine that draws nothing
    for (const char* p = text; *p != '\0'; ++p) width += 8;
    return width;
}
int GfxShowMuteMark(int) {
    return 0;
}
void SysSetLanguage(const char*, const char*, const char*) {}
int SndSetVolume(int handle, int percent) {
    if (percent < 0 || percent > 100) std::abort();
    return ValidSound(handle) ? 0 : -1;
}

int GfxSetTarget(int) {
    return 0;
}
int GfxMakeColor(int r, int g, int b) {
    return (r << 16) | (g << 8) | b;
}
int GfxClear() {
    return 0;
}
int GfxFlip() {
    return 0;
}
int GfxSetTransparentColor(int, int, int) {
    return 0;
}
int GfxLoadImage(const char*, int) {
    return NewHandle(false);
}
int GfxLoadImageGrid(const char*, int count, int, int, int, int, int* handles, int) {
    if (machine.failLoads) return -1;
    for (int i = 0; i < count; ++i) handles[i] = NewHandle(false);
    return 0;
}
int GfxDrawImage(int, int, int, int) {
    return 0;
}
int GfxDrawImageStretched(int, int, int, int, int, int) {
    return 0;
}
int GfxDrawLine(int, int, int, int, int, int) {
    return 0;
}
int GfxDrawBox(int, int, int, int, int, int) {
    return 0;
}
int GfxSetBlendMode(int, int) {
    return 0;
}
int GfxSetBrightness(int, int, int) {
    return 0;
}
int GfxDrawText(int, int, int, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return 0;
}

int SndLoad(const char*, int, int) {
    return NewHandle(true);
}
int SndPlay(int handle, int mode, int) {
    if (ValidSound(handle)) {
        machine.remaining[handle] = mode == PlayLoop ? kLoops : 1 + static_cast<int>(Next() % kMaxOnceFrames);
    }
    return 0;
}
int SndStop(int handle) {
    if (ValidSound(handle)) machine.remaining[handle] = 0;
    return 0;
}
int SndIsPlaying(int handle) {
    if (machine.noSound || !ValidSound(handle)) return -1;
    return machine.remaining[handle] != 0 ? 1 : 0;
}
