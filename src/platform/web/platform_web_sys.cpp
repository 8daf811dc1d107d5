// platform_web_sys.cpp -- the page, start-up and shutdown, the clock, random numbers and waits
//
// The game's loop never returns to the browser: every wait is an asynchronous pause (Asyncify),
// during which the browser shows the canvas, delivers keys and plays sound. A wait sleeps on a
// timer set as early before its end as timers have lately fired late, then spins through its
// last milliseconds (PageWaitUntil, page_calls.h), ending as long before the deadline as the game's return
// from it usually takes: every millisecond late is one the frame loses. "Inactive"
// means the tab is hidden, the page has lost focus or the page's list of runs is open:
// ProcessMessage then waits, with every sound paused, until it is back.
//
// A replay opened with ?fast is unpaced: its waits only hand the browser one turn.
//
// Every answer given to the game passes through the run's journal (journal/journal_session.h),
// as on the desktop. A check (--check, run under node) is headless: no canvas, no sound, no
// waits, the journal's clock.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "platform/journal/journal_session.h"
#include "platform/platform_launch.h"
#include "platform/posix/posix_files.h"
#define HAROKA_PAGE_CALLS_DEFINED  // the calls to the page are defined here
#include "platform/web/page_calls.h"
#include "platform/web/platform_web_internal.h"

enum {
    kInactiveWaitMs = 100,
    kSessionNameBytes = 96,  // a journal's name in the runs folder, its terminator included
};

static bool started = false;                     // between SysInit and SysEnd
static bool windowed = true;                     // the chosen window mode
static bool unpaced = false;                     // the page shows a replay without the game's waits
static int presetAnswer = -1;                    // the question box's answer from the command line
static char dataFolder[kAssetPathBytes] = "";    // where asset paths start; empty: the working directory
static SessionEndNamer putAsideNamer = nullptr;  // names the kept session's journal as if it ended now

extern "C" int HarokaPutAside();

bool ReadAssetFile(const char* path, std::int64_t maxBytes, std::vector<unsigned char>* bytes) {
    if (path == nullptr) return false;
    char full[kAssetPathBytes];
    AssetPath(path, full, sizeof full);
    const int fd = open(full, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
    if (ok) {
        bytes->resize(static_cast<std::size_t>(info.st_size));
        ok = read(fd, bytes->data(), bytes->size()) == static_cast<ssize_t>(bytes->size());
    }
    close(fd);
    return ok;
}

void SysSetTitle(const char* title) {
    if (title != nullptr) PageSetTitle(title);
}

void SysSetLogOutput(int) {
    // There is no log: the browser's console shows only what the runtime itself reports.
}

// One page is one copy: the browser has no single-copy lock.
int SysHoldSingleCopy() {
    return 0;
}

void SysPresetAnswer(int answer) {
    presetAnswer = answer < 0 ? -1 : (answer == 1 ? 1 : 0);
}

int SysSetDataFolder(const char* path) {
    char folder[kAssetPathBytes];
    char cwd[kAssetPathBytes];
    if (path == nullptr) return -1;
    const int written = path[0] == '/'                       ? std::snprintf(folder, sizeof folder, "%s", path)
                        : getcwd(cwd, sizeof cwd) == nullptr ? -1
                                                             : std::snprintf(folder, sizeof folder, "%s/%s", cwd, path);
    struct stat info = {};
    if (written < 0 || written >= kAssetPathBytes || stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return -1;
    std::snprintf(dataFolder, sizeof dataFolder, "%s", folder);
    return 0;
}

void AssetPath(const char* path, char* out, int size) {
    if (path[0] == '/' || dataFolder[0] == '\0') {
        std::snprintf(out, static_cast<std::size_t>(size), "%s", path);
    } else {
        std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", dataFolder, path);
    }
}

int SysQuestionBox(const char* caption, const char* text, const char* yes, const char* no) {
    if (presetAnswer >= 0) return presetAnswer;
    const auto given = [](const char* s) { return s != nullptr ? s : ""; };
    return PageAsk(given(caption), given(text), given(yes), given(no)) == 1 ? 1 : 0;
}

int ChangeWindowMode(int windowMode) {
    windowed = windowMode != 0;
    // The browser may refuse full screen (no recent gesture): the game then goes on in the page.
    if (started) PageFullScreen(windowed ? 0 : 1);
    return 0;
}

int SysGetWindow() {
    return started ? 1 : 0;
}

int SysInit() {
    if (started || GfxOpen() != 0) return -1;
    started = true;
    if (JournalHeadless()) {
        SoundOpen();
        JournalBegin(0);
        return 0;
    }
    PageStarted();
    unpaced = PageUnpaced() != 0;
    if (!windowed) PageFullScreen(1);
    GfxFlip();
    SoundOpen();
    JournalBegin(static_cast<std::uint64_t>(PageSeed()));
    return 0;
}

int SysEnd() {
    JournalEnd();
    SoundClose();
    GfxClose();
    if (started) PageEnded();
    started = false;
    return 0;
}

static const double kSpinMs = 4.0;               // a wait spins through its last 4 ms
static const double kTimerEarlyMinMs = kSpinMs;  // its timer is set at least that long before the end
static const double kTimerEarlyMaxMs = 8.0;      // and at most 8 ms
static const double kTimerEarlyForget = 0.97;    // what remains of a timer's lateness after a wait
static const double kReturnMaxMs = 2.0;          // a wait's return is counted up to 2 ms
static const double kReturnLearn = 0.02;         // the share of a wait's lateness its estimate takes

// How long before a deadline the wait's timer is set: as late as the timer has lately fired, a
// high mark that forgets slowly, within [kTimerEarlyMinMs, kTimerEarlyMaxMs].
static double timerEarlyMs = kTimerEarlyMaxMs;
// How long the game takes to be back from a wait that has ended (the browser's promise, the
// game's stack unwound and rebuilt, a turn the processor gave elsewhere): a running mean, so
// that the game is back at the deadline on average rather than that much after it, within
// [0, kReturnMaxMs].
static double returnMs = 0.0;

static void WaitUntil(double deadline) {
    const double late = PageWaitUntil(deadline - returnMs, timerEarlyMs, kSpinMs);
    if (late < -1) return;  // the deadline had passed: nothing was learnt
    returnMs += kReturnLearn * (emscripten_get_now() - deadline);
    returnMs = returnMs < 0.0 ? 0.0 : returnMs > kReturnMaxMs ? kReturnMaxMs : returnMs;
    if (late < 0) return;
    double early = timerEarlyMs * kTimerEarlyForget;
    if (late > early) early = late;
    timerEarlyMs = early < kTimerEarlyMinMs ? kTimerEarlyMinMs : early > kTimerEarlyMaxMs ? kTimerEarlyMaxMs : early;
}

static void WaitMs(int ms) {
    WaitUntil(emscripten_get_now() + (ms < 0 ? 0 : ms));
}

int ProcessMessage() {
    if (!started) return -1;
    if (JournalHeadless()) return JournalClosed(0);
    PageFrame();
    if (PageInactive() != 0) {
        const bool named = HarokaPutAside() != 0;
        SoundPause(true);
        while (PageInactive() != 0) WaitMs(kInactiveWaitMs);
        SoundPause(false);
        if (named) PagePutAside("", "");
    }
    return JournalClosed(0);
}

int SysGetTimeMs() {
    if (JournalHeadless()) return JournalClockMs();
    return static_cast<int>(static_cast<long long>(emscripten_get_now()));
}

int SysWaitMs(int ms) {
    if (JournalHeadless()) return 0;
    WaitMs(unpaced ? 0 : ms);
    return 0;
}

int SysWaitSince(int stamp, int ms) {
    if (JournalHeadless()) return 0;
    WaitUntil(unpaced ? 0.0 : static_cast<double>(stamp) + (ms < 0 ? 0 : ms));
    return 0;
}

int SysRandom(int max) {
    return JournalRandom(max);
}

// The file lands in the game's in-memory folder, where a replay's check reads it back, and the
// page keeps the player's own (never a replayed run's) in the browser's storage.
int SysEndedFullScreen() {
    return 0;
}

void SysOfferRuns(const char* table, int length) {
    if (table != nullptr && length >= 0 && !JournalHeadless()) PageOfferRuns(table, length);
}

void SysOnPutAside(SessionEndNamer namer) {
    putAsideNamer = namer;
}

// Put aside, the page may be closed before it comes back (most tabs end so): the page keeps the
// name the journal would take now, beside the frames written so far, for the next visit. The
// page calls this itself as it is hidden (pagehide, visibilitychange), since the game's loop
// may get no other turn before the tab goes; the game, waiting, is between two frames. 1 when
// a name was given.
extern "C" EMSCRIPTEN_KEEPALIVE int HarokaPutAside() {
    char journal[kSessionNameBytes], ended[kSessionNameBytes];
    if (!started || putAsideNamer == nullptr || putAsideNamer(journal, sizeof journal, ended, sizeof ended) != 0)
        return 0;
    PagePutAside(journal, ended);
    return 1;
}

// The page opens itself again with the arguments (the program's name left out), once this game
// has ended: the game returns at once.
// The page's key bar names every key beside the picture.
int SysKeysInView() {
    return 1;
}

int SysRunAgain(const char* const* args) {
    if (args == nullptr || args[0] == nullptr || JournalHeadless()) return -1;
    static char joined[kAssetPathBytes * 2];
    int length = 0;
    for (const char* const* arg = args + 1; *arg != nullptr; ++arg) {
        const int written = std::snprintf(joined + length, sizeof joined - static_cast<std::size_t>(length), "%s%s",
                                          length > 0 ? "\n" : "", *arg);
        if (written < 0 || written >= static_cast<int>(sizeof joined) - length) return -1;
        length += written;
    }
    return PageRunAgain(joined) != 0 ? 0 : -1;
}

// A replayed run plays with the recorded settings and changes none of the player's.
int SysSaveSettings(const char* text, int length) {
    if (text == nullptr || length < 0) return -1;
    if (JournalHeadless() || InScratchFolder()) return 0;
    return PageSaveSettings(text, length) != 0 ? 0 : -1;
}

int SysLoadSettings(char* text, int size) {
    return text == nullptr || size <= 0 ? 0 : PageLoadSettings(text, size);
}

// The player's screen reader reads the page's live region; nothing is said while a journal is checked.
void SysSay(const char* text, const char* language, int when) {
    if (text == nullptr || language == nullptr || JournalHeadless()) return;
    PageSay(text, language, when == kSayNow ? 1 : 0);
}

// The page enlarges the canvas itself: whole pixels asks it for whole multiples only.
int GfxSetScaling(int wholePixels) {
    PageWholePixels(wholePixels);
    return 0;
}

int SysReplaceFile(const char* name, const char* bytes, int length) {
    if (ReplaceFileSafely(name, bytes, length) != 0) return -1;
    if (!JournalHeadless() && !InScratchFolder()) PageKeepFile(name, bytes, length);
    return 0;
}
