// run.cpp -- a kept run on paper: its end, its figures, and its lines in the tables
#include "runs/run.h"

#include <cstdio>
#include <cstring>

static const char* const kRunEndNames[kRunEndCount] = {
    "bad", "normal", "good", "best", "game-over", "give-up", "light-out", "quit", "unfinished",
};

const char* RunEndName(RunEnd end) {
    const int i = static_cast<int>(end);
    return i >= 0 && i < kRunEndCount ? kRunEndNames[i] : "?";
}

int FindRunEnd(const char* word, int length) {
    for (int i = 0; i < kRunEndCount; ++i) {
        if (static_cast<int>(std::strlen(kRunEndNames[i])) == length &&
            std::strncmp(word, kRunEndNames[i], length) == 0) {
            return i;
        }
    }
    return -1;
}

bool SessionHoldsRun(const GameState& state) {
    return state.program.runsStarted > 0;
}

bool IsRunEnding(RunEnd end) {
    return static_cast<int>(end) < kEndingCount;
}

bool ValidGameSpeed(int speed) {
    return speed >= kSlowestSpeed && speed <= kFullSpeed && speed % kSpeedStep == 0;
}

bool IsRunAssisted(const RunEntry& run) {
    return run.gameSpeed != kFullSpeed;
}

void DescribeRun(const GameState& state, RunEntry* run) {
    const RunState& r = state.run;
    run->gameSpeed = ValidGameSpeed(r.gameSpeed) ? r.gameSpeed : kFullSpeed;
    run->seconds = r.clockMinutes * kSecondsPerMinute + r.clockSeconds;
    run->hitPoints = r.hitPoints;
    run->shields = r.shields;
    run->row = r.playerRow;
    switch (state.scene.id) {
    case SceneId::Escape:
    case SceneId::Ending:
    case SceneId::Credits:
        // The shields left at the exit choose the ending.
        run->end = static_cast<RunEnd>(r.shields >= 0 && r.shields < kEndingCount ? r.shields : 0);
        return;
    case SceneId::Playing:
        run->end = r.darkSeconds >= kDarkLimitSeconds ? RunEnd::LightOut : RunEnd::Quit;
        return;
    case SceneId::Ready:
        run->end = RunEnd::Quit;  // a run just begun: the record of an earlier one is not its
        return;
    default:
        break;
    }
    // The game over and, after it, the title (and any screen opened from the title) keep the
    // lost run's record; the title of a session that has lost no run holds a fresh one.
    if (r.hitPoints > 0) {
        run->end = RunEnd::Quit;
    } else if (r.clockMinutes >= kClockLimitMinutes) {
        run->end = RunEnd::GameOver;
    } else if (r.damageFlash != 0 && r.damageFlashFrame == 0) {
        // The contact that takes the last hit point starts the hit flash in the frame the game
        // over begins, which draws no flash: only that contact leaves a flash never drawn.
        // Tab clears no flash, but a flash it interrupts has been drawn at least once.
        run->end = RunEnd::GameOver;
    } else {
        run->end = RunEnd::GiveUp;
    }
}

bool RunFiguresValid(const RunEntry& run) {
    if (!ValidGameSpeed(run.gameSpeed)) return false;
    if (run.end == RunEnd::Unfinished) {
        return run.seconds == kUnknown && run.hitPoints == kUnknown && run.shields == kUnknown && run.row == kUnknown;
    }
    return run.seconds >= 0 && run.seconds <= kClockLimitMinutes * kSecondsPerMinute && run.hitPoints >= 0 &&
           run.hitPoints <= kMaxHitPoints && run.shields >= 0 && run.shields <= kMaxShields && run.row >= 0 &&
           run.row <= kMaxRow;
}

void ClearRunFigures(RunEntry* run) {
    run->seconds = run->hitPoints = run->shields = run->row = kUnknown;
    run->gameSpeed = kFullSpeed;
}

// Orders by the session's start, then by name.
bool EarlierRun(const RunEntry& a, const RunEntry& b) {
    if (a.when != b.when) return a.when < b.when;
    return std::strcmp(a.file, b.file) < 0;
}

// A figure as the index and the table write it: the number, or "-" when unknown.
void FormatRunFigure(int value, char* out, int size) {
    if (value == kUnknown) {
        std::snprintf(out, static_cast<size_t>(size), "-");
    } else {
        std::snprintf(out, static_cast<size_t>(size), "%d", value);
    }
}

void FormatRunTime(int seconds, char* out, int size) {
    if (seconds == kUnknown) {
        std::snprintf(out, static_cast<size_t>(size), "-");
    } else {
        std::snprintf(out, static_cast<size_t>(size), "%02d:%02d", seconds / kSecondsPerMinute,
                      seconds % kSecondsPerMinute);
    }
}

// The decimal number of exactly `length` digits at text, within min..max; -1 when it is not one.
int ReadRunDigits(const char* text, int length, int min, int max) {
    if (length <= 0 || length > 9) return -1;
    int value = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value >= min && value <= max ? value : -1;
}

// A number without leading zeros (but 0 itself), within min..max; -1 when it is not one.
int ReadRunNumber(const char* text, int length, int min, int max) {
    if (length > 1 && text[0] == '0') return -1;
    return ReadRunDigits(text, length, min, max);
}

void FormatRunSummary(const RunEntry& run, char* out, int size) {
    char time[16], hp[16], shields[16], row[16];
    FormatRunTime(run.seconds, time, sizeof time);
    FormatRunFigure(run.hitPoints, hp, sizeof hp);
    FormatRunFigure(run.shields, shields, sizeof shields);
    FormatRunFigure(run.row, row, sizeof row);
    const int n = std::snprintf(out, static_cast<size_t>(size), "%s  TIME %s  HP %s  shields %s  row %s",
                                RunEndName(run.end), time, hp, shields, row);
    if (IsRunAssisted(run) && n > 0 && n < size) {
        std::snprintf(out + n, static_cast<size_t>(size - n), "  speed %d %%", static_cast<int>(run.gameSpeed));
    }
}

static const char kTableColumns[] = "%-19s  %-10s  %5s  %3s  %7s  %4s  %5s  %-8s  %-4s  %-24s  %s";

void FormatRunsHeading(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), kTableColumns, "when", "end", "TIME", "HP", "shields", "row", "speed",
                  "version", "lang", "names", "journal");
}

void FormatRunLine(const RunEntry& run, const char* date, const char* names, const char* path, char* out, int size) {
    char time[16], hp[16], shields[16], row[16];
    FormatRunTime(run.seconds, time, sizeof time);
    FormatRunFigure(run.hitPoints, hp, sizeof hp);
    FormatRunFigure(run.shields, shields, sizeof shields);
    FormatRunFigure(run.row, row, sizeof row);
    char speed[16];
    std::snprintf(speed, sizeof speed, "%d%%", static_cast<int>(run.gameSpeed));
    std::snprintf(out, static_cast<size_t>(size), kTableColumns, date, RunEndName(run.end), time, hp, shields, row,
                  speed, run.version, run.language, names, path);
}

void PrintCheckedRun() {
    RunEntry run = {};
    DescribeRun(game, &run);
    char line[kRunLineBytes];
    FormatRunSummary(run, line, sizeof line);
    std::printf("run: %s\n", line);
}
