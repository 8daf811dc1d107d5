// kept_runs.h -- the folder session: every session journaled into the player's runs folder by
// itself, and the kept runs read back for --runs, --replay, --check and the records screen
//
// Nothing here stops or slows the game: a runs folder that cannot be used, a full disk or a
// damaged index costs one line on standard error, and the game plays on (unrecorded when the
// journal itself cannot be written).
#pragma once

#include "game/game_state.h"

#include "runs/run.h"

enum {
    kKeptRunRecording = 0,     // BeginKeptRun: the session is journaled
    kKeptRunUnrecorded = -1,   // the session plays unrecorded
    kKeptRunAnotherCopy = -2,  // another copy runs: this one must not start
};

// Before the game: takes the single-copy lock, then opens this session's journal in the runs
// folder, bounded to kRunJournalBytes, and makes room for it by the keeping rule (the index
// rewritten when that changed anything, or when it was torn or damaged). kKeptRunRecording,
// kKeptRunUnrecorded, or kKeptRunAnotherCopy with the folder untouched.
int BeginKeptRun(const char* gameVersion, const char* language);

// After the game of a session that BeginKeptRun recorded: closes the journal, names it after
// how the session's last run ended (read from the game's record), and keeps the folder and its
// index by the keeping rule. A session that began no run (SessionHoldsRun) is not kept.
void EndKeptRun();

// The session's journal were it to end now (a SessionEndNamer, platform_launch.h): its name in
// the runs folder into `journal`, the name EndKeptRun would give it into `ended` ("" when it
// would remove it: no run began). 0, or -1 when no session is recorded.
int KeptRunEndNow(char* journal, int journalSize, char* ended, int endedSize);

// --runs: the table of kept runs on standard output, newest first. The exit status: 0, or 2
// when the runs folder cannot be read.
int PrintKeptRuns();

// The journal that a run name (IsRunName in runs/run_names.h) picks, into `path`. 0, or -1 with a
// one-line reason in `error`.
int FindKeptRun(const char* name, char* path, int pathSize, char* error, int errorSize);

// The runs kept as this session began, oldest first, for a screen that lists them: read by
// BeginKeptRun (after its keeping rule), or by ReadKeptRuns where nothing is recorded (0, or -1
// when the folder cannot be read). Valid until EndKeptRun reads the folder again.
int ReadKeptRuns();
int KeptRunCount();
const RunEntry* KeptRunAt(int i);  // nullptr outside 0..KeptRunCount()-1
// The records screen's lists from the kept runs: each ending's best, the latest newest first.
void FillRecords(RecordsScreen* screen);
// The same runs for a list beside the game (the page's), as the records screen shows them, in
// the game's language: a line a field or a run, its fields after tabs, each line ending in a
// newline. First "title", "best", "latest" and "none", each with the screen's text; then an
// "ending" line for each ending in the screen's order (its best run's fields, or an empty journal, the
// ending's name and "not reached yet"), then a "run" line a run, newest first. A run's fields:
// its journal's name in the folder, how it ended by name, TIME, HP and shields as the screen
// writes them (empty when unknown), the day and minute it began, the names that pick it
// ("last,best"). The length, or -1 (and an empty text) when it does not fit.
int FormatKeptRunsTable(char* out, int size);
// Run i's journal into `path`: 0, or -1 when there is no such run or the path does not fit.
int KeptRunPath(int i, char* path, int pathSize);
