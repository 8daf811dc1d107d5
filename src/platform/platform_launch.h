// platform_launch.h -- what the entry point tells the platform before the game starts
//
// Not part of the game's operations: main() sets these from the command line, then runs the
// game, whose logic never sees them.
#pragma once

// Answers every later SysQuestionBox at once without showing it: 1 Yes, 0 No; -1 (the
// default) shows the box.
void SysPresetAnswer(int answer);

// Makes the game's asset paths ("./img/...") relative to the folder at path instead of the
// working directory; 0 on success, -1 (nothing changed) if it cannot be opened.
int SysSetDataFolder(const char* path);

// The run's journal (--record, --replay, --check): mode 1 records into `path`, 2 replays it in
// the window, 3 checks it (no window, no sound device, no waits). A journal to read is read
// through at once. 0, or -1 with a one-line reason naming the file in `error` (status 2).
int SysJournalOpen(int mode, const char* path, const char* gameVersion, char* error, int errorSize);

// After the game: the journal's verdict, with its line in `message` (empty when there is
// nothing to say): 0 all well ("ok: N frames" after a check); 1 a frame's picture or sounds
// differ from the journal's; 2 the journal could not be written, stops before the game's end,
// or the game took another road than the recorded one.
int SysJournalClose(char* message, int messageSize);
