// kept_runs.cpp -- the session journaled into the runs folder, the folder kept by the keeping
// rule, and the kept runs listed and looked up by name
#include "runs/kept_runs.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform_journal.h"
#include "platform/platform_launch.h"
#include "platform/platform_runs_folder.h"
#include "runs/keeping_rule.h"
#include "runs/run.h"
#include "runs/run_calendar.h"
#include "runs/run_index.h"
#include "runs/run_names.h"

enum {
    kNameAttempts = 60,  // starts tried, a second apart, for a name no other game holds
    kPathBytes = 4096,
    kFolderBytes = kPathBytes - kRunFolderNameBytes - 2,  // room for "/" and a file's name after it
    kMessageBytes = 768,
};

// Everything is prepared before the game starts: nothing here is allocated.
static char folder[kFolderBytes];       // the runs folder
static RunFolderFile listed[kMaxRuns];  // the game's own files of it: journals, index, staging
static RunListing listing[kMaxRuns];    // the same for MergeRuns
static RunEntry indexed[kMaxRuns];      // the index's runs
static RunEntry runs[kMaxRuns];         // the folder's runs, oldest first
static Flag keep[kMaxRuns];             // the keeping rule's verdict
static int runCount = 0;
static std::int64_t foreignBytes = 0;   // files of the folder that are no journal and no index
static int journalCount = 0;            // the folder's journals, listed or not
static bool unlisted = false;           // more journals than the table holds: none is given up
static bool indexDamaged = false;       // the index was torn or damaged: rebuilt from the journals
static bool indexDiffers = false;       // the index does not list exactly the folder's journals
static char indexText[kRunIndexBytes];  // the index as read or written
static RunEntry session;                // this session's run while it is recorded
static bool recording = false;          // between a BeginKeptRun that records and EndKeptRun
static char journalPath[kPathBytes];    // this session's journal
static bool said = false;               // a line said on standard error in this session

// One line on standard error, the session's first only: the game says one thing and plays on.
__attribute__((format(printf, 1, 2))) static void Say(const char* format, ...) {
    if (said) return;
    said = true;
    char line[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "haroka: %s\n", line);
}

// The path of a file of the runs folder; false when it does not fit.
static bool InFolder(const char* name, char* path, int size) {
    const int written = std::snprintf(path, static_cast<size_t>(size), "%s/%s", folder, name);
    return written > 0 && written < size;
}

// A name that the index's copy has while it is replaced: the game's own, never a player's.
static bool IndexStaging(const char* name) {
    return SysIsStagingFile(name, kRunIndexName) != 0;
}

// The game's own files in the runs folder: journals, the index and the index's staging copies.
static int GameFile(const char* name) {
    RunEntry named;
    return ParseRunFile(name, &named) || std::strcmp(name, kRunIndexName) == 0 || IndexStaging(name) ? 1 : 0;
}

// True when the index's line for a journal says what the journal's own name says.
static bool AgreesWithName(const RunEntry& indexed, const RunEntry& named) {
    return indexed.when == named.when && indexed.end == named.end && indexed.seconds == named.seconds &&
           indexed.hitPoints == named.hitPoints && indexed.shields == named.shields && indexed.row == named.row;
}

// Reads the folder: its journals, merged with the index's lines for them. `make` creates the
// folder when missing (a game that records); without it a missing folder holds no runs. 0, or
// -1 (errno) when the folder cannot be used.
static int LoadRuns(bool make) {
    runCount = 0;
    journalCount = 0;
    foreignBytes = 0;
    unlisted = false;
    indexDamaged = indexDiffers = false;
    if (SysRunFolder(make ? 1 : 0, folder, sizeof folder) != 0) return !make && errno == ENOENT ? 0 : -1;
    // Only the game's own files are listed: no file of the player's crowds a journal out.
    RunFolderTotals totals = {};
    const int count = SysListRunFolder(folder, GameFile, listed, kMaxRuns, &totals);
    if (count < 0) return -1;
    int files = 0;
    for (int i = 0; i < count; ++i) {
        char path[kPathBytes];
        // The copy of an index whose replacement was cut short.
        if (IndexStaging(listed[i].name)) {
            if (make && InFolder(listed[i].name, path, sizeof path)) SysRemoveRunFile(path);
            continue;
        }
        listing[files++] = RunListing{listed[i].name, listed[i].bytes};
    }
    journalCount = totals.taken - (count - files);
    char indexPath[kPathBytes];
    int indexCount = 0;
    if (InFolder(kRunIndexName, indexPath, sizeof indexPath)) {
        const int length = SysReadRunFile(indexPath, indexText, sizeof indexText);
        if (length >= 0) {
            --journalCount;
            indexCount = ParseRunIndex(indexText, length, indexed, kMaxRuns);
        } else if (errno != ENOENT) {
            indexCount = -1;
        }
    }
    // The journals that the table could not hold: the keeping rule cannot tell which of them
    // are the bests, so it gives none up (a folder the game kept holds 25 at most).
    unlisted = count < totals.taken;
    indexDamaged = indexCount < 0;
    runCount = MergeRuns(indexed, indexDamaged ? 0 : indexCount, listing, files, runs, kMaxRuns, &indexDiffers);
    for (int i = 0; i < runCount; ++i) {
        RunEntry& run = runs[i];
        // A journal's own name and header say what run it holds: an index that says otherwise
        // is not believed, and is rebuilt from the journals.
        RunEntry named;
        if (run.needsHeader == 0 && ParseRunFile(run.file, &named) && !AgreesWithName(run, named)) {
            named.bytes = run.bytes;
            run = named;
            run.needsHeader = 1;
            indexDamaged = true;
        }
        char path[kPathBytes];
        char version[kRunVersionBytes], language[kRunLanguageBytes];
        const bool read = InFolder(run.file, path, sizeof path) &&
                          SysReadJournalHeader(path, version, sizeof version, language, sizeof language) == 0;
        const bool sameHeader =
            read && std::strcmp(version, run.version) == 0 && std::strcmp(language, run.language) == 0;
        if (read && run.needsHeader == 0 && !sameHeader) indexDamaged = true;
        if (read || run.needsHeader != 0) {
            std::snprintf(run.version, sizeof run.version, "%s", read ? version : "?");
            std::snprintf(run.language, sizeof run.language, "%s", read ? language : "?");
        }
        run.needsHeader = 0;
    }
    foreignBytes = totals.allBytes - totals.takenBytes;
    return 0;
}

// The keeping rule applied: the runs given up are removed from the folder and from the list.
// Leaves room for a journal of kRunJournalBytes and the index beside the runs kept. Files of the
// player's in the folder are not the game's to make room for: the bound is the game's own files'.
// The count removed.
static int ApplyKeepingRule() {
    if (unlisted) return 0;
    KeepRuns(runs, runCount, kKeptJournalBytes, keep);
    int kept = 0;
    int removed = 0;
    for (int i = 0; i < runCount; ++i) {
        if (keep[i] != 0) {
            runs[kept++] = runs[i];
            continue;
        }
        char path[kPathBytes];
        if (InFolder(runs[i].file, path, sizeof path) && SysRemoveRunFile(path) == 0) {
            ++removed;
        } else {
            Say("%s/%s: cannot remove a run given up (%s)", folder, runs[i].file, std::strerror(errno));
        }
    }
    runCount = kept;
    return removed;
}

// Says, once, that files of the player's keep the folder over its bound.
static void SayForeignFiles() {
    std::int64_t kept = 0;
    for (int i = 0; i < runCount; ++i) kept += runs[i].bytes;
    if (foreignBytes > 0 && kept + kRunJournalBytes + kRunIndexRoom + foreignBytes > kRunsFolderBytes) {
        Say("%s holds %lld KB of other files beside the runs; the runs kept are not removed for them", folder,
            static_cast<long long>((foreignBytes + 1023) / 1024));
    }
}

static void WriteIndex() {
    char path[kPathBytes];
    const int length = FormatRunIndex(runs, runCount, indexText, sizeof indexText);
    if (length < 0 || !InFolder(kRunIndexName, path, sizeof path) || SysWriteRunFile(path, indexText, length) != 0) {
        Say("%s/%s: cannot write the index of the kept runs (%s)", folder, kRunIndexName, std::strerror(errno));
    }
}

int BeginKeptRun(const char* gameVersion, const char* language) {
    said = false;
    // Nothing in the folder changes before this copy holds the single-copy lock: a copy that
    // another one refuses would otherwise give runs up, or rewrite the index under it.
    if (SysHoldSingleCopy() != 0) return kKeptRunAnotherCopy;
    if (LoadRuns(true) != 0) {
        if (folder[0] == '\0') {
            Say("the runs are not kept: no folder of yours for them (neither XDG_DATA_HOME nor HOME names one)");
        } else {
            Say("the runs are not kept: %s: %s", folder, std::strerror(errno));
        }
        return kKeptRunUnrecorded;
    }
    // This session's journal, named by its start: a second later than any other run's, and a
    // name no other game has claimed (two started in the same second).
    session = RunEntry{};
    session.when = static_cast<std::int64_t>(std::time(nullptr));
    for (int i = 0; i < runCount; ++i) {
        if (runs[i].when == session.when) ++session.when;  // oldest first: a later equal one is met later
    }
    session.end = RunEnd::Unfinished;
    std::snprintf(session.version, sizeof session.version, "%s", gameVersion);
    std::snprintf(session.language, sizeof session.language, "%s", language);
    int claimed = -1;
    char message[kMessageBytes];
    for (int attempt = 0; attempt < kNameAttempts && claimed != 0; ++attempt, ++session.when) {
        if (FormatRunFile(session, false, session.file, sizeof session.file) != 0 ||
            !InFolder(session.file, journalPath, sizeof journalPath)) {
            Say("the runs are not kept: the runs folder's name is too long");
            return kKeptRunUnrecorded;
        }
        // The journal is claimed by creating it, and the run written into the very file created.
        claimed = SysJournalRecordNew(journalPath, gameVersion, language, message, sizeof message);
        if (claimed != 0 && errno != EEXIST) break;
    }
    --session.when;
    if (claimed != 0) {
        Say("the runs are not kept: %s: %s", journalPath, std::strerror(errno));
        return kKeptRunUnrecorded;
    }
    SysJournalLimit(kRunJournalBytes);
    recording = true;
    const bool damaged = indexDamaged;
    if (ApplyKeepingRule() > 0 || indexDiffers || damaged) WriteIndex();
    if (damaged) Say("%s/%s was damaged: rebuilt from the journals", folder, kRunIndexName);
    SayForeignFiles();
    if (unlisted)
        Say("%s holds %d journals, more than the %d looked after: none is removed", folder, journalCount, kMaxRuns);
    return kKeptRunRecording;
}

int KeptRunEndNow(char* journal, int journalSize, char* ended, int endedSize) {
    if (!recording || journalSize <= 0 || endedSize <= 0) return -1;
    std::snprintf(journal, static_cast<size_t>(journalSize), "%s", session.file);
    ended[0] = '\0';
    if (!SessionHoldsRun(game)) return 0;
    RunEntry now = session;
    DescribeRun(game, &now);
    return FormatRunFile(now, true, ended, endedSize) == 0 ? 0 : -1;
}

void EndKeptRun() {
    recording = false;
    char message[kMessageBytes];
    const int verdict = SysJournalClose(message, sizeof message);
    SysJournalLimit(0);
    if (verdict != 0) Say("%s", message);
    // A session in which no run began (quit at the title, or spent watching kept runs) holds
    // no run to keep.
    if (!SessionHoldsRun(game)) {
        SysRemoveRunFile(journalPath);
        return;
    }
    // The journal, named after how the session's last run ended. A game that never began (a
    // second copy, no display) removed its journal and leaves nothing to keep.
    DescribeRun(game, &session);
    char ended[kRunFileBytes];
    char endedPath[kPathBytes];
    if (FormatRunFile(session, true, ended, sizeof ended) == 0 && InFolder(ended, endedPath, sizeof endedPath)) {
        // The new name is claimed first, so that no other run's journal is ever renamed over.
        const bool claimed = SysCreateRunFile(endedPath) == 0;
        if (claimed && SysRenameRunFile(journalPath, endedPath) == 0) {
            std::memcpy(session.file, ended, sizeof ended);
        } else if (claimed && errno == ENOENT) {
            SysRemoveRunFile(endedPath);
            return;
        } else {
            const int failure = errno;
            if (claimed) SysRemoveRunFile(endedPath);
            Say("%s: cannot name the journal after its run (%s)", journalPath, std::strerror(failure));
            // Its name still says unfinished, and the index says what the name says.
            session.end = RunEnd::Unfinished;
            ClearRunFigures(&session);
        }
    }
    if (LoadRuns(false) != 0) {
        Say("%s: cannot read the runs folder (%s)", folder, std::strerror(errno));
        return;
    }
    int found = -1;
    for (int i = 0; i < runCount && found < 0; ++i) {
        if (std::strcmp(runs[i].file, session.file) == 0) found = i;
    }
    if (found < 0) return;  // the journal is gone
    const std::int64_t bytes = runs[found].bytes;
    runs[found] = session;
    runs[found].bytes = bytes;
    // A journal of which nothing could be written (a full disk) holds no run to keep.
    char path[kPathBytes];
    if (bytes == 0 && InFolder(session.file, path, sizeof path) && SysRemoveRunFile(path) == 0) {
        for (int i = found; i + 1 < runCount; ++i) runs[i] = runs[i + 1];
        --runCount;
    }
    ApplyKeepingRule();
    WriteIndex();
}

// The session's start in the player's own time zone, or UTC where that cannot be had.
static void LocalDate(std::int64_t when, char* out, int size) {
    const std::time_t t = static_cast<std::time_t>(when);
    const std::tm* local = std::localtime(&t);
    if (local != nullptr && std::strftime(out, static_cast<size_t>(size), "%Y-%m-%d %H:%M:%S", local) > 0) return;
    const RunDate d = DateOfSeconds(when);
    std::snprintf(out, static_cast<size_t>(size), "%04d-%02d-%02d %02d:%02d:%02dZ", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
}

// Run i's line of the --runs table, its journal named by its path, or by its name alone.
static void RunsTableLine(int i, bool path, char* line, int size) {
    char date[32], names[96], where[kPathBytes];
    LocalDate(runs[i].when, date, sizeof date);
    NamesOfRun(runs, runCount, i, names, sizeof names);
    if (!path || !InFolder(runs[i].file, where, sizeof where)) std::snprintf(where, sizeof where, "%s", runs[i].file);
    FormatRunLine(runs[i], date, names, where, line, size);
}

int PrintKeptRuns() {
    if (LoadRuns(false) != 0) {
        std::fprintf(stderr, "haroka: %s: cannot read the runs folder (%s)\n", folder, std::strerror(errno));
        return 2;
    }
    // The bound is the game's own files'; other files of the folder are not counted against it.
    std::int64_t bytes = 0;
    for (int i = 0; i < runCount; ++i) bytes += runs[i].bytes;
    std::printf("Runs kept in %s: %d, %lld KB of at most %lld KB\n", folder, journalCount,
                static_cast<long long>((bytes + 1023) / 1024), static_cast<long long>(kRunsFolderBytes / 1000));
    if (runCount < journalCount) std::printf("(only %d of them are looked after and listed here)\n", runCount);
    if (indexDamaged) std::printf("(the index is damaged: these are read from the journals' names)\n");
    if (runCount == 0) return 0;
    char line[kRunLineBytes + kPathBytes];
    FormatRunsHeading(line, sizeof line);
    std::printf("%s\n", line);
    for (int i = runCount - 1; i >= 0; --i) {
        RunsTableLine(i, true, line, sizeof line);
        std::printf("%s\n", line);
    }
    return 0;
}

// Appends a printf'd piece to out at *length; *length becomes -1 once it does not fit.
__attribute__((format(printf, 4, 5))) static void Append(char* out, int size, int* length, const char* format, ...) {
    if (*length < 0) return;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(out + *length, static_cast<size_t>(size - *length), format, args);
    va_end(args);
    *length = written < 0 || written >= size - *length ? -1 : *length + written;
}

// A run's fields as the records screen shows them, each after a tab: its journal, how it ended
// by name, TIME, hit points, shields, the day and hour, the names that pick it.
static void AppendRecordFields(int i, char* out, int size, int* length) {
    const GameTexts& t = Texts();
    const RunEntry& run = runs[i];
    const int end = static_cast<int>(run.end) >= 0 && static_cast<int>(run.end) < kRecordEnds
                        ? static_cast<int>(run.end)
                        : kRecordEnds - 1;
    char names[96], date[32];
    NamesOfRun(runs, runCount, i, names, sizeof names);
    LocalDate(run.when, date, sizeof date);
    date[16] = '\0';  // the day and the minute
    Append(out, size, length, "\t%s\t%s\t", run.file, t.recordEnds[end]);
    if (run.seconds >= 0)
        Append(out, size, length, t.clock, run.seconds / kSecondsPerMinute, run.seconds % kSecondsPerMinute);
    Append(out, size, length, "\t");
    if (run.hitPoints >= 0) Append(out, size, length, t.creditsHitPoints, run.hitPoints);
    Append(out, size, length, "\t");
    if (run.shields >= 0) Append(out, size, length, t.shields, run.shields);
    Append(out, size, length, "\t%s\t%s\n", date, names);
}

int FormatKeptRunsTable(char* out, int size) {
    if (size <= 0) return -1;
    const GameTexts& t = Texts();
    int length = 0;
    Append(out, size, &length, "title\t%s\nbest\t%s\nlatest\t%s\nnone\t%s\n", t.recordsTitle, t.recordsBest,
           t.recordsLatest, t.recordsNone);
    // Each ending's best, in the order the records screen lists them.
    for (int e = 0; e < kRecordEndings; ++e) {
        const int best = BestOfEnding(runs, runCount, static_cast<RunEnd>(e));
        if (best >= 0) {
            Append(out, size, &length, "ending");
            AppendRecordFields(best, out, size, &length);
        } else {
            Append(out, size, &length, "ending\t\t%s\t%s\n", t.recordEnds[e], t.recordsNotYet);
        }
    }
    for (int i = runCount - 1; i >= 0; --i) {
        Append(out, size, &length, "run");
        AppendRecordFields(i, out, size, &length);
    }
    if (length >= 0) return length;
    out[0] = '\0';
    return -1;
}

int FindKeptRun(const char* name, char* path, int pathSize, char* error, int errorSize) {
    if (LoadRuns(false) != 0) {
        std::snprintf(error, static_cast<size_t>(errorSize), "%s: cannot read the runs folder (%s)", folder,
                      std::strerror(errno));
        return -1;
    }
    const int i = FindRunByName(name, runs, runCount);
    if (i < 0) {
        std::snprintf(error, static_cast<size_t>(errorSize),
                      "no run is kept as '%s' (haroka --runs lists the kept runs)", name);
        return -1;
    }
    const int written = std::snprintf(path, static_cast<size_t>(pathSize), "%s/%s", folder, runs[i].file);
    if (written <= 0 || written >= pathSize) {
        std::snprintf(error, static_cast<size_t>(errorSize), "the journal's path is too long");
        return -1;
    }
    return 0;
}

int ReadKeptRuns() {
    return LoadRuns(false);
}

int KeptRunCount() {
    return runCount;
}

const RunEntry* KeptRunAt(int i) {
    return i >= 0 && i < runCount ? &runs[i] : nullptr;
}

int KeptRunPath(int i, char* path, int pathSize) {
    if (i < 0 || i >= runCount) return -1;
    const int written = std::snprintf(path, static_cast<size_t>(pathSize), "%s/%s", folder, runs[i].file);
    return written > 0 && written < pathSize ? 0 : -1;
}

// The day, in the player's time zone as --runs shows it, of a time in seconds since 1970.
static void DayOf(std::int64_t when, RecordLine* line) {
    const std::time_t time = static_cast<std::time_t>(when);
    const std::tm* day = std::localtime(&time);
    if (day == nullptr) return;
    line->year = day->tm_year + 1900;
    line->month = day->tm_mon + 1;
    line->day = day->tm_mday;
}

static RecordLine LineOfRun(int i) {
    const RunEntry& run = *KeptRunAt(i);
    RecordLine line = {
        i, static_cast<std::int32_t>(run.end), run.seconds, run.hitPoints, run.shields, 0, 0, 0, run.gameSpeed};
    if (run.when > 0) DayOf(run.when, &line);
    return line;
}

void FillRecords(RecordsScreen* screen) {
    const int count = KeptRunCount();
    for (int e = 0; e < kRecordEndings; ++e) {
        const int best = BestOfEnding(KeptRunAt(0), count, static_cast<RunEnd>(e));
        screen->best[e] = best >= 0 ? LineOfRun(best) : RecordLine{kNoRun, e, -1, -1, -1, 0, 0, 0, kFullSpeed};
    }
    screen->latestCount = 0;
    for (int i = count - 1; i >= 0 && screen->latestCount < kRecordLatest; --i) {
        screen->latest[screen->latestCount++] = LineOfRun(i);
    }
}
