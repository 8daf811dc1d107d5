// clear_record.cpp -- formats the clear record at the exit and hands it to the platform to write
//
// The record leaves the game as Shift-JIS bytes whatever the language; this is the one place
// where the game's UTF-8 texts become another encoding.
#include <cstdint>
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

// The Shift-JIS bytes of one character: ASCII, the kana, the full-width letters and digits and
// the few signs of the record and of the Japanese message; 0 bytes for any other character.
static int ShiftJisOf(std::uint32_t c, unsigned char* out) {
    struct Sign {
        std::uint32_t code;
        unsigned char trail;  // after the lead byte 0x81
    };
    static const Sign kSigns[] = {{0x3000, 0x40}, {0x3001, 0x41}, {0x3002, 0x42}, {0x30FB, 0x45},
                                  {0x30FC, 0x5B}, {0xFF01, 0x49}, {0xFF1F, 0x48}, {0x00D7, 0x7E}};
    if (c >= 0x20 && c < 0x7F) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    for (const Sign& sign : kSigns) {
        if (sign.code == c) {
            out[0] = 0x81;
            out[1] = sign.trail;
            return 2;
        }
    }
    std::uint32_t lead = 0, trail = 0;
    if (c >= 0x3041 && c <= 0x3093) {  // hiragana, in one run from 0x829F
        lead = 0x82, trail = 0x9F + (c - 0x3041);
    } else if (c >= 0x30A1 && c <= 0x30F6) {  // katakana from 0x8340, stepping over 0x7F
        lead = 0x83, trail = 0x40 + (c - 0x30A1);
        if (trail >= 0x7F) ++trail;
    } else if (c >= 0xFF10 && c <= 0xFF19) {  // full-width digits, letters
        lead = 0x82, trail = 0x4F + (c - 0xFF10);
    } else if (c >= 0xFF21 && c <= 0xFF3A) {
        lead = 0x82, trail = 0x60 + (c - 0xFF21);
    } else if (c >= 0xFF41 && c <= 0xFF5A) {
        lead = 0x82, trail = 0x81 + (c - 0xFF41);
    } else {
        return 0;
    }
    out[0] = static_cast<unsigned char>(lead);
    out[1] = static_cast<unsigned char>(trail);
    return 2;
}

// UTF-8 `text` as Shift-JIS bytes in out[0..size), terminated; false, out unfinished, when a
// character has no Shift-JIS form here or the bytes do not fit.
static bool ToShiftJis(const char* text, char* out, std::size_t size) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t used = 0;
    while (*p != 0) {
        // The game's own texts are well-formed UTF-8: the lead byte says how many follow.
        const int more = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
        std::uint32_t c = more == 0 ? *p : *p & (0x3Fu >> more);
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0u) != 0x80) return false;
            c = c << 6 | (p[i] & 0x3Fu);
        }
        p += more + 1;
        unsigned char bytes[2];
        const int n = c == '\n' ? 1 : ShiftJisOf(c, bytes);
        if (c == '\n') bytes[0] = '\n';
        if (n == 0 || used + static_cast<std::size_t>(n) >= size) return false;
        for (int i = 0; i < n; ++i) out[used++] = static_cast<char>(bytes[i]);
    }
    out[used] = '\0';
    return true;
}

// Ending word of the first line, by shields left.
static const char* const kEndingWords[4] = {"BAD", "NORMAL", "GOOD", "BEST"};

// Appends one line of UTF-8 (at most kLineSize - 1 bytes in Shift-JIS) and its CR LF to
// record[0..*length); a character without a Shift-JIS form ends the line there.
static void PutLine(char* record, int* length, const char* utf8) {
    char line[kLineSize];
    if (!ToShiftJis(utf8, line, sizeof line)) line[0] = '\0';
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
    // The one message of the game, on standard output: in Shift-JIS as the record when it can
    // be written so (Japanese, English), else in the UTF-8 of its catalogue.
    char message[kLineSize];
    std::fputs(ToShiftJis(Texts().fileOpenError, message, sizeof message) ? message : Texts().fileOpenError, stdout);
    std::fflush(stdout);
    return -1;
}
