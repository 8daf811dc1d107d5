// run_game.h -- start-up, the frame loop and the scene dispatcher
#pragma once

// The program's whole life: question box, platform start, instructions, assets, frame loop,
// which starts on the title, or on the records screen when `atRecords`. Returns 0 after a
// normal end, -1 when the window mode or the platform start failed.
int RunGame(bool atRecords = false);

// The same life in its two halves, for a host that owns the loop (the libretro core): the start
// (question box, platform start, instructions, assets, settings), 0 or -1 as RunGame; then one
// frame at a time, messages, clear, keys, the game's step, present and pacing, 0 to go on and -1
// once the game has ended (the host then calls SysEnd).
int StartGame(bool atRecords);
int RunFrame();

enum { kFrameMs = 17 };  // the frame loop's pacing at full speed: a frame every 17 ms

// The wait between frames at a game speed (percent, 50..100): 17 ms at full speed, 17 ms x 100
// / speed to the nearest millisecond (24 ms at 70 %, 34 ms at 50 %). Every frame runs as at full speed.
int FramePeriodMs(int gameSpeed);

// The dispatcher, the one place where scenes change: runs the update of the scene that scene.id
// names, and once more when that update hands the frame to the scene it set (SceneStep::RunNow),
// never a third. 0 to go on, -1 to end.
int UpdateScene();

// The game's part of one frame once this frame's keys are in game.input.keys: F12 ends the program,
// and Esc too but in the scenes whose Esc goes back; M mutes but while the scene takes every
// key; then the dispatcher runs the scene and the keys are kept as the previous frame's.
// 0 to go on, -1 to end. The frame loop, the benchmark and every test driver step through this.
int StepFrame();

// Shows the instruction lines on the back buffer (start-up, before the assets load).
void DrawInstructions();
