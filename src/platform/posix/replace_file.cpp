// replace_file.cpp -- the safe replacement of a small file, for every layer with POSIX files
//
// The file is written whole into a fresh file beside it, forced to the disk and renamed over it,
// so that a failed write, a full disk or a power cut keeps the earlier file. Otherwise it behaves
// as opening the file for writing would: a file the player may not write (or a folder of its
// name) is refused and left alone, and a symbolic link is written through to the file it names
// (the player's settings kept by a dotfile manager). The game's own files in its runs folder are
// never written through a link: a link of their name is replaced, like any earlier file.
#include "platform/posix/posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

enum {
    kMaxLinkHops = 40,    // symbolic links followed to the file, as the system does
    kNameAttempts = 100,  // staging names tried before giving up
    kStagingLetters = 6,  // random letters in a staging name
};

// A staging file is named after its file: "<name>.haroka-<6 letters>.tmp", a shape that no
// file of the player's beside it is likely to have.
static const char kStagingMark[] = ".haroka-";
static const char kStagingEnd[] = ".tmp";
static const char kStagingDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// How a link under the file's name is met.
enum class Links { Follow, Replace };

bool IsStagingName(const char* name, const char* of) {
    const size_t ofLength = std::strlen(of);
    const size_t markLength = sizeof kStagingMark - 1;
    if (std::strncmp(name, of, ofLength) != 0 || std::strncmp(name + ofLength, kStagingMark, markLength) != 0) {
        return false;
    }
    const char* letters = name + ofLength + markLength;
    for (int i = 0; i < kStagingLetters; ++i) {
        if (letters[i] == '\0' || std::strchr(kStagingDigits, letters[i]) == nullptr) return false;
    }
    return std::strcmp(letters + kStagingLetters, kStagingEnd) == 0;
}

// Length of the folder part of `path`, its last '/' included; 0 for a bare name.
static int FolderLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? static_cast<int>(slash - path) + 1 : 0;
}

// Follows symbolic links from `name` to the file that opening it would write: `target` gets its
// path. False (errno set) when the links loop or a name is too long.
static bool FindTarget(const char* name, char* target) {
    if (std::snprintf(target, PATH_MAX, "%s", name) >= PATH_MAX) {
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
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(getpid()) << 20;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char letters[kStagingLetters + 1];
        for (int i = 0; i < kStagingLetters; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            letters[i] = kStagingDigits[(seed >> 33) % (sizeof kStagingDigits - 1)];
        }
        letters[kStagingLetters] = '\0';
        if (std::snprintf(staging, PATH_MAX, "%s%s%s%s", target, kStagingMark, letters, kStagingEnd) >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = open(staging, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Forces the folder that holds `path` to the disk, so that a rename in it is kept. A folder that
// cannot be opened (one the player may write but not read) is left to the system's own flushing.
static void SyncFolder(const char* path) {
    char folder[PATH_MAX] = ".";
    const int length = FolderLength(path);
    if (length > 0) std::snprintf(folder, sizeof folder, "%.*s", length, path);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Rewrites the plain file at `target` in place, as opening it for writing would, the earlier
// bytes cut to the new length: used only where its folder takes no new file, so that no staging
// file can stand beside it. A file of the game's own is rewritten only as its one name.
static bool RewriteInPlace(const char* target, const char* bytes, int length, Links links) {
    const int noFollow = links == Links::Replace ? O_NOFOLLOW : 0;
    const int fd = open(target, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | noFollow);
    if (fd < 0) return false;
    struct stat info = {};
    bool written = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (links == Links::Follow || info.st_nlink == 1) &&
                   ftruncate(fd, 0) == 0 && WriteAll(fd, bytes, length) && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    return written;
}

// Writes the bytes into a staging file beside `target` and renames it into place. A target that
// is no plain file (a device such as /dev/null) is written into, as opening it would, or, for a
// file of the game's own, refused; a link there is then replaced as a file would be.
static bool Replace(const char* target, const char* bytes, int length, Links links) {
    // The file must be writable as it stands (opening changes nothing: no truncation).
    struct stat earlier = {};
    const int noFollow = links == Links::Replace ? O_NOFOLLOW : 0;
    const int opened = open(target, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | noFollow);
    const bool exists = opened >= 0;
    if (exists) {
        bool written = fstat(opened, &earlier) == 0;
        const bool plain = written && S_ISREG(earlier.st_mode);
        if (written && !plain) written = links == Links::Follow && WriteAll(opened, bytes, length);
        if (close(opened) != 0) written = false;
        if (!written || !plain) return written;
    } else if (errno != ENOENT && !(links == Links::Replace && errno == ELOOP)) {
        return false;
    }
    char staging[PATH_MAX];
    const int fd = CreateStaging(target, staging);
    if (fd < 0) {
        // A writable file in a folder that takes no new file is still the player's to write:
        // it is rewritten in place rather than refused.
        const bool folderClosed = errno == EACCES || errno == EPERM;
        return exists && folderClosed && RewriteInPlace(target, bytes, length, links);
    }
    // A replaced file keeps its permissions; a new one gets those the player's umask allows.
    bool written = !exists || fchmod(fd, earlier.st_mode & 07777) == 0;
    written = written && WriteAll(fd, bytes, length) && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    if (!written || rename(staging, target) != 0) {
        unlink(staging);
        return false;
    }
    // The file is in place: a folder that cannot be synced is no failure of the write.
    SyncFolder(target);
    return true;
}

int ReplaceFileSafely(const char* name, const char* bytes, int length) {
    if (name == nullptr || bytes == nullptr || length < 0) return -1;
    char target[PATH_MAX];
    return FindTarget(name, target) && Replace(target, bytes, length, Links::Follow) ? 0 : -1;
}

int ReplaceOwnFileSafely(const char* name, const char* bytes, int length) {
    if (name == nullptr || bytes == nullptr || length < 0 || std::strlen(name) >= PATH_MAX) return -1;
    return Replace(name, bytes, length, Links::Replace) ? 0 : -1;
}
