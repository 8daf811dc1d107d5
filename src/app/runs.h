// runs.h -- the player's kept runs on paper: how a run ended, the journal's name, the index
// beside the journals, which runs are kept, and the names --replay and --check understand
//
// Nothing here touches the machine: the folder itself is the platform's (platform_launch.h),
// and the session around it is kept_runs.h's.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// How a session's last run ended, from the record at the end of the session.
enum class RunEnd : std::int32_t {
    Bad = 0,         // the exit with no shield left
    Normal = 1,      // the exit with one shield left
    Good = 2,        // the exit with two shields left
    Best = 3,        // the exit with every shield: the credits
    GameOver = 4,    // the hit points ran out, or the clock reached sixty minutes
    GiveUp = 5,      // Tab
    LightOut = 6,    // the session was left in the middle of a run whose light was out
    Quit = 7,        // the session was left before any run was lost or won, or in the middle of one
    Unfinished = 8,  // no end was written: the session is still running, or was cut short
};

enum {
    kRunEndCount = 9,
    kEndingCount = 4,             // RunEnd::Bad..Best, by the shields left at the exit
    kKeptLastRuns = 20,           // the newest runs kept, whatever their end
    kRunFileBytes = 96,           // a journal's name in the folder, its terminator included
    kRunVersionBytes = 33,        // the game's version text, its terminator included
    kRunLanguageBytes = 3,        // a two-letter language code, or "?"
    kMaxRuns = 256,               // journals of the folder looked after at once
    kRunIndexBytes = 64 * 1024,   // the largest index read; a larger one counts as damaged
    kRunLineBytes = 512,          // one line of the --runs table or of a check's summary
    kUnknown = -1,                // a figure of an unfinished run
};

// The folder's bound, and what it gives to the journal being recorded and to the index.
constexpr std::int64_t kRunsFolderBytes = 10000000;   // the folder stays under this (10 MB)
constexpr std::int64_t kRunJournalBytes = 4000000;    // a journal stops growing here (about 1 h 45 min)
constexpr std::int64_t kRunIndexRoom = 64 * 1024;     // the index and its copy while it is replaced
// What the journals already kept may take, beside the one being recorded.
constexpr std::int64_t kKeptJournalBytes = kRunsFolderBytes - kRunJournalBytes - kRunIndexRoom;

// The index's name in the folder.
inline constexpr char kRunIndexName[] = "index.txt";

// One kept run: a session of the game and its journal.
struct RunEntry {
    std::int64_t when;               // the session's start, seconds since 1970-01-01 UTC
    RunEnd end;                      // how it ended
    std::int32_t seconds;            // TIME on the run clock in whole seconds, 0..3600; kUnknown
    std::int32_t hitPoints;          // HP at the end, 0..100; kUnknown
    std::int32_t shields;            // shields left, 0..3; kUnknown
    std::int32_t row;                // the row reached, 0..4000; kUnknown
    char version[kRunVersionBytes];  // the game's version that played it; "?" when unknown
    char language[kRunLanguageBytes];  // the language it was played in; "?" when unknown
    char file[kRunFileBytes];        // the journal's name in the folder
    std::int64_t bytes;              // the journal's size (from the folder, not the index)
    Flag needsHeader;                // 1 while version and language are still to be read from the journal
};

// The word of each end ("bad", "normal", "good", "best", "game-over", "give-up", "light-out",
// "quit", "unfinished"), and the end a word names; -1 for none.
const char* RunEndName(RunEnd end);
int FindRunEnd(const char* word, int length);

// How the session's last run ended, and its figures (TIME, HP, shields, row), from the record
// as the session leaves it. A run lost stays in the record until the next run starts, so a
// session left on the title after a game over counts as that game over.
void DescribeRun(const GameState& state, RunEntry* run);

// The journal's name: while it is recorded "YYYYMMDD-HHMMSS.hj" (UTC), and once the session
// has ended "YYYYMMDD-HHMMSS_END_tMMSS_hpN_sN_rN.hj", so that the folder alone tells every run's
// end and figures. 0, or -1 when it does not fit.
int FormatRunFile(const RunEntry& run, bool ended, char* out, int size);
// Reads a journal's name back: when, end and figures (an unfinished run for a name without
// them); version and language are left unknown. False for a name that is no run's.
bool ParseRunFile(const char* name, RunEntry* run);

// The index: a header line, one line a run (oldest first) with its fields separated by tabs,
//   2026-12-14T19:20:43Z  good  04:12  85  2  4000  1.1.0  ja  20261214-192043_good_t0412_hp85_s2_r4000.hj
// and an end line with the count of runs and the FNV-1a hash of every byte before it.
// The length written, or -1 when it does not fit.
int FormatRunIndex(const RunEntry* runs, int count, char* out, int size);
// Reads an index: the count of runs, or -1 when it is torn or damaged in any way (then the
// journals' names tell the runs instead).
int ParseRunIndex(const char* text, int length, RunEntry* runs, int max);

// One file of the runs folder, as listed.
struct RunListing {
    const char* name;
    std::int64_t bytes;
};

// The runs of the folder: every listed journal, with the index's line for it when the index has
// one, else what its name tells (needsHeader set); oldest first. *differs is set when the index
// does not list exactly these journals. Returns the count (at most max).
int MergeRuns(const RunEntry* indexed, int indexedCount, const RunListing* files, int fileCount, RunEntry* out,
              int max, bool* differs);

// The keeping rule. Of `runs` (oldest first) keeps the newest, the best of each ending (the
// shortest TIME, ties to the higher HP, then to the earlier run) and the last kKeptLastRuns,
// in that order of claim, each while the journals kept so far and it stay within `budget`
// bytes: when they cannot all be held, the older of the last runs give way first, then the
// lesser endings' best. keep[i] gets 1 for a run kept, 0 for one to remove.
void KeepRuns(const RunEntry* runs, int count, std::int64_t budget, Flag* keep);

// The best run of an ending (RunEnd::Bad..Best), or -1.
int BestOfEnding(const RunEntry* runs, int count, RunEnd ending);
// The best run of all: the higher ending first (best, good, normal, bad), the best of that
// ending; without one, the run that went furthest into the cave (then the shorter TIME, the
// higher HP). -1 when there is none.
int BestRun(const RunEntry* runs, int count);

// The names --replay and --check take beside a path: "last", "best" and "best-" with an
// ending's word ("best-bad", "best-normal", "best-good", "best-best").
bool IsRunName(const char* name);
// The run such a name picks, or -1 (no such run, or no such name).
int FindRunByName(const char* name, const RunEntry* runs, int count);
// The names that pick runs[i], separated by commas ("-" for none).
void NamesOfRun(const RunEntry* runs, int count, int i, char* out, int size);

// A run's end and figures on one line: "give-up  TIME 00:17  HP 0  shields 3  row 612".
void FormatRunSummary(const RunEntry& run, char* out, int size);

// The --runs table, in columns: its heading, and one run's line (its start as `date`, the names
// that pick it, its journal's path last).
void FormatRunsHeading(char* out, int size);
void FormatRunLine(const RunEntry& run, const char* date, const char* names, const char* path, char* out, int size);

// The calendar: seconds since 1970 as UTC date and time, and back.
struct RunDate {
    int year, month, day, hour, minute, second;
};
RunDate DateOfSeconds(std::int64_t seconds);
std::int64_t SecondsOfDate(const RunDate& date);

// A check's closing line on standard output: how the replayed session's last run ended, and its
// figures, read from the game's record.
void PrintCheckedRun();
