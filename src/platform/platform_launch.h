// platform_launch.h -- what the entry point tells the platform before and after the game
//
// Not part of the game's operations: main() sets these from the command line, then runs the
// game, whose logic never sees them. The run's journal is platform_journal.h's, the folder of
// the kept runs platform_runs_folder.h's.
#pragma once

#include <cstdint>

// Takes the single-copy lock (only one copy of the game runs per player) for the rest of the
// process, before anything of the player's changes: SysInit then keeps it. 0 when this copy
// holds it or needs none (the browser); -1, said on standard error, when another copy runs.
int SysHoldSingleCopy();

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

// The player's settings file, read whole at start-up into `text` (at most `size` bytes): its
// length, 0 when there is none, -1 when it cannot be read. The desktop keeps it in
// $XDG_CONFIG_HOME/haroka/settings.ini, the browser in its local storage.
int SysLoadSettings(char* text, int size);

// After the game: 1 when it was last shown full screen, 0 in a window.
int SysEndedFullScreen();

// 1 where the game's keys are always in view beside its picture (the browser's key bar), so that
// the player's first start need not hold the key list up; 0 on the desktop.
int SysKeysInView();

// Runs the game's own program again in place of this one, with `args` (args[0] the program's
// name, a nullptr after the last), as the records screen does to show a kept run. Returns only
// when that cannot be done: -1 (the browser never can).
int SysRunAgain(const char* const* args);

// The kept runs as a table (FormatKeptRunsTable in runs/kept_runs.h), for a list of the
// platform's own beside the game: the page lists them, to watch or save one; the desktop has
// none (haroka --runs prints the same).
void SysOfferRuns(const char* table, int length);

// How a kept session's journal is to be named were the session to end now: its name in the
// runs folder into `journal`, the name it takes into `ended` ("" when it is to be removed: no
// run began in it); 0, or -1 when no journal is kept (KeptRunEndNow in runs/kept_runs.h).
typedef int (*SessionEndNamer)(char* journal, int journalSize, char* ended, int endedSize);
// Where the game may be stopped without an end of its own (the browser: a tab closed, or hidden
// and never brought back), the platform asks `namer` each time the game is put aside, and keeps
// the answer so that the next start can name the journal as the end would have; nullptr stops
// it. The desktop and the core end every session themselves: they keep nothing.
void SysOnPutAside(SessionEndNamer namer);
