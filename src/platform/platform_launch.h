// platform_launch.h -- what the entry point tells the platform before the game starts
//
// Not part of the game's operations: main() sets these from the command line, then runs the
// game, whose logic never sees them.
#pragma once

#include <cstdint>

// Answers every later SysQuestionBox at once without showing it: 1 Yes, 0 No; -1 (the
// default) shows the box.
void SysPresetAnswer(int answer);

// Makes the game's asset paths ("./img/...") relative to the folder at path instead of the
// working directory; 0 on success, -1 (nothing changed) if it cannot be opened.
int SysSetDataFolder(const char* path);

// The installed game reads its pictures and sounds from its data folder, `dataFromProgram`
// (relative to the program's own folder), and runs in the player's own data folder, where the
// clear record lands; a game elsewhere (the build tree) reads and writes its working directory.
void SettleFolders(const char* dataFromProgram);

// A replayed run re-enacts the recorded one, clear record included. It runs in a private
// scratch folder instead, so that it never replaces a record of the player's; the pictures and
// sounds are still read from where SettleFolders would read them. 0, or -1 with a one-line
// reason in `error` when they are missing there or the folder cannot be made.
int EnterScratchFolder(const char* dataFromProgram, char* error, int errorSize);

// Leaves the scratch folder for the working directory it was entered from, and removes it with
// what the run wrote. Returns 1 and the 64-bit
// FNV-1a hash of the file `recordName` when the replayed run wrote one, 0 otherwise.
int LeaveScratchFolder(const char* recordName, std::uint64_t* recordHash);

// The run's journal (--record, --replay, --check): mode 1 records into `path`, 2 replays it in
// the window, 3 checks it (no window, no sound device, no waits). A journal to read is read
// through at once. A recorded journal keeps `language`, the two-letter code of the language the
// run is played in. 0, or -1 with a one-line reason naming the file in `error` (status 2).
int SysJournalOpen(int mode, const char* path, const char* gameVersion, const char* language, char* error,
                   int errorSize);

// Records the run's journal (as mode 1 above) into a new file at `path`, created here and written
// through as created, never through a link swapped in under its name. 0; -1 with errno EEXIST
// when the name is taken (a file or a link), or another errno, with its line in `error`.
int SysJournalRecordNew(const char* path, const char* gameVersion, const char* language, char* error, int errorSize);

// The two-letter code of the language of the run: the recorded one when a journal is replayed
// or checked ("ja" for journals made before the language was recorded), else the one given to
// SysJournalOpen.
const char* SysJournalLanguage();

// The settings the run is played with, as the settings file's text: a recorded journal keeps
// them (set before SysInit).
void SysJournalSetSettings(const char* text, int length);

// The settings of the run: the recorded ones when a journal is replayed or checked (empty for
// journals made before settings were recorded: the defaults), else those given above.
const char* SysJournalSettings(int* length);

// The player's settings file, read whole at start-up into `text` (at most `size` bytes): its
// length, 0 when there is none, -1 when it cannot be read. The desktop keeps it in
// $XDG_CONFIG_HOME/haroka/settings.ini, the browser in its local storage.
int SysLoadSettings(char* text, int size);

// After the game: 1 when it was last shown full screen, 0 in a window.
int SysEndedFullScreen();

// Runs the game's own program again in place of this one, with `args` (args[0] the program's
// name, a nullptr after the last), as the records screen does to show a kept run. Returns only
// when that cannot be done: -1 (the browser never can).
int SysRunAgain(const char* const* args);

// The kept runs as a table (FormatKeptRunsTable in app/kept_runs.h), for a list of the
// platform's own beside the game: the page lists them, to watch or save one; the desktop has
// none (haroka --runs prints the same).
void SysOfferRuns(const char* table, int length);

// After the game: the journal's verdict, with its line in `message` (empty when there is
// nothing to say): 0 all well ("ok: N frames" after a check); 1 a frame's picture or sounds
// differ from the journal's; 2 the journal could not be written, stops before the game's end,
// or the game took another road than the recorded one.
int SysJournalClose(char* message, int messageSize);

// --- The player's kept runs (run_folder.cpp; the journal's bound in the journal's session) ---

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

// The plain files of `folder` (no links, no folders): up to `max` of those whose names fit into
// `files`, and the size of them all, listed or not, into *totalBytes. The count, or -1 (errno).
int SysListRunFolder(const char* folder, RunFolderFile* files, int max, std::int64_t* totalBytes);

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

// A journal recorded after this call stops growing at `bytes` (0: no bound): its last whole
// frame before the bound is kept, the game plays on unrecorded, and SysJournalClose reports it
// as a journal that could not be written.
void SysJournalLimit(std::int64_t bytes);
