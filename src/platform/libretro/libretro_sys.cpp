// libretro_sys.cpp -- start-up and shutdown, the core's clock, random numbers, waits that never
// wait, and the player's files in a folder of the game's inside the frontend's save directory
//
// The frontend paces the frames: the game's clock is the core's own, 17 ms a frame, and the
// waits inside a scene (the entry and hand-over waits) return at once, since the frame they sit
// in is shown only when retro_run returns anyway. The question box is never shown: the
// frontend owns full screen, and the game starts in its window mode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "game/game_state.h"
#include "platform/journal/journal_session.h"
#include "platform/libretro/libretro_internal.h"
#include "platform/platform.h"
#include "platform/platform_launch.h"
#include "platform/posix/posix_files.h"

static bool started = false;                  // between SysInit and SysEnd
static bool closing = false;                  // the frontend unloads the game
static std::int64_t clockMs = 0;              // the core's clock
static char dataFolder[kCorePathBytes] = "";  // the game's pictures and sounds
static char saveFolder[kCorePathBytes] = "";  // the player's files; empty: none are kept
static bool recordWritten = false;            // a checked journal's run wrote its clear record
static std::uint64_t recordHash = 0;          // and that record's FNV-1a hash

void CoreSetFolders(const char* data, const char* save) {
    std::snprintf(dataFolder, sizeof dataFolder, "%s", data != nullptr ? data : "");
    std::snprintf(saveFolder, sizeof saveFolder, "%s", save != nullptr ? save : "");
    recordWritten = false;
    closing = false;
}

int SysSetDataFolder(const char* path) {
    struct stat info = {};
    if (path == nullptr || stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return -1;
    std::snprintf(dataFolder, sizeof dataFolder, "%s", path);
    return 0;
}

void CoreAssetPath(const char* path, char* out, int size) {
    if (path[0] == '/' || dataFolder[0] == '\0') {
        std::snprintf(out, static_cast<std::size_t>(size), "%s", path);
    } else {
        std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", dataFolder, path);
    }
}

bool CoreReadFile(const char* path, std::int64_t maxBytes, unsigned char** bytes, std::int64_t* size) {
    *bytes = nullptr;
    *size = 0;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
    if (ok) {
        *size = info.st_size;
        *bytes = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(info.st_size) + 1));
        ok = *bytes != nullptr && read(fd, *bytes, static_cast<std::size_t>(info.st_size)) == info.st_size;
    }
    close(fd);
    if (!ok) {
        std::free(*bytes);
        *bytes = nullptr;
    }
    return ok;
}

void CoreClockAdvance(int ms) {
    clockMs += ms;
}

std::int64_t CoreClockMs() {
    return clockMs;
}

void CoreClockSet(std::int64_t ms) {
    clockMs = ms;
}

bool CoreCheckedRecord(std::uint64_t* hash) {
    *hash = recordHash;
    return recordWritten;
}

void CoreClose() {
    closing = true;
}

void SysSetTitle(const char*) {
    // The frontend names the game from the core's system info.
}

void SysSetLogOutput(int) {
    // The log is the frontend's.
}

int SysQuestionBox(const char*, const char*, const char*, const char*) {
    return 0;  // the frontend owns full screen: the game plays in its window
}

int ChangeWindowMode(int) {
    return 0;
}

int SysGetWindow() {
    return started ? 1 : 0;
}

int SysInit() {
    if (started || CoreGfxOpen() != 0) return -1;
    started = true;
    CoreSoundOpen();
    JournalBegin(static_cast<std::uint64_t>(std::time(nullptr)) ^ reinterpret_cast<std::uintptr_t>(&clockMs));
    return 0;
}

int SysEnd() {
    JournalEnd();
    CoreSoundClose();
    CoreGfxClose();
    started = false;
    return 0;
}

int ProcessMessage() {
    if (!started) return -1;
    return JournalClosed(closing ? -1 : 0);
}

int SysGetTimeMs() {
    return static_cast<int>(clockMs);
}

int SysWaitMs(int) {
    return closing ? -1 : 0;
}

int SysWaitSince(int, int) {
    return 0;
}

int SysRandom(int max) {
    return JournalRandom(max);
}

// The player's file `name` in the game's folder of the frontend's save directory; false when
// the frontend gave none.
static bool SavePath(const char* name, char* out, int size) {
    if (saveFolder[0] == '\0') return false;
    mkdir(saveFolder, 0700);
    const int written = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", saveFolder, name);
    return written > 0 && written < size;
}

int SysReplaceFile(const char* name, const char* bytes, int length) {
    if (name == nullptr || bytes == nullptr || length < 0) return -1;
    // A checked or shown journal's run writes nothing of the player's: its record is only hashed.
    if (CoreReplayed()) {
        std::uint64_t h = 14695981039346656037ull;
        for (int i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
        recordHash = h;
        recordWritten = true;
        return 0;
    }
    char path[kCorePathBytes];
    return SavePath(name, path, sizeof path) ? ReplaceFileSafely(path, bytes, length) : -1;
}

int SysSaveSettings(const char* text, int length) {
    if (text == nullptr || length < 0) return -1;
    if (CoreReplayed()) return 0;
    char path[kCorePathBytes];
    return SavePath("settings.ini", path, sizeof path) ? ReplaceFileSafely(path, text, length) : -1;
}

int SysLoadSettings(char* text, int size) {
    char path[kCorePathBytes];
    if (text == nullptr || size <= 0 || !SavePath("settings.ini", path, sizeof path)) return 0;
    unsigned char* bytes = nullptr;
    std::int64_t length = 0;
    if (!CoreReadFile(path, 1 << 20, &bytes, &length)) return access(path, F_OK) == 0 ? -1 : 0;
    const int taken = length < size ? static_cast<int>(length) : size;
    std::memcpy(text, bytes, static_cast<std::size_t>(taken));
    std::free(bytes);
    return taken;
}

// The frontend has no list of its own beside the game, and no second copy to refuse.
int SysHoldSingleCopy() {
    return 0;
}

void SysPresetAnswer(int) {}

int SysEndedFullScreen() {
    return 0;
}

void SysOfferRuns(const char*, int) {}

void SysOnPutAside(SessionEndNamer) {}

int SysKeysInView() {
    return 0;
}

int SysRunAgain(const char* const*) {
    return -1;
}

int GfxSetScaling(int) {
    return 0;  // the frontend scales the picture (its integer-scale setting)
}

// The frontend's interface of 1.14 offers a core no speech (its own reader speaks its menus only).
void SysSay(const char*, const char*, int) {}
