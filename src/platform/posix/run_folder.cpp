// run_folder.cpp -- the folder of the player's kept runs: where it is, what it holds, and the
// few file operations the kept runs need (declared in platform_runs_folder.h)
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/journal/journal_reader.h"
#include "platform/platform_runs_folder.h"
#include "platform/posix/posix_files.h"

// Finds the folder of kept runs, lists it, and reads, writes, creates, renames and removes the
// files in it. SysRunFolder picks between a folder set earlier by PlaceRunFolder and the player's
// own; the other functions take whatever path the caller passes and do not consult that choice.
// Reads refuse a symbolic link as the last part of the path, and writes go through the staged
// replacement of ReplaceOwnFileSafely. The placement and the header reader are static state shared
// by all calls, with no locking here.
static JournalReader headerReader;   // reads one journal's header at a time (4 KB read-ahead)
static bool placed = false;          // the runs folder is `placedFolder`, not the player's
static char placedFolder[PATH_MAX];  // empty: none

void PlaceRunFolder(const char* path) {
    // An empty or overlong path still counts as placed, so SysRunFolder then fails with ENOENT
    // instead of falling back to the player's folder.
    placed = path != nullptr;
    // A name that does not fit is none.
    if (!placed || std::snprintf(placedFolder, sizeof placedFolder, "%s", path) >= PATH_MAX) placedFolder[0] = '\0';
}

// The placed folder into `path`, made when asked to; 0, or -1 with errno as PlayerFolder's.
static int PlacedRunFolder(bool make, char* path, int pathSize) {
    if (placedFolder[0] == '\0' || std::snprintf(path, static_cast<size_t>(pathSize), "%s", placedFolder) >= pathSize) {
        path[0] = '\0';
        errno = ENOENT;
        return -1;
    }
    return make ? MakeFolders(path) : 0;
}

int SysRunFolder(int make, char* path, int pathSize) {
    const int found = placed ? PlacedRunFolder(make != 0, path, pathSize)
                             : PlayerFolder("XDG_DATA_HOME", ".local/share", "runs", make != 0, path, pathSize);
    if (found != 0) return -1;
    struct stat info = {};
    // Without `make` the path has only been composed so far, so this is where a missing folder
    // shows. stat follows links, so a link to a folder is accepted.
    if (stat(path, &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

int SysListRunFolder(const char* folder, RunFolderFilter take, RunFolderFile* files, int max, RunFolderTotals* totals) {
    *totals = RunFolderTotals{0, 0, 0};
    DIR* listing = opendir(folder);
    if (listing == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(listing)) {
        struct stat info = {};
        // Links are not followed, so they are skipped along with subfolders, "." and "..".
        if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        totals->allBytes += info.st_size;
        if (take(entry->d_name) == 0) continue;
        ++totals->taken;
        totals->takenBytes += info.st_size;
        const size_t length = std::strlen(entry->d_name);
        // The totals are already counted here, so they cover files that do not fit: with max 2 and
        // three taken files of 10 bytes, the result is 2 but taken is 3 and takenBytes 30.
        if (count == max || length >= sizeof files[count].name) continue;
        std::memcpy(files[count].name, entry->d_name, length + 1);
        files[count].bytes = info.st_size;
        ++count;
    }
    closedir(listing);
    return count;
}

int SysReadRunFile(const char* path, char* bytes, int size) {
    // O_NONBLOCK keeps the open from waiting on a pipe of that name; the S_ISREG test then refuses
    // it.
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info = {};
    int length = -1;
    if (fstat(fd, &info) != 0) {
        length = -1;
    } else if (!S_ISREG(info.st_mode) || info.st_size > size) {
        errno = S_ISREG(info.st_mode) ? EFBIG : EINVAL;
    } else {
        length = 0;
        while (length < size) {
            const ssize_t got = read(fd, bytes + length, static_cast<size_t>(size - length));
            if (got < 0 && errno == EINTR) continue;
            // An error midway discards the count of bytes already read.
            if (got < 0) length = -1;
            if (got <= 0) break;
            length += static_cast<int>(got);
        }
    }
    close(fd);
    return length;
}

int SysWriteRunFile(const char* path, const char* bytes, int length) {
    return ReplaceOwnFileSafely(path, bytes, length);
}

int SysIsStagingFile(const char* name, const char* of) {
    return name != nullptr && of != nullptr && IsStagingName(name, of) ? 1 : 0;
}

int SysCreateRunFile(const char* path) {
    // O_EXCL makes this fail when the name exists, so an earlier file is never touched.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    close(fd);
    return 0;
}

int SysRemoveRunFile(const char* path) {
    return unlink(path);
}

int SysRenameRunFile(const char* from, const char* to) {
    return rename(from, to);
}

int SysReadJournalHeader(const char* path, char* version, int versionSize, char* language, int languageSize) {
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return -1;
    }
    JournalReadFile(&headerReader, file);
    const int read = JournalReadHeader(&headerReader);
    // Closes fd too, which the stream took over from fdopen.
    std::fclose(file);
    if (read != 0) return -1;
    std::snprintf(version, static_cast<size_t>(versionSize), "%s", headerReader.gameVersion);
    std::snprintf(language, static_cast<size_t>(languageSize), "%s", headerReader.language);
    return 0;
}
