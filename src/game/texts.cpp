// texts.cpp -- the clear record's fixed texts, the same in every language
//
// The record is read by other programs and kept in players' folders, so its name and bytes never
// follow the language. Its lines are written here as their Shift-JIS bytes (octal escapes, which
// never swallow the characters after them); the texts the player reads are in po/.
#include "game/texts.h"

const char kClearRecordFileName[] = u8"クリアデータ.txt";
const char kTextClearTitle[] = "\203N\203\212\203A\203f\201[\203^";  // クリアデータ
const char kTextClearShields[] = "\201@\202r \201~ %.1d";             // "　Ｓ × %.1d"
const char kTextClearTime[] = "\201@TIME %.2d:%.2d";                  // "　TIME %.2d:%.2d"
const char kTextClearHp[] = "\201@HP %.3d";                           // "　HP %.3d"
