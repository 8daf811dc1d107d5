// scenes.h -- the scene updates and the clear record writer
#pragma once

// Scene updates: each returns 0 to go on, -1 to end the program.
int UpdatePrologue();  // title picture, prologue ticker, Z fades into the run
int UpdateStage();     // Ready, Playing and GameOver: the run itself
int UpdateEscape();    // the way out: clear record, escape ticker, ending choice
int UpdateEnding();    // bad, normal or good ending ticker
int UpdateCredits();   // best ending picture with the run's results

// Resets the run state, generates the cave and sets up the row window and blasts.
void StartRun();

// Writes "クリアデータ.txt" in the working directory; 0 on success, -1 on failure.
int WriteClearRecord();
