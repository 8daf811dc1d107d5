// main.cpp -- the game's entry point: reads the command line, then runs the game
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/run_game.h"
#include "platform/platform_launch.h"

enum { kExitUsage = 2 };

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

// The installed game (its pictures and sounds at HAROKA_DATA_FROM_PROGRAM beside the program)
// reads them from there and runs in the player's own data folder, $XDG_DATA_HOME/haroka or
// ~/.local/share/haroka, where it writes the clear record. Anywhere else, as in the build tree,
// the game reads and writes its working directory.
static void SettleFolders() {
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return;
    program[length] = '\0';
    *std::strrchr(program, '/') = '\0';
    char data[PATH_MAX];
    char pictures[PATH_MAX];
    struct stat info = {};
    if (std::snprintf(data, sizeof data, "%s/%s", program, HAROKA_DATA_FROM_PROGRAM) >= PATH_MAX ||
        std::snprintf(pictures, sizeof pictures, "%s/img", data) >= PATH_MAX || stat(pictures, &info) != 0 ||
        !S_ISDIR(info.st_mode) || SysSetDataFolder(data) != 0) {
        return;
    }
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

int main(int argc, char** argv) {
    CommandLine options;
    char error[kCommandLineErrorBytes];
    if (ParseCommandLine(argc, argv, &options, error, sizeof error) != 0) {
        std::fprintf(stderr, "haroka: %s\n%s", error, kUsageText);
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kUsageText, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("haroka %s\n", HAROKA_VERSION);
        return 0;
    }
    if (options.window != kWindowAsk) SysPresetAnswer(options.window == kWindowFullScreen ? 1 : 0);
    SettleFolders();
    return RunGame();
}
