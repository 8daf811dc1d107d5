// runs.cpp -- the kept runs on paper: ends, journal names, the index, the keeping rule, run names
#include "app/runs.h"

#include <cstdio>
#include <cstring>

#include "platform/journal/fnv1a.h"

// Turns finished game states into run entries and moves those entries between three texts: a
// journal's file name, a line of the index and a line for the player. Reading and writing are
// pairs that must change together, since a name or index is accepted only in the form the writer
// gives it. MergeRuns joins the parsed index with the folder's listing and sorts the result oldest
// first. KeepRuns, FindRunByName and NamesOfRun rely on that order, taking the last entry as the
// newest. Apart from the printed summary of a checked run, the functions work on the caller's
// buffers and touch no file.
static const char* const kRunEndNames[kRunEndCount] = {
    "bad", "normal", "good", "best", "game-over", "give-up", "light-out", "quit", "unfinished",
};

// The ending words in the order of their worth, the best first.
static const RunEnd kEndingsBestFirst[kEndingCount] = {RunEnd::Best, RunEnd::Good, RunEnd::Normal, RunEnd::Bad};

enum {
    kSecondsPerMinute = 60,
    kClockLimitMinutes = 60,  // the clock stops a run at 60:00
    kMaxRow = 9999,           // the furthest row a name or an index may give
    kStampBytes = 15,         // "YYYYMMDD-HHMMSS"
    kWhenBytes = 20,          // "YYYY-MM-DDTHH:MM:SSZ"
    // Must equal the number of tab-separated fields that FormatRunIndex writes, or ParseIndexLine
    // refuses every line.
    kIndexFields = 9,
};

// ParseRunIndex refuses a text that begins otherwise, so changing this line makes existing indexes
// unreadable.
static const char kIndexHeader[] = "haroka runs 1\n";
static const char kJournalSuffix[] = ".hj";

// The value indexes kRunEndNames, so the table must follow the order of RunEnd. A value outside it
// gives "?", which FindRunEnd does not read back.
const char* RunEndName(RunEnd end) {
    const int i = static_cast<int>(end);
    return i >= 0 && i < kRunEndCount ? kRunEndNames[i] : "?";
}

// The word need not end in a null, as it may lie in the middle of a name or line. Comparing
// lengths first keeps "good" from matching a longer word that begins with it.
int FindRunEnd(const char* word, int length) {
    for (int i = 0; i < kRunEndCount; ++i) {
        if (static_cast<int>(std::strlen(kRunEndNames[i])) == length && std::strncmp(word, kRunEndNames[i], length) == 0) {
            return i;
        }
    }
    return -1;
}

// Holds because the endings come first in RunEnd, before game-over and the other ways a run stops.
static bool IsEnding(RunEnd end) {
    return static_cast<int>(end) < kEndingCount;
}

// Fills only the figures and the end. The start time, version, language and file stay as the
// caller set them.
void DescribeRun(const GameState& state, RunEntry* run) {
    const RunState& r = state.run;
    run->seconds = r.clockMinutes * kSecondsPerMinute + r.clockSeconds;
    run->hitPoints = r.hitPoints;
    run->shields = r.stars;
    run->row = r.playerRow;
    switch (state.sceneId) {
    case SceneId::Escape:
    case SceneId::Ending:
    case SceneId::Credits:
        // The shields left at the exit choose the ending.
        run->end = static_cast<RunEnd>(r.stars >= 0 && r.stars < kEndingCount ? r.stars : 0);
        return;
    case SceneId::Playing:
        // The darkness limit is told from a plain quit by the counter alone, as the scene is still
        // Playing in both cases.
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
        // Hit points left mean that no run was lost, so the three tests below may assume none are
        // left.
        run->end = RunEnd::Quit;
    } else if (r.clockMinutes >= kClockLimitMinutes) {
        // Tested before the flash: a run stopped by the clock need not have an undrawn hit flash
        // and would otherwise pass for a run given up.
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

// --- The calendar (days from 1970-01-01 in the proleptic Gregorian calendar) ---

static std::int64_t DaysOfDate(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the year's end, where it shifts no later month.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero; taking off 399 first makes it round down for negative years.
    // An era is 400 years, or 146097 days, after which the calendar repeats.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // March to July have 153 days in five months, as have August to December, so this line gives
    // the days before a month: 0 for March, (153 + 2) / 5 = 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day count from 1 March of year 0 to 1970-01-01. For 2000-03-01 the era is 5
    // and the day of the era 0, giving 730485 - 719468 = 11017.
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of SecondsOfDate, in UTC without leap seconds.
RunDate DateOfSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // The remainder of a negative time is negative, so a day is borrowed: -1 becomes day -1 with
    // 86399 seconds left, 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // The leap days are taken out before dividing by 365. On the era's last day, 146096 - 100 + 4
    // - 1 = 145999 gives year 399, where a plain division would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month counted from March, undoing the 153-day formula: day 30 gives 152 / 153 = 0,
    // March, and day 31 gives 157 / 153 = 1, April.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    RunDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get their own year back
    // here; the month must be known first.
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    date.hour = static_cast<int>(rest / 3600);
    date.minute = static_cast<int>(rest / 60 % 60);
    date.second = static_cast<int>(rest % 60);
    return date;
}

std::int64_t SecondsOfDate(const RunDate& d) {
    return DaysOfDate(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

// --- Reading numbers ---

// The decimal number of exactly `length` digits at text, within min..max; -1 when it is not one.
static int ReadDigits(const char* text, int length, int min, int max) {
    // Nine digits at most keep the value within an int. Since -1 reports failure, min must not be
    // negative.
    if (length <= 0 || length > 9) return -1;
    int value = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value >= min && value <= max ? value : -1;
}

// A number without leading zeros (but 0 itself), within min..max; -1 when it is not one.
static int ReadNumber(const char* text, int length, int min, int max) {
    // Gives each number one spelling: "7" is read, "07" is not.
    if (length > 1 && text[0] == '0') return -1;
    return ReadDigits(text, length, min, max);
}

static bool ValidDate(const RunDate& d) {
    // The readers leave -1 in a part they could not read, so this catches their failures before
    // any arithmetic is done on them. Upper limits of the time of day are left to the readers.
    if (d.year < 1970 || d.month < 1 || d.day < 1 || d.hour < 0 || d.minute < 0 || d.second < 0) return false;
    const RunDate back = DateOfSeconds(SecondsOfDate(d));  // 31 February comes back as March
    return back.month == d.month && back.day == d.day;
}

// "YYYYMMDD-HHMMSS" at text: the seconds since 1970, or -1.
static std::int64_t ReadStamp(const char* text) {
    // The caller must have at least kStampBytes characters at text, as no length is checked here.
    RunDate d;
    d.year = ReadDigits(text, 4, 1970, 9999);
    d.month = ReadDigits(text + 4, 2, 1, 12);
    d.day = ReadDigits(text + 6, 2, 1, 31);
    // A missing dash is turned into an hour of -1, so ValidDate refuses it along with the other
    // failures.
    d.hour = text[8] == '-' ? ReadDigits(text + 9, 2, 0, 23) : -1;
    d.minute = ReadDigits(text + 11, 2, 0, 59);
    d.second = ReadDigits(text + 13, 2, 0, 59);
    return ValidDate(d) ? SecondsOfDate(d) : -1;
}

// "YYYY-MM-DDTHH:MM:SSZ" of exactly kWhenBytes at text: the seconds since 1970, or -1.
static std::int64_t ReadWhen(const char* text, int length) {
    // The length is tested first, so the separators are looked at only when all twenty characters
    // are there.
    if (length != kWhenBytes || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return -1;
    }
    RunDate d;
    d.year = ReadDigits(text, 4, 1970, 9999);
    d.month = ReadDigits(text + 5, 2, 1, 12);
    d.day = ReadDigits(text + 8, 2, 1, 31);
    d.hour = ReadDigits(text + 11, 2, 0, 23);
    d.minute = ReadDigits(text + 14, 2, 0, 59);
    d.second = ReadDigits(text + 17, 2, 0, 59);
    return ValidDate(d) ? SecondsOfDate(d) : -1;
}

// An unfinished run has no figure known and any other run has all of them. The total also closes a
// gap in the readers: minutes 60 and seconds 30 pass one by one, but 3630 is over 3600.
static bool ValidFigures(const RunEntry& run) {
    if (run.end == RunEnd::Unfinished) {
        return run.seconds == kUnknown && run.hitPoints == kUnknown && run.shields == kUnknown && run.row == kUnknown;
    }
    return run.seconds >= 0 && run.seconds <= kClockLimitMinutes * kSecondsPerMinute && run.hitPoints >= 0 &&
           run.hitPoints <= kMaxHitPoints && run.shields >= 0 && run.shields <= kMaxStars && run.row >= 0 &&
           run.row <= kMaxRow;
}

static void Unknown(RunEntry* run) {
    run->seconds = run->hitPoints = run->shields = run->row = kUnknown;
}

// --- Journal names ---

int FormatRunFile(const RunEntry& run, bool ended, char* out, int size) {
    const RunDate d = DateOfSeconds(run.when);
    int written;
    // Figures out of range give the plain stamp name, which ParseRunFile reads as an unfinished
    // run, instead of a long name it would refuse.
    if (!ended || run.end == RunEnd::Unfinished || !ValidFigures(run)) {
        written = std::snprintf(out, static_cast<size_t>(size), "%04d%02d%02d-%02d%02d%02d%s", d.year, d.month, d.day,
                                d.hour, d.minute, d.second, kJournalSuffix);
    } else {
        // The time is minutes and seconds without a colon: 754 seconds give "t1234". ParseRunFile
        // expects these fields in this order.
        written = std::snprintf(out, static_cast<size_t>(size), "%04d%02d%02d-%02d%02d%02d_%s_t%02d%02d_hp%d_s%d_r%d%s",
                                d.year, d.month, d.day, d.hour, d.minute, d.second, RunEndName(run.end),
                                run.seconds / kSecondsPerMinute, run.seconds % kSecondsPerMinute, run.hitPoints,
                                run.shields, run.row, kJournalSuffix);
    }
    // snprintf returns the length it needed, so a result of size or more means the name was cut.
    return written > 0 && written < size ? 0 : -1;
}

// The field at *text up to the next '_' (or the end): its length, and *text moved past the '_'.
static int NextNamePart(const char** text, const char* end, const char** part) {
    *part = *text;
    // At the end of the name the part is empty and *text stays there, so a missing field reaches
    // its reader with length 0 and is refused.
    const char* p = *text;
    while (p < end && *p != '_') ++p;
    const int length = static_cast<int>(p - *part);
    *text = p < end ? p + 1 : p;
    return length;
}

// A field "<prefix><number>": the number within min..max, or -1.
static int ReadTagged(const char* part, int length, const char* prefix, int min, int max) {
    const int prefixLength = static_cast<int>(std::strlen(prefix));
    // A prefix with nothing after it is refused too, so "hp" alone is no number.
    if (length <= prefixLength || std::strncmp(part, prefix, prefixLength) != 0) return -1;
    return ReadNumber(part + prefixLength, length - prefixLength, min, max);
}

// Works on a local entry and copies it out at the end, so *run is untouched when the name is
// refused.
bool ParseRunFile(const char* name, RunEntry* run) {
    const int length = static_cast<int>(std::strlen(name));
    const int suffix = static_cast<int>(sizeof kJournalSuffix) - 1;
    // The lower limit makes the stamp readable without running past the name; the upper one lets
    // the name and its null fit the entry's file field.
    if (length < kStampBytes + suffix || length >= kRunFileBytes ||
        std::strcmp(name + length - suffix, kJournalSuffix) != 0) {
        return false;
    }
    RunEntry parsed = {};
    parsed.when = ReadStamp(name);
    if (parsed.when < 0) return false;
    // The name holds neither version nor language. The "?" is accepted by ValidVersion and
    // ValidLanguage, so such an entry can still go through the index.
    std::snprintf(parsed.version, sizeof parsed.version, "?");
    std::snprintf(parsed.language, sizeof parsed.language, "?");
    std::memcpy(parsed.file, name, static_cast<size_t>(length) + 1);
    const char* text = name + kStampBytes;
    const char* end = name + length - suffix;
    // Nothing between stamp and suffix: the journal never got its end name.
    if (text == end) {
        parsed.end = RunEnd::Unfinished;
        Unknown(&parsed);
        *run = parsed;
        return true;
    }
    if (*text++ != '_') return false;
    const char* part;
    int partLength = NextNamePart(&text, end, &part);
    const int ending = FindRunEnd(part, partLength);
    // An unfinished run is told by its bare stamp, so the word itself is refused in a name.
    if (ending < 0 || static_cast<RunEnd>(ending) == RunEnd::Unfinished) return false;
    parsed.end = static_cast<RunEnd>(ending);
    partLength = NextNamePart(&text, end, &part);
    if (partLength != 5 || part[0] != 't') return false;
    const int minutes = ReadDigits(part + 1, 2, 0, kClockLimitMinutes);
    const int seconds = ReadDigits(part + 3, 2, 0, kSecondsPerMinute - 1);
    if (minutes < 0 || seconds < 0) return false;
    parsed.seconds = minutes * kSecondsPerMinute + seconds;
    partLength = NextNamePart(&text, end, &part);
    // A failed read leaves -1 in this and the next two figures; ValidFigures below refuses it, as
    // a run with an end needs them all.
    parsed.hitPoints = ReadTagged(part, partLength, "hp", 0, kMaxHitPoints);
    partLength = NextNamePart(&text, end, &part);
    parsed.shields = ReadTagged(part, partLength, "s", 0, kMaxStars);
    partLength = NextNamePart(&text, end, &part);
    parsed.row = ReadTagged(part, partLength, "r", 0, kMaxRow);
    // Text left over means a field too many. A closing '_' is tested on its own, because
    // NextNamePart steps over it and then stands at the end as if all were well.
    if (text != end || end[-1] == '_' || !ValidFigures(parsed)) return false;
    *run = parsed;
    return true;
}

// --- The index ---

// A figure as the index and the table write it: the number, or "-" when unknown.
static void FigureText(int value, char* out, int size) {
    if (value == kUnknown) {
        std::snprintf(out, static_cast<size_t>(size), "-");
    } else {
        std::snprintf(out, static_cast<size_t>(size), "%d", value);
    }
}

// Minutes are not carried into hours: 65 seconds give "01:05" and 3600 give "60:00".
static void TimeText(int seconds, char* out, int size) {
    if (seconds == kUnknown) {
        std::snprintf(out, static_cast<size_t>(size), "-");
    } else {
        std::snprintf(out, static_cast<size_t>(size), "%02d:%02d", seconds / kSecondsPerMinute, seconds % kSecondsPerMinute);
    }
}

static bool ValidVersion(const char* text, int length) {
    if (length < 1 || length >= kRunVersionBytes) return false;
    for (int i = 0; i < length; ++i) {
        // Printable ASCII shuts out tab and newline, which would break the index into wrong fields
        // or lines.
        if (text[i] < 0x20 || text[i] > 0x7e) return false;
    }
    return true;
}

static bool ValidLanguage(const char* text, int length) {
    if (length == 1) return text[0] == '?';
    return length == 2 && text[0] >= 'a' && text[0] <= 'z' && text[1] >= 'a' && text[1] <= 'z';
}

// Returns the length of the text, or -1 when it does not fit; a cut index is never reported as
// written.
int FormatRunIndex(const RunEntry* runs, int count, char* out, int size) {
    int length = std::snprintf(out, static_cast<size_t>(size), "%s", kIndexHeader);
    // A line that did not fit takes length to size or beyond, which ends the loop before size -
    // length could go negative.
    for (int i = 0; i < count && length >= 0 && length < size; ++i) {
        const RunEntry& r = runs[i];
        const RunDate d = DateOfSeconds(r.when);
        char time[16], hp[16], shields[16], row[16];
        TimeText(r.seconds, time, sizeof time);
        FigureText(r.hitPoints, hp, sizeof hp);
        FigureText(r.shields, shields, sizeof shields);
        FigureText(r.row, row, sizeof row);
        const int line = std::snprintf(out + length, static_cast<size_t>(size - length),
                                       "%04d-%02d-%02dT%02d:%02d:%02dZ\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", d.year, d.month,
                                       d.day, d.hour, d.minute, d.second, RunEndName(r.end), time, hp, shields, row,
                                       r.version, r.language, r.file);
        length = line < 0 ? -1 : length + line;
    }
    // Must come before the end line: after a cut, length counts characters that are not in the
    // buffer, and the hash would read past it.
    if (length < 0 || length >= size) return -1;
    // The hash covers the header and all run lines but not the end line. ParseRunIndex builds the
    // same text to compare, so both formats must stay alike.
    const int tail = std::snprintf(out + length, static_cast<size_t>(size - length), "end\t%d\t%08x\n", count,
                                   Fnv1a32(out, static_cast<std::size_t>(length)));
    return tail > 0 && length + tail < size ? length + tail : -1;
}

// Reads one run's line (without its newline) into *run; false when any field is amiss.
static bool ParseIndexLine(const char* line, int length, RunEntry* run) {
    const char* field[kIndexFields];
    int fieldLength[kIndexFields];
    int n = 0;
    const char* start = line;
    // Runs one step past the last character so that the last field, which no tab follows, is
    // closed as well.
    for (int i = 0; i <= length; ++i) {
        if (i == length || line[i] == '\t') {
            if (n == kIndexFields) return false;
            field[n] = start;
            fieldLength[n++] = static_cast<int>(line + i - start);
            start = line + i + 1;
        }
    }
    if (n != kIndexFields) return false;
    RunEntry parsed = {};
    parsed.when = ReadWhen(field[0], fieldLength[0]);
    const int ending = FindRunEnd(field[1], fieldLength[1]);
    if (parsed.when < 0 || ending < 0) return false;
    parsed.end = static_cast<RunEnd>(ending);
    const bool dash = fieldLength[2] == 1 && field[2][0] == '-';
    if (dash) {
        parsed.seconds = kUnknown;
    } else {
        if (fieldLength[2] != 5 || field[2][2] != ':') return false;
        const int minutes = ReadDigits(field[2], 2, 0, kClockLimitMinutes);
        const int seconds = ReadDigits(field[2] + 3, 2, 0, kSecondsPerMinute - 1);
        if (minutes < 0 || seconds < 0) return false;
        parsed.seconds = minutes * kSecondsPerMinute + seconds;
    }
    int* figures[3] = {&parsed.hitPoints, &parsed.shields, &parsed.row};
    for (int f = 0; f < 3; ++f) {
        const char* text = field[3 + f];
        const int size = fieldLength[3 + f];
        *figures[f] = size == 1 && text[0] == '-' ? static_cast<int>(kUnknown) : ReadNumber(text, size, 0, kMaxRow);
        // The text tells a dash from a failed read, because the value alone may not.
        if (*figures[f] == -1 && !(size == 1 && text[0] == '-')) return false;
    }
    // Dashes pass only in the line of an unfinished run, and only when all four figures are
    // dashes; ValidFigures sees to both.
    if (!ValidFigures(parsed) || !ValidVersion(field[6], fieldLength[6]) || !ValidLanguage(field[7], fieldLength[7])) {
        return false;
    }
    std::memcpy(parsed.version, field[6], static_cast<size_t>(fieldLength[6]));
    std::memcpy(parsed.language, field[7], static_cast<size_t>(fieldLength[7]));
    // Leaves room for the null that the copy below adds.
    if (fieldLength[8] >= kRunFileBytes) return false;
    char file[kRunFileBytes];
    std::memcpy(file, field[8], static_cast<size_t>(fieldLength[8]));
    file[fieldLength[8]] = '\0';
    RunEntry named;
    // Only the form of the name is tested; the figures read from it are dropped in favour of the
    // line's own.
    if (!ParseRunFile(file, &named)) return false;
    std::memcpy(parsed.file, file, sizeof file);
    *run = parsed;
    return true;
}

// Accepts the whole index or nothing. After -1, the entries already written to runs must not be
// used. An index of no runs, header and end line alone, gives 0.
int ParseRunIndex(const char* text, int length, RunEntry* runs, int max) {
    const int headerLength = static_cast<int>(sizeof kIndexHeader) - 1;
    if (length < headerLength || std::memcmp(text, kIndexHeader, static_cast<size_t>(headerLength)) != 0) return -1;
    int count = 0;
    int pos = headerLength;
    while (pos < length) {
        const char* newline = static_cast<const char*>(std::memchr(text + pos, '\n', static_cast<size_t>(length - pos)));
        if (newline == nullptr) return -1;  // torn: the last line is cut
        const int lineLength = static_cast<int>(newline - (text + pos));
        if (lineLength > 4 && std::memcmp(text + pos, "end\t", 4) == 0) {
            // The end line: the count and the hash of everything before it, then nothing.
            char tail[64];
            // Longer than any end line the writer makes, and the copy must fit tail with its null.
            if (lineLength >= static_cast<int>(sizeof tail)) return -1;
            char expected[64];
            std::snprintf(expected, sizeof expected, "end\t%d\t%08x", count, Fnv1a32(text, static_cast<std::size_t>(pos)));
            std::memcpy(tail, text + pos, static_cast<size_t>(lineLength));
            tail[lineLength] = '\0';
            // The end line must also be the last one: even a single byte after its newline refuses
            // the index.
            return std::strcmp(tail, expected) == 0 && pos + lineLength + 1 == length ? count : -1;
        }
        // The room is tested before the line is parsed, so a run beyond max fails the index and
        // writes nothing past the array.
        if (count == max || !ParseIndexLine(text + pos, lineLength, &runs[count])) return -1;
        ++count;
        pos += lineLength + 1;
    }
    return -1;  // torn: no end line
}

// --- The folder's runs ---

// Orders by the session's start, then by name.
static bool Earlier(const RunEntry& a, const RunEntry& b) {
    // The name settles equal starts, which keeps the order the same however the folder lists its
    // files.
    if (a.when != b.when) return a.when < b.when;
    return std::strcmp(a.file, b.file) < 0;
}

// The folder decides which runs exist; the index only adds what the names do not tell. A file
// without a journal name is passed over, and *differs tells the caller that index and folder do
// not agree.
int MergeRuns(const RunEntry* indexed, int indexedCount, const RunListing* files, int fileCount, RunEntry* out,
              int max, bool* differs) {
    int count = 0;
    int matched = 0;
    *differs = false;
    for (int f = 0; f < fileCount && count < max; ++f) {
        RunEntry named;
        if (!ParseRunFile(files[f].name, &named)) continue;
        int found = -1;
        for (int i = 0; i < indexedCount && found < 0; ++i) {
            if (std::strcmp(indexed[i].file, files[f].name) == 0) found = i;
        }
        RunEntry& run = out[count++];
        if (found >= 0) {
            run = indexed[found];
            // The index already gave version and language; an entry made from a name alone has "?"
            // for both and is marked with 1 below.
            run.needsHeader = 0;
            ++matched;
        } else {
            run = named;
            run.needsHeader = 1;
            *differs = true;
        }
        // The size is taken from the listing in both cases, and KeepRuns counts its budget with
        // it.
        run.bytes = files[f].bytes;
    }
    // Fewer matches than indexed runs means the index names a journal that was not found among the
    // files.
    if (matched != indexedCount) *differs = true;
    // Few runs: an insertion sort, oldest first.
    for (int i = 1; i < count; ++i) {
        const RunEntry moving = out[i];
        int j = i;
        for (; j > 0 && Earlier(moving, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = moving;
    }
    return count;
}

// True when a is the better run of the same ending: the shorter TIME, the higher HP, the earlier.
static bool BetterOfEnding(const RunEntry& a, const RunEntry& b) {
    // Time decides before hit points: a run of 10:00 beats one of 12:00 whatever HP either has
    // left.
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    if (a.hitPoints != b.hitPoints) return a.hitPoints > b.hitPoints;
    return Earlier(a, b);
}

// Returns an index into runs, or -1 when no run has this ending.
int BestOfEnding(const RunEntry* runs, int count, RunEnd ending) {
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (runs[i].end == ending && (best < 0 || BetterOfEnding(runs[i], runs[best]))) best = i;
    }
    return best;
}

int BestRun(const RunEntry* runs, int count) {
    // The worth of the ending outweighs all figures: the slowest good ending comes before the
    // fastest normal one.
    for (RunEnd ending : kEndingsBestFirst) {
        const int best = BestOfEnding(runs, count, ending);
        if (best >= 0) return best;
    }
    int best = -1;
    for (int i = 0; i < count; ++i) {
        const RunEntry& r = runs[i];
        // Its figures are unknown, so there is nothing to compare.
        if (r.end == RunEnd::Unfinished) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const RunEntry& b = runs[best];
        // Without an ending the furthest row counts first; time and HP decide only between runs
        // that reached the same row.
        if (r.row != b.row ? r.row > b.row : BetterOfEnding(r, b)) best = i;
    }
    return best;
}

void KeepRuns(const RunEntry* runs, int count, std::int64_t budget, Flag* keep) {
    // Room for the newest run, one for each ending and the last runs. A run may claim more than
    // one place.
    int claims[1 + kEndingCount + kKeptLastRuns];
    int claimCount = 0;
    if (count > 0) claims[claimCount++] = count - 1;
    for (RunEnd ending : kEndingsBestFirst) {
        const int best = BestOfEnding(runs, count, ending);
        if (best >= 0) claims[claimCount++] = best;
    }
    // Starts at the newest again; the repeated claim costs nothing, as the loop below skips runs
    // already kept.
    for (int i = count - 1; i >= 0 && i >= count - kKeptLastRuns; --i) claims[claimCount++] = i;
    for (int i = 0; i < count; ++i) keep[i] = 0;
    std::int64_t used = 0;
    for (int c = 0; c < claimCount; ++c) {
        const int i = claims[c];
        // A run too large for what is left is skipped, and later claims are still tried. With a
        // budget of 100 and claims of 60, 50 and 30, the first and third are kept, 90 in all.
        if (keep[i] != 0 || used + runs[i].bytes > budget) continue;
        keep[i] = 1;
        used += runs[i].bytes;
    }
}

// --- Names of runs ---

static const char kLastName[] = "last";
static const char kBestName[] = "best";
static const char kBestPrefix[] = "best-";

// The ending a "best-END" name picks, or -1 for any other text.
static int EndingOfBestName(const char* name) {
    const int prefix = static_cast<int>(sizeof kBestPrefix) - 1;
    if (std::strncmp(name, kBestPrefix, prefix) != 0) return -1;
    const int ending = FindRunEnd(name + prefix, static_cast<int>(std::strlen(name + prefix)));
    // FindRunEnd knows the other ends as well, so "best-quit" is turned away here while
    // "best-good" passes.
    return ending >= 0 && IsEnding(static_cast<RunEnd>(ending)) ? ending : -1;
}

bool IsRunName(const char* name) {
    return std::strcmp(name, kLastName) == 0 || std::strcmp(name, kBestName) == 0 || EndingOfBestName(name) >= 0;
}

int FindRunByName(const char* name, const RunEntry* runs, int count) {
    // With no runs this is -1, the same answer as for a name that finds nothing.
    if (std::strcmp(name, kLastName) == 0) return count - 1;
    if (std::strcmp(name, kBestName) == 0) return BestRun(runs, count);
    const int ending = EndingOfBestName(name);
    return ending >= 0 ? BestOfEnding(runs, count, static_cast<RunEnd>(ending)) : -1;
}

// Lists the names by which FindRunByName would pick run i, using the same choices. A single run
// with the good ending gives "last,best,best-good".
void NamesOfRun(const RunEntry* runs, int count, int i, char* out, int size) {
    int length = 0;
    out[0] = '\0';
    auto add = [&](const char* a, const char* b) {
        // The length grows only when the whole name fitted, so the next name starts after the last
        // complete one.
        const int n = std::snprintf(out + length, static_cast<size_t>(size - length), "%s%s%s", length > 0 ? "," : "", a, b);
        if (n > 0 && length + n < size) length += n;
    };
    if (i == count - 1) add(kLastName, "");
    if (i == BestRun(runs, count)) add(kBestName, "");
    for (RunEnd ending : kEndingsBestFirst) {
        if (BestOfEnding(runs, count, ending) == i) add(kBestPrefix, RunEndName(ending));
    }
    if (length == 0) std::snprintf(out, static_cast<size_t>(size), "-");
}

void FormatRunSummary(const RunEntry& run, char* out, int size) {
    char time[16], hp[16], shields[16], row[16];
    TimeText(run.seconds, time, sizeof time);
    FigureText(run.hitPoints, hp, sizeof hp);
    FigureText(run.shields, shields, sizeof shields);
    FigureText(run.row, row, sizeof row);
    std::snprintf(out, static_cast<size_t>(size), "%s  TIME %s  HP %s  shields %s  row %s", RunEndName(run.end), time,
                  hp, shields, row);
}

// Shared by the heading and the run lines, so the columns stay aligned; both callers must pass ten
// strings in this order.
static const char kTableColumns[] = "%-19s  %-10s  %5s  %3s  %7s  %4s  %-8s  %-4s  %-24s  %s";

void FormatRunsHeading(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), kTableColumns, "when", "end", "TIME", "HP", "shields", "row", "version",
                  "lang", "names", "journal");
}

void FormatRunLine(const RunEntry& run, const char* date, const char* names, const char* path, char* out, int size) {
    char time[16], hp[16], shields[16], row[16];
    TimeText(run.seconds, time, sizeof time);
    FigureText(run.hitPoints, hp, sizeof hp);
    FigureText(run.shields, shields, sizeof shields);
    FigureText(run.row, row, sizeof row);
    std::snprintf(out, static_cast<size_t>(size), kTableColumns, date, RunEndName(run.end), time, hp, shields, row,
                  run.version, run.language, names, path);
}

// Reads the global game as it stands, so it must be called after the run has ended and before
// anything resets its state.
void PrintCheckedRun() {
    RunEntry run = {};
    DescribeRun(game, &run);
    char line[kRunLineBytes];
    FormatRunSummary(run, line, sizeof line);
    std::printf("run: %s\n", line);
}
