// run_index.cpp -- journal names, the index, and the folder's runs merged from both
#include "runs/run_index.h"

#include <cstdio>
#include <cstring>

#include "platform/journal/fnv1a.h"
#include "runs/run_calendar.h"

// Writes a run as a journal name and as a tab-separated index line, reads both back, and joins the
// two sources into one list. ParseRunFile is the base of the reading side: ParseIndexLine runs it
// on the name in a line, and MergeRuns on each listed file. In the merge the folder decides which
// runs exist, while the index adds what a name doesn't hold, the version and language. The parsers
// of a single run build a local entry and copy it out only once it has passed, so a refused text
// leaves the caller's entry as it was.
enum {
    kStampBytes = 15,  // "YYYYMMDD-HHMMSS"
    kIndexFields = 9,
};

static const char kIndexHeader[] = "haroka runs 1\n";
static const char kJournalSuffix[] = ".hj";

// A run with no end yet, or with figures out of range, gets the bare stamp name, which
// ParseRunFile reads as unfinished. Success is 0, not the length.
int FormatRunFile(const RunEntry& run, bool ended, char* out, int size) {
    const RunDate d = DateOfSeconds(run.when);
    int written;
    if (!ended || run.end == RunEnd::Unfinished || !RunFiguresValid(run)) {
        written = std::snprintf(out, static_cast<size_t>(size), "%04d%02d%02d-%02d%02d%02d%s", d.year, d.month, d.day,
                                d.hour, d.minute, d.second, kJournalSuffix);
    } else {
        written = std::snprintf(out, static_cast<size_t>(size), "%04d%02d%02d-%02d%02d%02d_%s_t%02d%02d_hp%d_s%d_r%d%s",
                                d.year, d.month, d.day, d.hour, d.minute, d.second, RunEndName(run.end),
                                run.seconds / kSecondsPerMinute, run.seconds % kSecondsPerMinute, run.hitPoints,
                                run.shields, run.row, kJournalSuffix);
        // A run below full speed says so last: "_a70".
        if (IsRunAssisted(run) && written > 0 && written < size) {
            // Steps back over the ".hj" just written and puts the speed and the suffix in its
            // place. If the longer name doesn't fit, written reaches size and the final test gives
            // -1.
            const int suffix = static_cast<int>(sizeof kJournalSuffix) - 1;
            written -= suffix;
            written += std::snprintf(out + written, static_cast<size_t>(size - written), "_a%d%s",
                                     static_cast<int>(run.gameSpeed), kJournalSuffix);
        }
    }
    return written > 0 && written < size ? 0 : -1;
}

// The field at *text up to the next '_' (or the end): its length, and *text moved past the '_'.
static int NextNamePart(const char** text, const char* end, const char** part) {
    *part = *text;
    const char* p = *text;
    while (p < end && *p != '_') ++p;
    // An empty part has length 0, which no caller accepts. A trailing '_' leaves *text at end just
    // as a complete name does, so ParseRunFile has to look for it itself.
    const int length = static_cast<int>(p - *part);
    *text = p < end ? p + 1 : p;
    return length;
}

// A field "<prefix><number>": the number within min..max, or -1.
static int ReadTagged(const char* part, int length, const char* prefix, int min, int max) {
    const int prefixLength = static_cast<int>(std::strlen(prefix));
    // At least one character must follow the prefix. ReadRunNumber refuses leading zeros, so
    // "hp85" is read and "hp085" is not.
    if (length <= prefixLength || std::strncmp(part, prefix, prefixLength) != 0) return -1;
    return ReadRunNumber(part + prefixLength, length - prefixLength, min, max);
}

bool ParseRunFile(const char* name, RunEntry* run) {
    const int length = static_cast<int>(std::strlen(name));
    const int suffix = static_cast<int>(sizeof kJournalSuffix) - 1;
    // The lower bound makes the whole stamp readable, and the upper one lets the name and its
    // terminator fit parsed.file.
    if (length < kStampBytes + suffix || length >= kRunFileBytes ||
        std::strcmp(name + length - suffix, kJournalSuffix) != 0) {
        return false;
    }
    RunEntry parsed = {};
    parsed.when = ReadRunStamp(name);
    if (parsed.when < 0) return false;
    std::snprintf(parsed.version, sizeof parsed.version, "?");
    std::snprintf(parsed.language, sizeof parsed.language, "?");
    std::memcpy(parsed.file, name, static_cast<size_t>(length) + 1);
    const char* text = name + kStampBytes;
    const char* end = name + length - suffix;
    if (text == end) {
        parsed.end = RunEnd::Unfinished;
        ClearRunFigures(&parsed);
        *run = parsed;
        return true;
    }
    if (*text++ != '_') return false;
    const char* part;
    int partLength = NextNamePart(&text, end, &part);
    const int ending = FindRunEnd(part, partLength);
    // An unfinished run is written only as a bare stamp, so that word inside a name is refused.
    if (ending < 0 || static_cast<RunEnd>(ending) == RunEnd::Unfinished) return false;
    parsed.end = static_cast<RunEnd>(ending);
    partLength = NextNamePart(&text, end, &part);
    if (partLength != 5 || part[0] != 't') return false;
    // Sixty minutes is allowed for a run stopped at 60:00. "t6030" passes here too, but makes 3630
    // seconds, which RunFiguresValid refuses below.
    const int minutes = ReadRunDigits(part + 1, 2, 0, kClockLimitMinutes);
    const int seconds = ReadRunDigits(part + 3, 2, 0, kSecondsPerMinute - 1);
    if (minutes < 0 || seconds < 0) return false;
    parsed.seconds = minutes * kSecondsPerMinute + seconds;
    partLength = NextNamePart(&text, end, &part);
    // A part that doesn't match gives -1, the same value as kUnknown. The figures need no test one
    // by one, because RunFiguresValid refuses an unknown figure in an ended run.
    parsed.hitPoints = ReadTagged(part, partLength, "hp", 0, kMaxHitPoints);
    partLength = NextNamePart(&text, end, &part);
    parsed.shields = ReadTagged(part, partLength, "s", 0, kMaxShields);
    partLength = NextNamePart(&text, end, &part);
    parsed.row = ReadTagged(part, partLength, "r", 0, kMaxRow);
    // The speed part is optional: without it gameSpeed keeps the kFullSpeed it was initialised
    // with. Full speed written out is refused, as the range stops one below it.
    if (text != end) {
        partLength = NextNamePart(&text, end, &part);
        parsed.gameSpeed = ReadTagged(part, partLength, "a", kSlowestSpeed, kFullSpeed - 1);
    }
    // Text left over means too many parts. A name ending in '_' has used up its text, so only the
    // last character gives it away.
    if (text != end || end[-1] == '_' || !RunFiguresValid(parsed)) return false;
    *run = parsed;
    return true;
}

// The length leaves room for the terminator in RunEntry::version, and the range is printable
// ASCII.
static bool ValidVersion(const char* text, int length) {
    if (length < 1 || length >= kRunVersionBytes) return false;
    for (int i = 0; i < length; ++i) {
        if (text[i] < 0x20 || text[i] > 0x7e) return false;
    }
    return true;
}

static bool ValidLanguage(const char* text, int length) {
    if (length == 1) return text[0] == '?';
    return length == 2 && text[0] >= 'a' && text[0] <= 'z' && text[1] >= 'a' && text[1] <= 'z';
}

int FormatRunIndex(const RunEntry* runs, int count, char* out, int size) {
    int length = std::snprintf(out, static_cast<size_t>(size), "%s", kIndexHeader);
    // snprintf returns the length it wanted, so a cut line brings length to size or beyond; the
    // loop must stop there, before size - length goes negative.
    for (int i = 0; i < count && length >= 0 && length < size; ++i) {
        const RunEntry& r = runs[i];
        const RunDate d = DateOfSeconds(r.when);
        char time[16], hp[16], shields[16], row[16];
        FormatRunTime(r.seconds, time, sizeof time);
        FormatRunFigure(r.hitPoints, hp, sizeof hp);
        FormatRunFigure(r.shields, shields, sizeof shields);
        FormatRunFigure(r.row, row, sizeof row);
        const int line = std::snprintf(out + length, static_cast<size_t>(size - length),
                                       "%04d-%02d-%02dT%02d:%02d:%02dZ\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", d.year,
                                       d.month, d.day, d.hour, d.minute, d.second, RunEndName(r.end), time, hp, shields,
                                       row, r.version, r.language, r.file);
        length = line < 0 ? -1 : length + line;
    }
    if (length < 0 || length >= size) return -1;
    const int tail = std::snprintf(out + length, static_cast<size_t>(size - length), "end\t%d\t%08x\n", count,
                                   Fnv1a32(out, static_cast<std::size_t>(length)));
    // Strictly below size, because snprintf also needs a byte for the terminator, which the
    // returned length leaves out.
    return tail > 0 && length + tail < size ? length + tail : -1;
}

// Reads one run's line (without its newline) into *run; false when any field is amiss.
static bool ParseIndexLine(const char* line, int length, RunEntry* run) {
    const char* field[kIndexFields];
    int fieldLength[kIndexFields];
    int n = 0;
    const char* start = line;
    // i runs up to length itself so that the end of the line closes the last field; testing that
    // first keeps line[length] from being read.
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
    parsed.when = ReadRunWhen(field[0], fieldLength[0]);
    const int ending = FindRunEnd(field[1], fieldLength[1]);
    if (parsed.when < 0 || ending < 0) return false;
    parsed.end = static_cast<RunEnd>(ending);
    const bool dash = fieldLength[2] == 1 && field[2][0] == '-';
    if (dash) {
        parsed.seconds = kUnknown;
    } else {
        if (fieldLength[2] != 5 || field[2][2] != ':') return false;
        const int minutes = ReadRunDigits(field[2], 2, 0, kClockLimitMinutes);
        const int seconds = ReadRunDigits(field[2] + 3, 2, 0, kSecondsPerMinute - 1);
        if (minutes < 0 || seconds < 0) return false;
        parsed.seconds = minutes * kSecondsPerMinute + seconds;
    }
    int* figures[3] = {&parsed.hitPoints, &parsed.shields, &parsed.row};
    for (int f = 0; f < 3; ++f) {
        const char* text = field[3 + f];
        const int size = fieldLength[3 + f];
        *figures[f] = size == 1 && text[0] == '-' ? static_cast<int>(kUnknown) : ReadRunNumber(text, size, 0, kMaxRow);
        // -1 means both unknown and unreadable, so the text is looked at again: "-" is accepted,
        // while "007" is refused.
        if (*figures[f] == -1 && !(size == 1 && text[0] == '-')) return false;
    }
    // The loop above bounds all three figures by kMaxRow; the tighter limits for hit points and
    // shields, and the match between dashes and an unfinished end, are tested here.
    if (!RunFiguresValid(parsed) || !ValidVersion(field[6], fieldLength[6]) ||
        !ValidLanguage(field[7], fieldLength[7])) {
        return false;
    }
    // parsed starts zeroed and both lengths were just checked to be below their arrays' sizes, so
    // the copies end up terminated.
    std::memcpy(parsed.version, field[6], static_cast<size_t>(fieldLength[6]));
    std::memcpy(parsed.language, field[7], static_cast<size_t>(fieldLength[7]));
    if (fieldLength[8] >= kRunFileBytes) return false;
    char file[kRunFileBytes];
    std::memcpy(file, field[8], static_cast<size_t>(fieldLength[8]));
    file[fieldLength[8]] = '\0';
    RunEntry named;
    if (!ParseRunFile(file, &named)) return false;
    parsed.gameSpeed = named.gameSpeed;  // the journal's name says a run played below full speed
    std::memcpy(parsed.file, file, sizeof file);
    *run = parsed;
    return true;
}

// On -1 the entries already filled in runs are not to be used: the damage may show only at the end
// line. An index of no runs is valid and gives 0.
int ParseRunIndex(const char* text, int length, RunEntry* runs, int max) {
    const int headerLength = static_cast<int>(sizeof kIndexHeader) - 1;
    if (length < headerLength || std::memcmp(text, kIndexHeader, static_cast<size_t>(headerLength)) != 0) return -1;
    int count = 0;
    int pos = headerLength;
    while (pos < length) {
        const char* newline =
            static_cast<const char*>(std::memchr(text + pos, '\n', static_cast<size_t>(length - pos)));
        if (newline == nullptr) return -1;  // torn: the last line is cut
        const int lineLength = static_cast<int>(newline - (text + pos));
        // A run's line starts with the digits of its year, so it can't be taken for the end line.
        if (lineLength > 4 && std::memcmp(text + pos, "end\t", 4) == 0) {
            // The end line: the count and the hash of everything before it, then nothing.
            char tail[64];
            if (lineLength >= static_cast<int>(sizeof tail)) return -1;
            char expected[64];
            // Builds the end line as FormatRunIndex would write it and compares the text, which
            // checks the count, the hash and their spelling at once.
            std::snprintf(expected, sizeof expected, "end\t%d\t%08x", count,
                          Fnv1a32(text, static_cast<std::size_t>(pos)));
            std::memcpy(tail, text + pos, static_cast<size_t>(lineLength));
            tail[lineLength] = '\0';
            return std::strcmp(tail, expected) == 0 && pos + lineLength + 1 == length ? count : -1;
        }
        // More than max runs refuses the whole index instead of returning part of it. The end line
        // is tested before this, so exactly max runs still pass.
        if (count == max || !ParseIndexLine(text + pos, lineLength, &runs[count])) return -1;
        ++count;
        pos += lineLength + 1;
    }
    return -1;  // torn: no end line
}

int MergeRuns(const RunEntry* indexed, int indexedCount, const RunListing* files, int fileCount, RunEntry* out, int max,
              bool* differs) {
    int count = 0;
    int matched = 0;
    *differs = false;
    for (int f = 0; f < fileCount && count < max; ++f) {
        RunEntry named;
        // Files whose names are no run's, such as the index itself, are passed over and don't
        // count as a difference.
        if (!ParseRunFile(files[f].name, &named)) continue;
        int found = -1;
        for (int i = 0; i < indexedCount && found < 0; ++i) {
            if (std::strcmp(indexed[i].file, files[f].name) == 0) found = i;
        }
        RunEntry& run = out[count++];
        if (found >= 0) {
            run = indexed[found];
            run.needsHeader = 0;
            ++matched;
        } else {
            run = named;
            run.needsHeader = 1;
            *differs = true;
        }
        run.bytes = files[f].bytes;
    }
    // An index line whose journal is gone is never matched: with three lines and two of their
    // journals listed, matched is 2 and the index differs.
    if (matched != indexedCount) *differs = true;
    // Few runs: an insertion sort, oldest first.
    for (int i = 1; i < count; ++i) {
        const RunEntry moving = out[i];
        int j = i;
        // Shifts later runs up one place until the moving one fits; a nearly sorted list takes few
        // steps.
        for (; j > 0 && EarlierRun(moving, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = moving;
    }
    return count;
}
