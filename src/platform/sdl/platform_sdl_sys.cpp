// platform_sdl_sys.cpp -- the window and its messages, start-up and shutdown, clock, random numbers
//
// "Inactive" means the window is hidden or minimised, or has lost the input focus after having
// had it: ProcessMessage then waits, with every sound paused, until it is active again. (A
// window that never had the focus counts as active: without a window manager it may never get
// it.) Alt+Enter switches between the window and full screen.
//
// Only one copy runs per user: SysInit (or SysHoldSingleCopy, for the whole process, before a
// kept session touches the runs folder) binds an abstract-namespace Unix socket named after the
// user id and listens on it; the kernel releases it when the process ends, however it ends. It
// is no file, so nothing can be planted or redirected in a folder, and a name held by another
// user is not taken for a copy of ours. A later copy probes the name without ever waiting, and
// the running copy takes and closes every probe at each message check, so that none is left
// queued however many copies are started.
//
// A start that fails says why in one line on standard error, whatever the log setting.
//
// Every answer the game gets (keys, random numbers, sound answers, the window's closing) and
// every finished frame pass through the run's journal (journal/journal_session.h), which
// records them, or replaces them with the recorded ones; a check of a journal runs headless.
#include <langinfo.h>
#include <fcntl.h>
#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/platform_launch.h"
#include "platform/posix/posix_files.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

enum {
    kQuestionYes = 1,  // button id of Yes
    kQuestionNo = 0,   // button id of No
    kInactiveWaitMs = 100,
    kLockBacklog = 128,  // probes the lock's queue holds between two message checks
};

static char windowTitle[kTextBytes] = "";  // UTF-8
static bool windowed = true;
static SDL_Window* window = nullptr;
static bool closed = false;          // the window has been closed
static bool hadFocus = false;        // the window has had the input focus
static int instanceSocket = -1;      // the single-copy lock while open
static bool lockForProcess = false;  // taken by SysHoldSingleCopy: SysEnd keeps it
static char instanceName[64] = "";   // its name; empty for the game's own
static int presetAnswer = -1;        // the question box's answer from the command line
static int dataFolder = AT_FDCWD;    // the folder asset paths are relative to
static bool settingsUnkept = false;  // a failed save of settings.ini was said (once until SysEnd)

// The box's text is drawn in the box's own process, which takes its locale from the
// environment: under a locale that is not UTF-8 it would show no Japanese.
static void EnsureUtf8Locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return;
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_CTYPE, "");
}

SDL_RWops* OpenAssetFile(const char* path, std::int64_t maxBytes) {
    if (path == nullptr) return nullptr;
    // O_NONBLOCK: opening a pipe must not wait for a writer; the type is checked on the open
    // file itself, so nothing can be swapped in between.
    const int fd = openat(dataFolder, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (rw == nullptr) std::fclose(file);
    return rw;
}

int SysSetDataFolder(const char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (dataFolder != AT_FDCWD) close(dataFolder);
    dataFolder = fd;
    return 0;
}

void SysSetTitle(const char* title) {
    Utf8Copy(title, windowTitle, sizeof windowTitle);
    if (window != nullptr) SDL_SetWindowTitle(window, windowTitle);
}

void SysSetLogOutput(int flag) {
    // There is no log file; 0 also keeps SDL's own diagnostics quiet.
    if (flag == 0) {
        SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    } else {
        SDL_LogResetPriorities();
    }
}

void SysPresetAnswer(int answer) {
    presetAnswer = answer < 0 ? -1 : (answer == 1 ? 1 : 0);
}

int SysQuestionBox(const char* caption, const char* text, const char* yes, const char* no) {
    if (presetAnswer >= 0) return presetAnswer;
    EnsureUtf8Locale();
    char captionUtf8[kTextBytes];
    char textUtf8[kTextBytes];
    char yesUtf8[kTextBytes];
    char noUtf8[kTextBytes];
    Utf8Copy(caption, captionUtf8, sizeof captionUtf8);
    Utf8Copy(text, textUtf8, sizeof textUtf8);
    Utf8Copy(yes, yesUtf8, sizeof yesUtf8);
    Utf8Copy(no, noUtf8, sizeof noUtf8);
    const SDL_MessageBoxButtonData buttons[] = {
        {0, kQuestionYes, yesUtf8},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kQuestionNo, noUtf8},
    };
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        nullptr,
        captionUtf8,
        textUtf8,
        SDL_arraysize(buttons),
        buttons,
        nullptr,
    };
    int answer = kQuestionNo;
    if (SDL_ShowMessageBox(&box, &answer) != 0) return 0;
    return answer == kQuestionYes ? 1 : 0;
}

int ChangeWindowMode(int windowMode) {
    windowed = windowMode != 0;
    if (window != nullptr) {
        if (SDL_SetWindowFullscreen(window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return -1;
        SDL_ShowCursor(windowed ? SDL_ENABLE : SDL_DISABLE);
    }
    return 0;
}

int SysGetWindow() {
    return window != nullptr ? static_cast<int>(SDL_GetWindowID(window)) : 0;
}

// Binds and listens on the single-copy socket: its descriptor, kAnotherCopy when a copy run by
// this user holds the name, or kNoLock when the name is held by something that is no copy of
// ours (bound by another user, or not listening): such a planted name must not keep the game
// from starting, so it starts without the lock.
enum { kAnotherCopy = -1, kNoLock = -2 };

static int TakeInstanceLock() {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace.
    const int length = instanceName[0] != '\0'
                           ? std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "%s", instanceName)
                           : std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "haroka-%u",
                                           static_cast<unsigned>(getuid()));
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    const sockaddr* name = reinterpret_cast<const sockaddr*>(&address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return kNoLock;
    if (bind(fd, name, size) == 0 && listen(fd, kLockBacklog) == 0) return fd;
    close(fd);
    // The probe never waits: a Unix socket connects at once or not at all.
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) return kNoLock;
    const bool connected = connect(probe, name, size) == 0;
    // A queue full of probes is a copy of ours that has not yet taken them.
    const bool queueFull = !connected && errno == EAGAIN;
    ucred holder = {};
    socklen_t holderSize = sizeof holder;
    const bool ours =
        connected && getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &holder, &holderSize) == 0 && holder.uid == getuid();
    close(probe);
    return ours || queueFull ? kAnotherCopy : kNoLock;
}

// Takes and closes every probe queued on the lock.
static void DrainInstanceLock() {
    if (instanceSocket < 0) return;
    for (;;) {
        const int probe = accept4(instanceSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (probe < 0) return;
        close(probe);
    }
}

// The one line a failed start prints; `detail` (SDL's reason) may be empty.
static int StartFailed(const char* why, const char* detail = "") {
    std::fprintf(stderr, "haroka: %s%s%s\n", why, detail[0] != '\0' ? ": " : "", detail);
    return -1;
}

// Starts video on a real display. SDL would otherwise fall back, silently, to a driver that
// shows nothing; a driver named in SDL_VIDEODRIVER (the tests' dummy one) is taken as given.
static int OpenVideo() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && chosen[0] != '\0') return SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        // The picture goes straight into the window's own X image: no OpenGL texture behind
        // it, whose set-up would cost 300 ms and 70 MB before the first frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return 0;
    }
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && wayland[0] != '\0') {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "wayland", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return 0;
    }
    return -1;
}

// A check draws every frame without showing it: no window, no single-copy lock, and the silent
// sound output, so that sounds still load and keep their handles.
static int OpenHeadless() {
    TextOpen();
    if (GfxOpen(nullptr) != 0) return -1;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SoundOpen();
    JournalBegin(0);
    return 0;
}

int SysHoldSingleCopy() {
    if (instanceSocket >= 0) return 0;
    const int lock = TakeInstanceLock();
    if (lock == kAnotherCopy) return StartFailed("another copy of the game is already running");
    instanceSocket = lock;
    lockForProcess = lock >= 0;
    return 0;
}

int SysInit() {
    if (JournalHeadless()) return OpenHeadless();
    if (window != nullptr) return -1;  // already started
    if (instanceSocket < 0) {
        const int lock = TakeInstanceLock();
        if (lock == kAnotherCopy) return StartFailed("another copy of the game is already running");
        instanceSocket = lock;
    }
    closed = false;
    hadFocus = false;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        const int failed = StartFailed("the game could not start", SDL_GetError());
        SysEnd();
        return failed;
    }
    if (OpenVideo() != 0) {
        SysEnd();
        return StartFailed("no display to show the game on (DISPLAY names none that opens)");
    }
    TextOpen();  // without the font the game runs on, without text
    // The player may enlarge the window; the picture keeps its 4:3 shape, with black bars.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW, kScreenH, flags);
    if (window == nullptr || GfxOpen(window) != 0) {
        const int failed = StartFailed("no window could be made for the game", SDL_GetError());
        SysEnd();
        return failed;
    }
    SDL_SetWindowMinimumSize(window, kScreenW, kScreenH);
    GfxFlip();
    // Shown only now that its surface exists, so that the window is mapped once.
    SDL_ShowWindow(window);
    if (!windowed) SDL_ShowCursor(SDL_DISABLE);
    SDL_DisableScreenSaver();
    // No text input for the whole run: an input method in kana mode would otherwise take the
    // attack and shield keys before they reach the keyboard state.
    SDL_StopTextInput();
    // Gamepads already plugged in are announced as plugged in now; without the subsystem the
    // game runs on the keyboard alone.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SoundOpen();
    JournalBegin(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return 0;
}

int SysEnd() {
    JournalEnd();
    SpeechClose();
    SoundClose();
    PadCloseAll();
    GfxClose();
    TextClose();
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    // A lock held for the process is kept until it ends: the kept runs are still written after
    // the game.
    if (!lockForProcess) {
        if (instanceSocket >= 0) close(instanceSocket);
        instanceSocket = -1;
    }
    closed = false;
    hadFocus = false;
    settingsUnkept = false;
    return 0;
}

static void HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        closed = true;
    } else if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && (e.key.keysym.mod & KMOD_ALT) != 0 &&
               (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
        ChangeWindowMode(windowed ? 0 : 1);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        PresentExposed();
    } else {
        PadEvent(e);
    }
}

static void HandleEvents() {
    DrainInstanceLock();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Read from the window's flags once the events are drained, not from single events.
static bool WindowInactive() {
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (focused) hadFocus = true;
    return (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 || (hadFocus && !focused);
}

int ProcessMessage() {
    if (JournalHeadless()) return JournalClosed(0);
    if (window == nullptr) return -1;
    HandleEvents();
    if (!closed && WindowInactive()) {
        SoundPause(true);
        while (!closed && WindowInactive()) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, kInactiveWaitMs)) {
                HandleEvent(e);
                HandleEvents();
            }
        }
        SoundPause(false);
    }
    return JournalClosed(closed ? -1 : 0);
}

int SysGetTimeMs() {
    if (JournalHeadless()) return JournalClockMs();
    return static_cast<int>(SDL_GetTicks());
}

int SysWaitMs(int ms) {
    if (JournalHeadless()) return 0;
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        if (window != nullptr) HandleEvents();
        if (closed) return -1;
        if (SDL_GetTicks64() - start >= static_cast<Uint64>(ms < 0 ? 0 : ms)) return 0;
        SDL_Delay(1);
    }
}

int SysRandom(int max) {
    return JournalRandom(max);
}

int SysReplaceFile(const char* name, const char* bytes, int length) {
    return ReplaceFileSafely(name, bytes, length);
}

int SysEndedFullScreen() {
    return windowed ? 0 : 1;
}

int SysKeysInView() {
    return 0;
}

int SysRunAgain(const char* const* args) {
    if (args == nullptr || args[0] == nullptr) return -1;
    std::fflush(nullptr);
    execv("/proc/self/exe", const_cast<char* const*>(args));
    std::fprintf(stderr, "haroka: the game could not be started again (%s)\n", std::strerror(errno));
    return -1;
}

void SysOfferRuns(const char*, int) {}

void SysOnPutAside(SessionEndNamer) {}

// A replayed run plays with the recorded settings and changes none of the player's. A file that
// cannot be kept is said once; the game plays on with the settings it has.
int SysSaveSettings(const char* text, int length) {
    if (text == nullptr || length < 0) return -1;
    if (InScratchFolder() || JournalHeadless()) return 0;
    if (SaveSettingsFile(text, length) == 0) return 0;
    if (!settingsUnkept) {
        std::fprintf(stderr, "haroka: the settings cannot be kept in settings.ini (%s)\n", std::strerror(errno));
        settingsUnkept = true;
    }
    return -1;
}

int SysLoadSettings(char* text, int size) {
    return LoadSettingsFile(text, size);
}

void SysTestSetInstanceName(const char* name) {
    std::snprintf(instanceName, sizeof instanceName, "%s", name != nullptr ? name : "");
}

SDL_Window* SysTestWindow() {
    return window;
}
