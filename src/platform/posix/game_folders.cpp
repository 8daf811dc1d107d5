// game_folders.cpp -- the game's folders: the data folder of the installed game, the player's own
// folders (the clear record, the kept runs, the settings), and the scratch folder of a replayed run
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/journal/fnv1a.h"
#include "platform/platform_launch.h"
#include "platform/posix/posix_files.h"

static char scratchFolder[PATH_MAX] = "";  // the replayed run's folder while it runs
static int folderBefore = -1;              // the working directory it was entered from

// Creates the folder at path and every missing folder above it, private to the player as the
// player's data folders are; 0 when it exists afterwards.
int MakeFolders(char* path) {
    for (char* slash = std::strchr(path + 1, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        const int made = mkdir(path, 0700);
        *slash = '/';
        if (made != 0 && errno != EEXIST) return -1;
    }
    return mkdir(path, 0700) == 0 || errno == EEXIST ? 0 : -1;
}

int PlayerFolder(const char* variable, const char* fallback, const char* below, bool make, char* path, int size) {
    // Relative folders are not the player's: the base-directory rules say to ignore them.
    const char* base = std::getenv(variable);
    const char* home = std::getenv("HOME");
    const char* sub = below[0] != '\0' ? "/" : "";
    int written;
    if (base != nullptr && base[0] == '/') {
        written = std::snprintf(path, static_cast<size_t>(size), "%s/haroka%s%s", base, sub, below);
    } else if (home != nullptr && home[0] == '/') {
        written = std::snprintf(path, static_cast<size_t>(size), "%s/%s/haroka%s%s", home, fallback, sub, below);
    } else {
        path[0] = '\0';
        errno = ENOENT;
        return -1;
    }
    if (written < 0 || written >= size || written >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return make ? MakeFolders(path) : 0;
}

// The installed game has its pictures and sounds at `dataFromProgram` beside the program: makes
// the platform read them from there, whose path goes into `data` (PATH_MAX bytes). true when it did.
static bool SettleDataFolder(const char* dataFromProgram, char* data) {
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return false;
    program[length] = '\0';
    *std::strrchr(program, '/') = '\0';
    char pictures[PATH_MAX];
    struct stat info = {};
    return std::snprintf(data, PATH_MAX, "%s/%s", program, dataFromProgram) < PATH_MAX &&
           std::snprintf(pictures, sizeof pictures, "%s/img", data) < PATH_MAX && stat(pictures, &info) == 0 &&
           S_ISDIR(info.st_mode) && SysSetDataFolder(data) == 0;
}

// Enters the player's own data folder, $XDG_DATA_HOME/haroka or ~/.local/share/haroka.
static void EnterRecordFolder() {
    char record[PATH_MAX];
    if (PlayerFolder("XDG_DATA_HOME", ".local/share", "", true, record, sizeof record) == 0 && chdir(record) == 0)
        return;
    std::fprintf(stderr, "haroka: no folder of yours for the clear record; it goes to the working directory\n");
}

void SettleFolders(const char* dataFromProgram) {
    char data[PATH_MAX];
    if (SettleDataFolder(dataFromProgram, data)) EnterRecordFolder();
}

// The game's pictures and sounds at `data`: a one-line reason in `error` when they are missing
// (a game run away from them would only show frames that differ).
static bool DataPresent(const char* data, char* error, int errorSize) {
    char folder[PATH_MAX];
    struct stat info = {};
    const bool pictures = std::snprintf(folder, sizeof folder, "%s/img", data) < PATH_MAX && stat(folder, &info) == 0 &&
                          S_ISDIR(info.st_mode);
    const bool sounds = std::snprintf(folder, sizeof folder, "%s/snd", data) < PATH_MAX && stat(folder, &info) == 0 &&
                        S_ISDIR(info.st_mode);
    if (pictures && sounds) return true;
    const char* missing = !pictures && !sounds ? "img/ and snd/ are" : !pictures ? "img/ is" : "snd/ is";
    std::snprintf(error, static_cast<size_t>(errorSize),
                  "cannot play the journal here: %s missing from %s (the game's pictures and sounds)", missing, data);
    return false;
}

int EnterScratchFolder(const char* dataFromProgram, char* error, int errorSize) {
    // Outside the installed layout the pictures and sounds are the working directory's.
    error[0] = '\0';
    char data[PATH_MAX];
    if (SettleDataFolder(dataFromProgram, data)) {
        if (!DataPresent(data, error, errorSize)) return -1;
    } else if (getcwd(data, sizeof data) == nullptr || !DataPresent(data, error, errorSize)) {
        if (error[0] == '\0') std::snprintf(error, static_cast<size_t>(errorSize), "no working directory to play in");
        return -1;
    } else if (SysSetDataFolder(".") != 0) {
        std::snprintf(error, static_cast<size_t>(errorSize), "%s: cannot be read (%s)", data, std::strerror(errno));
        return -1;
    }
    const char* temporary = std::getenv("TMPDIR");
    if (temporary == nullptr || temporary[0] != '/') temporary = "/tmp";
    const int written = std::snprintf(scratchFolder, sizeof scratchFolder, "%s/haroka-replay.XXXXXX", temporary);
    folderBefore = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (written < 0 || written >= PATH_MAX || mkdtemp(scratchFolder) == nullptr || chdir(scratchFolder) != 0) {
        std::snprintf(error, static_cast<size_t>(errorSize), "no scratch folder for the replayed run in %s (%s)",
                      temporary, std::strerror(errno));
        scratchFolder[0] = '\0';
        if (folderBefore >= 0) close(folderBefore);
        folderBefore = -1;
        return -1;
    }
    return 0;
}

// 64-bit FNV-1a of an open file's bytes.
static std::uint64_t HashFile(int fd) {
    std::uint64_t hash = kFnv64Start;
    unsigned char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) hash = Fnv1a64(hash, buffer, static_cast<size_t>(got));
    return hash;
}

bool InScratchFolder() {
    return scratchFolder[0] != '\0';
}

int LeaveScratchFolder(const char* recordName, std::uint64_t* recordHash) {
    if (scratchFolder[0] == '\0') return 0;
    int wrote = 0;
    const int record = open(recordName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (record >= 0) {
        *recordHash = HashFile(record);
        close(record);
        wrote = 1;
    }
    // The run writes only plain files here: remove them, then the folder.
    if (DIR* folder = opendir(".")) {
        while (const dirent* entry = readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) unlink(entry->d_name);
        }
        closedir(folder);
    }
    // Back where it was entered from (what runs next, the records screen, reads from there).
    if ((folderBefore >= 0 && fchdir(folderBefore) == 0) || chdir("/") == 0) rmdir(scratchFolder);
    if (folderBefore >= 0) close(folderBefore);
    folderBefore = -1;
    scratchFolder[0] = '\0';
    return wrote;
}
