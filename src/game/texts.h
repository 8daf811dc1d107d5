// texts.h -- every Japanese text of the game, as Shift-JIS bytes
//
// texts.cpp is written in UTF-8 and compiled with a Shift-JIS execution character set, so the
// source stays readable while the program holds the bytes that it draws and writes.
#pragma once

extern const char kTextWindowTitle[];       // the main window's title
extern const char kTextQuestionCaption[];   // full-screen question box caption
extern const char kTextQuestion[];          // full-screen question box text
extern const char* const kTextInstructions[5];  // the five instruction lines, top to bottom
extern const char* const kTextPrologue[3];  // prologue narration, three sentences
extern const char* const kTextEscape[3];    // escape narration, three sentences
extern const char* const kTextEndings[3][3];  // by stars 0..2: bad, normal, good endings
extern const char kTextShields[];           // "× %.1d" shields format (panel and credits)
extern const char kTextClock[];             // "TIME %.2d:%.2d" run clock format (panel and credits)
extern const char kTextClearTitle[];        // "クリアデータ" opening of the clear record
extern const char kTextClearShields[];      // clear record shields line format
extern const char kTextClearTime[];         // clear record time line format
extern const char kTextClearHp[];           // clear record hit points line format
extern const char kTextFileOpenError[];     // message when the clear record cannot be written
extern const char kClearRecordFileName[];   // file name (UTF-8, not converted)
