// game_driver.h -- starts the real platform as the game does and plays the game with scripted keys
#pragma once

#include <string>

// SDL's headless drivers (unless the environment names others) and a single-copy lock of this
// process's own, so that a game running beside the tests does not stop them.
void UseHeadlessPlatform();

// Start-up as the game does it, up to the assets: window mode, SysInit, back buffer, colours,
// the instructions shown. False when SysInit fails.
bool StartPlatform();

// SysEnd.
void StopPlatform();

// Between start-ups in one process: the game record cleared, every picture and sound released
// and the picture and sound parts of the layer opened again, as SysEnd and SysInit do, then the
// instructions shown as at start-up. The window and the text atlas (a fifth of a second to
// build) are kept.
void RestartPicturesAndSounds();

// What one scripted game did: the scenes it passed through, in order, and how it ended.
struct Road {
    std::string scenes;  // scene names joined by ' ', starting with the first frame's scene
    int frames = 0;      // frames run
    int result = 0;      // the last UpdateScene result: -1 once the game asked to end
};

// Plays from the title, frame by frame through UpdateScene between GfxClear and GfxFlip, as a
// player would: Z on the title, Up held and Z tapped in the run with a shield spent, Tab to
// give the first run up; in the second run the player is carried to just short of the exit at
// top speed (the last rows cleared of foes), then Z closes the escape and the credits. Stops when the
// game ends or after `maxFrames`.
Road PlayScriptedGame(int maxFrames);

// The road PlayScriptedGame takes when every scene works.
extern const char kFullRoad[];
