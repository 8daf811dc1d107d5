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
