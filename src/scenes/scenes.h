// scenes.h -- the scene updates and the clear record writer
#pragma once

// Scene updates: each returns 0 to go on, -1 to end the program.
int UpdatePrologue();  // title picture, prologue ticker, Z fades into the run
int UpdateStage();     // Ready, Playing and GameOver: the run itself
int UpdateEscape();    // the way out: clear record, escape ticker, ending choice
int UpdateEnding();    // bad, normal or good ending ticker
int UpdateCredits();   // best ending picture with the run's results
int UpdateSettings();  // the settings screen; Esc or X back to the title
int UpdateRecords();   // the records screen; Z ends the session to watch a run (records.watchRun)

// The settings screen, from the title.
void OpenSettings();

// The records screen, from the title (`fromTitle`: back to it as it was) or at start-up.
void OpenRecords(bool fromTitle);

// True while the settings screen waits for the key or button of an action.
bool ChoosingBinding();

// Mute on or off (the M key, anywhere), kept in the settings file.
void ToggleMute();

// Puts game.settings into effect: the keys and buttons bound, the volumes, the scaling.
void ApplySettings();

// Resets the run state, generates the cave and sets up the row window and blasts.
void StartRun();

// Formats the clear record and has the platform write it whole as "クリアデータ.txt" in the
// game's folder; 0 on success, -1 (after the game's message) on failure.
int WriteClearRecord();
