// platform_runs_folder.h -- the folder of the player's kept runs and the few file operations
// that keep it (posix/run_folder.cpp)
//
// Not part of the game's operations: the kept runs (src/runs) use them before and after the game.
#pragma once

#include <cstdint>

enum { kRunFolderNameBytes = 128 };

// One plain file of the runs folder.
struct RunFolderFile {
    char name[kRunFolderNameBytes];  // its name in the folder
    std::int64_t bytes;              // its size
};

// The folder of the player's kept runs into `path`: $XDG_DATA_HOME/haroka/runs, or
// ~/.local/share/haroka/runs when XDG_DATA_HOME is unset or relative. With `make` it is created
// (private to the player) when missing. 0 when the folder is there; -1 otherwise, errno set,
// with an empty `path` when neither variable names an absolute folder.
int SysRunFolder(int make, char* path, int pathSize);

// Which files of the runs folder a listing takes: nonzero for the file called `name`.
typedef int (*RunFolderFilter)(const char* name);

// What a listing found beyond the files it could list.
struct RunFolderTotals {
    int taken;                // the files taken, listed or not
    std::int64_t takenBytes;  // their size
    std::int64_t allBytes;    // the size of every plain file of the folder, taken or not
};

// The plain files of `folder` (no links, no folders) that `take` takes: up to `max` of those
// whose names fit into `files`, so that no other file ever crowds one out; *totals as above.
// The count listed, or -1 (errno).
int SysListRunFolder(const char* folder, RunFolderFilter take, RunFolderFile* files, int max, RunFolderTotals* totals);

// The whole plain file at `path` into bytes[0..size): its length, or -1 (errno) when it cannot
// be read or is larger than `size`.
int SysReadRunFile(const char* path, char* bytes, int size);

// Writes the file at `path` whole and safely (a failed write keeps the earlier file), never
// through a link: a link of its name is replaced. 0 or -1.
int SysWriteRunFile(const char* path, const char* bytes, int length);

// 1 when `name` is a staging file that SysWriteRunFile of the file `of` left (a write cut short).
int SysIsStagingFile(const char* name, const char* of);

// Creates the empty file at `path`, which must not exist yet (so that two games never claim
// one name). 0, or -1 (errno EEXIST when it exists).
int SysCreateRunFile(const char* path);

// Removes, or renames within its folder, a file of the runs folder. 0, or -1 (errno).
int SysRemoveRunFile(const char* path);
int SysRenameRunFile(const char* from, const char* to);

// The game's version and the language code kept in the header of the journal at `path`. 0, or
// -1 when it is no journal that this game reads.
int SysReadJournalHeader(const char* path, char* version, int versionSize, char* language, int languageSize);
