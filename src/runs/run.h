// run.h -- a kept run on paper: how it ended, its figures, and the one line that says them
//
// Nothing in src/runs touches the machine: the folder itself is the platform's
// (platform_runs_folder.h), and the session around it is kept_runs.h's.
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
    kMaxRuns = 1024,              // journals of the folder looked after at once (the game keeps 25 at most)
    kRunIndexBytes = 160 * 1024,  // the largest index read (kMaxRuns lines); a larger one counts as damaged
    kRunLineBytes = 512,          // one line of the --runs table or of a check's summary
    kUnknown = -1,                // a figure of an unfinished run
    kSecondsPerMinute = 60,
    kClockLimitMinutes = 60,  // the clock stops a run at 60:00
    kMaxRow = 9999,           // the furthest row a name or an index may give
};

// The folder's bound, and what it gives to the journal being recorded and to the index.
constexpr std::int64_t kRunsFolderBytes = 10000000;  // the folder stays under this (10 MB)
constexpr std::int64_t kRunJournalBytes = 4000000;   // a journal stops growing here (about 1 h 45 min)
constexpr std::int64_t kRunIndexRoom = 64 * 1024;    // the index and its copy while it is replaced
// What the journals already kept may take, beside the one being recorded.
constexpr std::int64_t kKeptJournalBytes = kRunsFolderBytes - kRunJournalBytes - kRunIndexRoom;

// One kept run: a session of the game and its journal.
struct RunEntry {
    std::int64_t when;                 // the session's start, seconds since 1970-01-01 UTC
    RunEnd end;                        // how it ended
    std::int32_t seconds;              // TIME on the run clock in whole seconds, 0..3600; kUnknown
    std::int32_t hitPoints;            // HP at the end, 0..100; kUnknown
    std::int32_t shields;              // shields left, 0..3; kUnknown
    std::int32_t row;                  // the row reached, 0..4000; kUnknown
    char version[kRunVersionBytes];    // the game's version that played it; "?" when unknown
    char language[kRunLanguageBytes];  // the language it was played in; "?" when unknown
    char file[kRunFileBytes];          // the journal's name in the folder
    std::int64_t bytes;                // the journal's size (from the folder, not the index)
    Flag needsHeader;                  // 1 while version and language are still to be read from the journal

    std::int32_t gameSpeed = kFullSpeed;  // the game speed it was played at, 50..100 percent; below 100 assisted
};

// The word of each end ("bad", "normal", "good", "best", "game-over", "give-up", "light-out",
// "quit", "unfinished"), and the end a word names; -1 for none.
const char* RunEndName(RunEnd end);
int FindRunEnd(const char* word, int length);

// How the session's last run ended, and its figures (TIME, HP, shields, row), from the record
// as the session leaves it. A run lost stays in the record until the next run starts, so a
// session left on the title after a game over counts as that game over.
void DescribeRun(const GameState& state, RunEntry* run);
// True when a run began in the session: only such a session is kept (one quit at the title, or
// spent watching kept runs, is not).
bool SessionHoldsRun(const GameState& state);
// True for the four endings (RunEnd::Bad..Best).
bool IsRunEnding(RunEnd end);

// True for a run played below full speed: its bests are kept apart from the full-speed ones.
bool IsRunAssisted(const RunEntry& run);
// True for a game speed a run may be played at: 100, 90 .. 50.
bool ValidGameSpeed(int speed);

// True when the figures are in range: all known for an ended run, all kUnknown for an
// unfinished one. ClearRunFigures makes them all kUnknown.
bool RunFiguresValid(const RunEntry& run);
void ClearRunFigures(RunEntry* run);

// Orders runs by the session's start, then by the journal's name.
bool EarlierRun(const RunEntry& a, const RunEntry& b);

// A figure as the index and the tables write it: the number, or "-" when unknown; TIME as MM:SS.
void FormatRunFigure(int value, char* out, int size);
void FormatRunTime(int seconds, char* out, int size);

// The decimal number of exactly `length` digits at text, within min..max; -1 when it is not one.
// ReadRunNumber also refuses leading zeros (but 0 itself).
int ReadRunDigits(const char* text, int length, int min, int max);
int ReadRunNumber(const char* text, int length, int min, int max);

// A run's end and figures on one line: "give-up  TIME 00:17  HP 0  shields 3  row 612", and
// "  speed 70 %" after them for a run played below full speed.
void FormatRunSummary(const RunEntry& run, char* out, int size);

// The --runs table, in columns: its heading, and one run's line (its start as `date`, the names
// that pick it, its journal's path last).
void FormatRunsHeading(char* out, int size);
void FormatRunLine(const RunEntry& run, const char* date, const char* names, const char* path, char* out, int size);

// A check's closing line on standard output: how the replayed session's last run ended, and its
// figures, read from the game's record.
void PrintCheckedRun();
