// clear_record.cpp -- writes the clear record file at the exit
#include <cstdio>
#include <cstring>

#include "app/game_state.h"
#include "app/texts.h"
#include "scenes/scenes.h"

enum {
    kLineSize = 256,  // one formatted line of the record
    kNameSize = 256,  // the staging file's name
};

// Ending word of the first line, by shields left.
static const char* const kEndingWords[4] = {"BAD", "NORMAL", "GOOD", "BEST"};

// Writes one line and its CR LF; false when the file did not take every byte.
static bool PutLine(std::FILE* file, const char* line) {
    const std::size_t length = std::strlen(line);
    return std::fwrite(line, 1, length, file) == length && std::fwrite("\r\n", 1, 2, file) == 2;
}

// Writes the six lines of the record; false at the first short write.
static bool PutRecord(std::FILE* file) {
    const int ending = game.stars >= 0 && game.stars <= 3 ? game.stars : 0;
    char line[kLineSize];
    std::snprintf(line, sizeof line, "%s -- %s END --", kTextClearTitle, kEndingWords[ending]);
    if (!PutLine(file, line)) return false;
    std::snprintf(line, sizeof line, kTextClearShields, game.stars);
    if (!PutLine(file, line)) return false;
    std::snprintf(line, sizeof line, kTextClearTime, game.clockMinutes, game.clockSeconds);
    if (!PutLine(file, line)) return false;
    std::snprintf(line, sizeof line, kTextClearHp, game.hitPoints);
    if (!PutLine(file, line)) return false;
    return PutLine(file, "") && PutLine(file, "THANK YOU FOR YOUR PLAYING!!");
}

// The one message of the game, in Shift-JIS on standard output; returns -1.
static int ReportFailure() {
    std::fputs(kTextFileOpenError, stdout);
    std::fflush(stdout);
    return -1;
}

int WriteClearRecord() {
    char stagingName[kNameSize];
    std::snprintf(stagingName, sizeof stagingName, "%s.tmp", kClearRecordFileName);
    std::FILE* file = std::fopen(stagingName, "wb");
    if (file == nullptr) return ReportFailure();
    bool written = PutRecord(file);
    if (std::fclose(file) != 0) written = false;
    // Renamed over the record only when whole: a failed write or full disk keeps the earlier one.
    if (!written || std::rename(stagingName, kClearRecordFileName) != 0) {
        std::remove(stagingName);
        return ReportFailure();
    }
    return 0;
}
