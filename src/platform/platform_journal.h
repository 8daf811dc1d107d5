// platform_journal.h -- the run's journal, as the program's top opens and closes it
//
// Not part of the game's operations: the journal sits under them, recording every answer the
// game gets or replacing it with the recorded one (journal/journal_session.h).
#pragma once

#include <cstdint>

// What the journal does in this run (--record, --replay, --check, or nothing).
enum JournalMode {
    kJournalOff = 0,     // plain play
    kJournalRecord = 1,  // --record FILE: play and write the journal
    kJournalReplay = 2,  // --replay FILE: show a journal in the window
    kJournalCheck = 3,   // --check FILE: replay without window, sound device or waits, compare every frame
};

// Opens the run's journal at `path` for `mode` (a JournalMode). A journal to read is read
// through at once. A recorded journal keeps `language`, the two-letter code of the language the
// run is played in. 0, or -1 with a one-line reason naming the file in `error` (status 2).
int SysJournalOpen(int mode, const char* path, const char* gameVersion, const char* language, char* error,
                   int errorSize);

// Records the run's journal (as kJournalRecord above) into a new file at `path`, created here and
// written through as created, never through a link swapped in under its name. 0; -1 with errno
// EEXIST when the name is taken (a file or a link), or another errno, with its line in `error`.
int SysJournalRecordNew(const char* path, const char* gameVersion, const char* language, char* error, int errorSize);

// The two-letter code of the language of the run: the recorded one when a journal is replayed
// or checked ("ja" for journals made before the language was recorded), else the one given to
// SysJournalOpen.
const char* SysJournalLanguage();

// 1 when the journal replayed or checked was made before the help lines named the keys in use
// (format version 1): they are drawn as they were then; else 0.
int SysJournalHintsAsOfOld();

// The settings the run is played with, as the settings file's text: a recorded journal keeps
// them (set before SysInit). Settings of no length (text "") are the player's first start, with
// no settings file yet, which the journal keeps too.
void SysJournalSetSettings(const char* text, int length);

// 1 when the run began as the player's first start (the key list held up until a key or a few
// seconds): the recorded journal's when one is replayed or checked, else as set above. 0 for
// every other run, and for journals made before first starts were recorded.
int SysJournalFirstStart();

// The settings of the run: the recorded ones when a journal is replayed or checked (empty for
// journals made before settings were recorded: the defaults), else those given above.
const char* SysJournalSettings(int* length);

// A journal recorded after this call stops growing at `bytes` (0: no bound): its last whole
// frame before the bound is kept, the game plays on unrecorded, and SysJournalClose reports it
// as a journal that could not be written.
void SysJournalLimit(std::int64_t bytes);

// After the game: the journal's verdict, with its line in `message` (empty when there is
// nothing to say): 0 all well ("ok: N frames" after a check); 1 a frame's picture or sounds
// differ from the journal's; 2 the journal could not be written, stops before the game's end,
// or the game took another road than the recorded one.
int SysJournalClose(char* message, int messageSize);
