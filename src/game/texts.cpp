// texts.cpp -- the clear record's fixed texts, the same in every language
//
// The record is read by other programs and kept in players' folders, so its name and bytes never
// follow the language. Its lines are UTF-8 here, as every text of the game, and become
// Shift-JIS where the record is written; the texts the player reads are in po/.
#include "game/texts.h"

const char kClearRecordFileName[] = u8"クリアデータ.txt";
const char kTextClearTitle[] = u8"クリアデータ";
const char kTextClearShields[] = u8"　Ｓ × %.1d";
const char kTextClearTime[] = u8"　TIME %.2d:%.2d";
const char kTextClearHp[] = u8"　HP %.3d";
