// clear_record.cpp -- formats the clear record at the exit and hands it to the platform to write
#include <cstdio>
#include <cstring>

#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

enum {
    kLineSize = 256,                    // one formatted line of the record
    kRecordSize = 6 * (kLineSize + 1),  // the whole record: six lines and their CR LF
};

// Ending word of the first line, by shields left.
static const char* const kEndingWords[4] = {"BAD", "NORMAL", "GOOD", "BEST"};

// Appends one line (at most kLineSize - 1 bytes) and its CR LF to record[0..*length).
static void PutLine(char* record, int* length, const char* line) {
    const std::size_t size = std::strlen(line);
    char* end = record + *length;
    std::memcpy(end, line, size);
    end[size] = '\r';
    end[size + 1] = '\n';
    *length += static_cast<int>(size) + 2;
}

// Formats the six lines of the record into `record`; returns its length in bytes.
static int FormatRecord(char* record) {
    const int ending = game.run.shields >= 0 && game.run.shields <= 3 ? game.run.shields : 0;
    char line[kLineSize];
    int length = 0;
    std::snprintf(line, sizeof line, "%s -- %s END --", kTextClearTitle, kEndingWords[ending]);
    PutLine(record, &length, line);
    std::snprintf(line, sizeof line, kTextClearShields, game.run.shields);
    PutLine(record, &length, line);
    std::snprintf(line, sizeof line, kTextClearTime, game.run.clockMinutes, game.run.clockSeconds);
    PutLine(record, &length, line);
    std::snprintf(line, sizeof line, kTextClearHp, game.run.hitPoints);
    PutLine(record, &length, line);
    PutLine(record, &length, "");
    PutLine(record, &length, "THANK YOU FOR YOUR PLAYING!!");
    return length;
}

int WriteClearRecord() {
    char record[kRecordSize];
    const int length = FormatRecord(record);
    if (SysReplaceFile(kClearRecordFileName, record, length) == 0) return 0;
    // The one message of the game, in Shift-JIS on standard output.
    std::fputs(Texts().fileOpenError, stdout);
    std::fflush(stdout);
    return -1;
}
