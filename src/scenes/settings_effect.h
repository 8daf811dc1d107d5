// settings_effect.h -- the player's settings put into effect: keys bound, volumes, mute, scaling,
// the language's title and marks
#pragma once

// Puts game.program.settings into effect: the keys and buttons bound, the volumes, the scaling.
void ApplySettings();

// Binds the keys and buttons of game.program.settings to the game's keys of the actions.
void BindActions();

// Sets every piece of music and every effect to its volume (none while muted).
void ApplyVolumes();

// The window's title and the platform's own words (the replay notice, the mute mark, the
// page's) in the language the game is played in, at once.
void ApplyLanguage();

// Mute on or off (the M key, anywhere), put into effect and kept in the settings file.
void ToggleMute();

// Keeps game.program.settings in the settings file.
void SaveSettings();
