// scenes.h -- the scene updates and the clear record writer
#pragma once

// What a scene's update asks of the dispatcher (UpdateScene), the one place where scenes change.
enum class SceneStep {
    Stay,    // the frame is done; the scene in game.scene.id runs next frame
    End,     // the program ends
    RunNow,  // the scene now in game.scene.id runs this same frame (once: a second RunNow waits)
};

// Scene updates.
SceneStep UpdatePrologue();  // title picture, prologue ticker, Z fades into the run, F1 / F2 open the screens
SceneStep UpdateStage();     // Ready, Playing and GameOver: the run itself
SceneStep UpdateEscape();    // the way out: clear record, escape ticker, ending choice
SceneStep UpdateEnding();    // bad, normal or good ending ticker
SceneStep UpdateCredits();   // best ending picture with the run's results
SceneStep UpdateSettings();  // the settings screen; Esc or X back to the title
SceneStep UpdateRecords();   // the records screen; Z ends the session to watch a run (screens.records.watchRun)
SceneStep UpdateKeyList();   // the first start's key list, until a key or about six seconds
SceneStep UpdateHowTo();     // the how-to-play screen; Esc or X back to the title

// The records screen, from the title (`fromTitle`: back to it as it was) or at start-up: its
// scene set to run next, the update not run.
void OpenRecords(bool fromTitle);

// True while the settings screen waits for the key or button of an action: every key, M too,
// is then the screen's.
bool SettingsTakeEveryKey();

// Starts the scene machine at the title, with the player's keys honoured.
void StartScenes();

// A new run: its record reset in one assignment, then the cave placed and the window's rows set.
void StartRun();

// Formats the clear record and has the platform write it whole as "クリアデータ.txt" in the
// game's folder; 0 on success, -1 (after the game's message) on failure.
int WriteClearRecord();

// The first start's key list and the how-to-play screen.
// The start-up screen's key list (shown while the assets load), with the first start's lines
// under it on a first start.
void DrawKeyList();
// The first start's key list, its scene set to run next (the update not run).
void OpenKeyList();
// The how-to-play screen, from the title: its scene set to run next.
void OpenHowTo();
