// run_game.h -- start-up, the frame loop and the scene dispatcher
#pragma once

// The program's whole life: question box, platform start, instructions, assets, frame loop.
// Returns 0 after a normal end, -1 when the window mode or the platform start failed.
int RunGame();

// Runs the update of the scene that sceneId names; its result (0 go on, -1 end).
int UpdateScene();

// Shows the instruction lines on the back buffer (start-up, before the assets load).
void DrawInstructions();
