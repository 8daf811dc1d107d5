// clear_record.cpp -- writes the clear record file at the exit
//
// The record is written whole into a fresh file beside it, forced to the disk and renamed over
// it, so that a failed write, a full disk or a power cut keeps the earlier record. Otherwise it
// behaves as opening the record for writing would: a record the player may not write (or a
// folder of its name) is refused and left alone, and a symbolic link is written through to the
// file it names.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/game_state.h"
#include "app/texts.h"
#include "scenes/scenes.h"

enum {
    kLineSize = 256,                // one formatted line of the record
    kRecordSize = 6 * (kLineSize + 1),  // the whole record: six lines and their CR LF
    kMaxLinkHops = 40,              // symbolic links followed to the record, as the system does
    kNameAttempts = 100,            // staging names tried before giving up
};

// Ending word of the first line, by shields left.
static const char* const kEndingWords[4] = {"BAD", "NORMAL", "GOOD", "BEST"};

// Appends one line (at most kLineSize - 1 bytes) and its CR LF to record[0..*length).
static void PutLine(char* record, int* length, const char* line) {
    const std::size_t size = std::strlen(line);
    char* end = record + *length;
    std::memcpy(end, line, size);
    end[size] = '\r';
    end[size + 1] = '\n';
    *length += static_cast<int>(size) + 2;
}

// Formats the six lines of the record into `record`; returns its length in bytes.
static int FormatRecord(char* record) {
    const int ending = game.stars >= 0 && game.stars <= 3 ? game.stars : 0;
    char line[kLineSize];
    int length = 0;
    std::snprintf(line, sizeof line, "%s -- %s END --", kTextClearTitle, kEndingWords[ending]);
    PutLine(record, &length, line);
    std::snprintf(line, sizeof line, kTextClearShields, game.stars);
    PutLine(record, &length, line);
    std::snprintf(line, sizeof line, kTextClearTime, game.clockMinutes, game.clockSeconds);
    PutLine(record, &length, line);
    std::snprintf(line, sizeof line, kTextClearHp, game.hitPoints);
    PutLine(record, &length, line);
    PutLine(record, &length, "");
    PutLine(record, &length, "THANK YOU FOR YOUR PLAYING!!");
    return length;
}

// The one message of the game, in Shift-JIS on standard output; returns -1.
static int ReportFailure() {
    std::fputs(kTextFileOpenError, stdout);
    std::fflush(stdout);
    return -1;
}

// Length of the folder part of `path`, its last '/' included; 0 for a bare name.
static int FolderLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? static_cast<int>(slash - path) + 1 : 0;
}

// Follows symbolic links from the record's name to the file that opening it would write:
// `target` gets its path. False (errno set) when the links loop or a name is too long.
static bool FindTarget(char* target) {
    if (std::snprintf(target, PATH_MAX, "%s", kClearRecordFileName) >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        char link[PATH_MAX];
        const ssize_t size = readlink(target, link, sizeof link - 1);
        if (size < 0) return errno == EINVAL || errno == ENOENT;  // not a link, or nothing yet
        link[size] = '\0';
        // A relative link names a file in the link's own folder.
        const int folder = link[0] == '/' ? 0 : FolderLength(target);
        if (folder + size >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(target + folder, link, static_cast<size_t>(size) + 1);
    }
    errno = ELOOP;
    return false;
}

// Writes all `length` bytes of `data`; false on any failure, a short write included.
static bool WriteAll(int fd, const char* data, int length) {
    while (length > 0) {
        const ssize_t written = write(fd, data, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        length -= static_cast<int>(written);
    }
    return true;
}

// Creates a staging file of a new name beside `target` (never an existing file, never through a
// link); `staging` gets its name. The descriptor, or -1.
static int CreateStaging(const char* target, char* staging) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(getpid()) << 20;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char suffix[7];
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            suffix[i] = kDigits[(seed >> 33) % (sizeof kDigits - 1)];
        }
        suffix[6] = '\0';
        if (std::snprintf(staging, PATH_MAX, "%s.%s.tmp", target, suffix) >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = open(staging, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Forces the folder that holds `path` to the disk, so that a rename in it is kept.
static bool SyncFolder(const char* path) {
    char folder[PATH_MAX] = ".";
    const int length = FolderLength(path);
    if (length > 0) std::snprintf(folder, sizeof folder, "%.*s", length, path);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

// Writes the record into a staging file beside `target` and renames it into place; a target
// that is no plain file (a device such as /dev/null) is written into, as opening it would.
static bool ReplaceRecord(const char* target, const char* record, int length) {
    // The record must be writable as it stands (opening changes nothing: no truncation).
    struct stat earlier = {};
    const int opened = open(target, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool exists = opened >= 0;
    if (exists) {
        bool written = fstat(opened, &earlier) == 0;
        if (written && !S_ISREG(earlier.st_mode)) written = WriteAll(opened, record, length);
        if (close(opened) != 0) written = false;
        if (!written || !S_ISREG(earlier.st_mode)) return written;
    } else if (errno != ENOENT) {
        return false;
    }
    char staging[PATH_MAX];
    const int fd = CreateStaging(target, staging);
    if (fd < 0) return false;
    // A replaced record keeps its permissions; a new one gets those the player's umask allows.
    bool written = !exists || fchmod(fd, earlier.st_mode & 07777) == 0;
    written = written && WriteAll(fd, record, length) && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    if (!written || rename(staging, target) != 0) {
        unlink(staging);
        return false;
    }
    return SyncFolder(target);
}

int WriteClearRecord() {
    char record[kRecordSize];
    const int length = FormatRecord(record);
    char target[PATH_MAX];
    if (!FindTarget(target) || !ReplaceRecord(target, record, length)) return ReportFailure();
    return 0;
}
