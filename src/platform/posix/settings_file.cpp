// settings_file.cpp -- the player's settings file, $XDG_CONFIG_HOME/haroka/settings.ini
// (~/.config/haroka/settings.ini when the variable is unset or not an absolute path)
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/posix_files.h"

// The settings file's path into `path`, its folder made first when `makeFolder`; false when
// there is no folder of the player's for it.
static bool SettingsPath(char* path, bool makeFolder) {
    char folder[PATH_MAX - 16];
    return PlayerFolder("XDG_CONFIG_HOME", ".config", "", makeFolder, folder, sizeof folder) == 0 &&
           std::snprintf(path, PATH_MAX, "%s/settings.ini", folder) < PATH_MAX;
}

int LoadSettingsFile(char* text, int size) {
    char path[PATH_MAX];
    if (text == nullptr || size <= 0 || !SettingsPath(path, false)) return 0;
    const int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : -1;
    struct stat info = {};
    int length = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (length < size) {
            const ssize_t got = read(fd, text + length, static_cast<size_t>(size - length));
            if (got <= 0) break;
            length += static_cast<int>(got);
        }
    } else {
        length = -1;  // a folder or a device where the file should be
    }
    close(fd);
    return length;
}

int SaveSettingsFile(const char* text, int length) {
    char path[PATH_MAX];
    if (!SettingsPath(path, true)) return -1;
    return ReplaceFileSafely(path, text, length);
}
