// game_folders.cpp -- the data folder of the installed game, the player's folder for the clear
// record, and the scratch folder of a replayed run (declared in platform_launch.h)
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform_launch.h"
#include "platform/posix/posix_files.h"

static char scratchFolder[PATH_MAX] = "";  // the replayed run's folder while it runs
static int folderBefore = -1;              // the working directory it was entered from

// Creates the folder at path and every missing folder above it, private to the player as the
// player's data folders are; 0 when it exists afterwards.
static int MakeFolders(char* path) {
    for (char* slash = std::strchr(path + 1, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        const int made = mkdir(path, 0700);
        *slash = '/';
        if (made != 0 && errno != EEXIST) return -1;
    }
    return mkdir(path, 0700) == 0 || errno == EEXIST ? 0 : -1;
}

// The installed game has its pictures and sounds at `dataFromProgram` beside the program: makes
// the platform read them from there. true when it did.
static bool SettleDataFolder(const char* dataFromProgram) {
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return false;
    program[length] = '\0';
    *std::strrchr(program, '/') = '\0';
    char data[PATH_MAX];
    char pictures[PATH_MAX];
    struct stat info = {};
    return std::snprintf(data, sizeof data, "%s/%s", program, dataFromProgram) < PATH_MAX &&
           std::snprintf(pictures, sizeof pictures, "%s/img", data) < PATH_MAX && stat(pictures, &info) == 0 &&
           S_ISDIR(info.st_mode) && SysSetDataFolder(data) == 0;
}

// Enters the player's own data folder, $XDG_DATA_HOME/haroka or ~/.local/share/haroka.
static void EnterRecordFolder() {
    // Relative folders are not the player's: the base-directory rules say to ignore them.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    char record[PATH_MAX];
    int written = PATH_MAX;
    if (dataHome != nullptr && dataHome[0] == '/') {
        written = std::snprintf(record, sizeof record, "%s/haroka", dataHome);
    } else if (home != nullptr && home[0] == '/') {
        written = std::snprintf(record, sizeof record, "%s/.local/share/haroka", home);
    }
    if (written >= 0 && written < PATH_MAX && MakeFolders(record) == 0 && chdir(record) == 0) return;
    std::fprintf(stderr, "haroka: no folder of yours for the clear record; it goes to the working directory\n");
}

void SettleFolders(const char* dataFromProgram) {
    if (SettleDataFolder(dataFromProgram)) EnterRecordFolder();
}

int EnterScratchFolder(const char* dataFromProgram) {
    // Outside the installed layout the pictures and sounds are the working directory's.
    if (!SettleDataFolder(dataFromProgram) && SysSetDataFolder(".") != 0) return -1;
    const char* temporary = std::getenv("TMPDIR");
    if (temporary == nullptr || temporary[0] != '/') temporary = "/tmp";
    const int written = std::snprintf(scratchFolder, sizeof scratchFolder, "%s/haroka-replay.XXXXXX", temporary);
    folderBefore = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (written < 0 || written >= PATH_MAX || mkdtemp(scratchFolder) == nullptr || chdir(scratchFolder) != 0) {
        scratchFolder[0] = '\0';
        if (folderBefore >= 0) close(folderBefore);
        folderBefore = -1;
        return -1;
    }
    return 0;
}

// 64-bit FNV-1a of an open file's bytes.
static std::uint64_t HashFile(int fd) {
    std::uint64_t hash = 14695981039346656037ull;
    unsigned char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < got; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;
    }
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
