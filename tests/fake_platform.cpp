// fake_platform.cpp -- the recording test platform behind platform.h
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/game_state.h"
#include "platform/platform.h"

FakePlatform fake;

void FakeReset() {
    fake = FakePlatform();
    ResetGameState();
}

int FakePlatform::Count(const std::string& op) const {
    int n = 0;
    for (const FakeCall& c : calls) n += c.op == op;
    return n;
}

std::vector<FakeCall> FakePlatform::CallsOf(const std::string& op) const {
    std::vector<FakeCall> out;
    for (const FakeCall& c : calls) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

std::vector<std::string> FakePlatform::Ops() const {
    std::vector<std::string> out;
    for (const FakeCall& c : calls) out.push_back(c.op);
    return out;
}

void FakePlatform::PressKeys(std::initializer_list<int> down) {
    KeyState k{};
    for (int key : down) k[key] = 1;
    keyScript.push_back(k);
}

static int Record(const char* op, std::vector<int> args, std::string text = std::string()) {
    if (!fake.recordCalls) return 0;
    fake.calls.push_back(FakeCall{op, std::move(args), std::move(text)});
    return 0;
}

static int Load(const char* op, const char* path, std::vector<int> args) {
    Record(op, std::move(args), path);
    if (fake.failPaths.count(path)) return -1;
    const int handle = fake.nextHandle++;
    fake.loadedPaths.emplace(path, handle);
    return handle;
}

void SysSetTitle(const char* title) { Record("SysSetTitle", {}, title); }
void SysSetLogOutput(int flag) { Record("SysSetLogOutput", {flag}); }
int SysQuestionBox(const char* caption, const char* text, const char* yes, const char* no) {
    Record("SysQuestionBox", {}, std::string(caption) + "|" + text + "|" + yes + "|" + no);
    return fake.questionAnswer;
}
int ChangeWindowMode(int windowed) {
    Record("ChangeWindowMode", {windowed});
    return fake.windowModeResult;
}
int SysGetWindow() { return 0; }
int SysInit() {
    Record("SysInit", {});
    return fake.initResult;
}
int SysEnd() { return Record("SysEnd", {}); }
int ProcessMessage() {
    Record("ProcessMessage", {});
    ++fake.processMessageCalls;
    if (fake.framesBeforeClose >= 0 && fake.processMessageCalls > fake.framesBeforeClose) return -1;
    return 0;
}
int SysGetTimeMs() {
    const int now = fake.clockMs;
    fake.clockMs += fake.clockStep;
    return now;
}
int SysWaitMs(int ms) {
    fake.clockMs += ms;
    return Record("SysWaitMs", {ms});
}
int SysWaitSince(int stamp, int ms) {
    if (fake.clockMs - stamp < ms) fake.clockMs = stamp + ms;
    return Record("SysWaitSince", {stamp, ms});
}
int SysRandom(int max) {
    int value = 0;
    if (!fake.randoms.empty()) {
        value = fake.randoms.front();
        fake.randoms.pop_front();
    } else if (fake.randomSource) {
        value = fake.randomSource(max);
    } else {
        ADD_FAILURE() << "SysRandom(" << max << ") drawn beyond the scripted numbers";
    }
    EXPECT_GE(value, 0);
    EXPECT_LE(value, max) << "scripted random number out of range for SysRandom(" << max << ")";
    if (fake.recordRandom) Record("SysRandom", {max, value});
    return value;
}

int SysReplaceFile(const char* name, const char* bytes, int length) {
    Record("SysReplaceFile", {length}, name);
    if (fake.replaceFileResult != 0) return fake.replaceFileResult;
    fake.files[name] = std::string(bytes, static_cast<std::size_t>(length));
    return 0;
}

int SysSaveSettings(const char* text, int length) {
    Record("SysSaveSettings", {length});
    fake.settingsFile.assign(text, static_cast<std::size_t>(length));
    return 0;
}

int InpBindKeys(const unsigned char* gameKeys, const unsigned char* keys, const unsigned char* buttons, int count) {
    std::vector<int> args{count};
    for (int a = 0; a < count; ++a) args.insert(args.end(), {gameKeys[a], keys[a], buttons[a]});
    Record("InpBindKeys", args);
    return 0;
}

int GfxSetScaling(int wholePixels) {
    Record("GfxSetScaling", {wholePixels});
    return 0;
}

int SndSetVolume(int handle, int percent) {
    Record("SndSetVolume", {handle, percent});
    return 0;
}

int InpReadKeys(unsigned char keys[256]) {
    Record("InpReadKeys", {});
    if (!fake.keyScript.empty()) {
        fake.keys = fake.keyScript.front();
        fake.keyScript.pop_front();
    }
    std::memcpy(keys, fake.keys.data(), 256);
    return fake.readKeysResult;
}

int GfxSetTarget(int screen) { return Record("GfxSetTarget", {screen}); }
int GfxMakeColor(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
int GfxClear() {
    Record("GfxClear", {});
    return fake.clearResult;
}
int GfxFlip() { return Record("GfxFlip", {}); }
int GfxSetTransparentColor(int r, int g, int b) { return Record("GfxSetTransparentColor", {r, g, b}); }
int GfxLoadImage(const char* path, int unused) { return Load("GfxLoadImage", path, {unused}); }
int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height,
                     int* handles, int unused) {
    Record("GfxLoadImageGrid", {count, columns, rows, width, height, unused}, path);
    if (fake.failPaths.count(path)) return -1;
    for (int i = 0; i < count; ++i) handles[i] = fake.nextHandle++;
    fake.loadedPaths.emplace(path, handles[0]);
    return 0;
}
int GfxDrawImage(int x, int y, int image, int transparent) {
    return Record("GfxDrawImage", {x, y, image, transparent});
}
int GfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
    return Record("GfxDrawImageStretched", {x1, y1, x2, y2, image, transparent});
}
int GfxDrawLine(int x1, int y1, int x2, int y2, int color, int thickness) {
    return Record("GfxDrawLine", {x1, y1, x2, y2, color, thickness});
}
int GfxDrawBox(int x1, int y1, int x2, int y2, int color, int filled) {
    return Record("GfxDrawBox", {x1, y1, x2, y2, color, filled});
}
int GfxSetBlendMode(int mode, int amount) { return Record("GfxSetBlendMode", {mode, amount}); }
int GfxSetBrightness(int r, int g, int b) { return Record("GfxSetBrightness", {r, g, b}); }
int GfxDrawText(int x, int y, int color, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Record("GfxDrawText", {x, y, color}, text);
}

int SndLoad(const char* path, int voices, int unused) {
    const int handle = Load("SndLoad", path, {voices, unused});
    if (handle > 0) fake.playing[handle] = 0;
    return handle;
}
int SndPlay(int handle, int mode, int fromStart) {
    Record("SndPlay", {handle, mode, fromStart});
    if (fake.playing.count(handle)) fake.playing[handle] = 1;
    return 0;
}
int SndStop(int handle) {
    Record("SndStop", {handle});
    if (fake.playing.count(handle)) fake.playing[handle] = 0;
    return 0;
}
int SndIsPlaying(int handle) {
    Record("SndIsPlaying", {handle});
    if (fake.noSoundOutput || handle <= 0) return -1;
    auto it = fake.playing.find(handle);
    return it == fake.playing.end() ? -1 : it->second;
}
