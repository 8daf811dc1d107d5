// settings.h -- the player's settings: keys and pad buttons of the actions, volumes, mute,
// calmer flashes, scaling and language, and their file of "name = value" lines
//
// The settings change what is heard and how the keys and buttons reach the game, never what
// the game's rules see: the game always reads its own keys (kKeyUp, kKeyZ, ...), which the
// platform presses for the keys and buttons bound here.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// The settings with no file: the game as it has always been.
Settings DefaultSettings();

// Reads settings text into *out, starting from the defaults; a byte-order mark before the first
// line is skipped. Every good line is kept; a bad line, an unknown name, a value out of range, or
// a key or button that two actions share is reported through `report` (1-based line, what is
// wrong; line 0 for a problem of the whole file) and its setting keeps the default. The first
// five problems are reported each in its own report, the rest in one last report of how many
// more there were. Returns the number of problems.
typedef void (*SettingsReport)(void* context, int line, const char* problem);
int ReadSettings(const char* text, int length, Settings* out, SettingsReport report, void* context);

// Writes the settings as the commented file the player may edit; the length written (no more
// than size - 1, always terminated).
int FormatSettings(const Settings& settings, char* out, int size);

// The name of a key's scan code ("Z", "Space", "Up"), or nullptr for a key without one.
const char* KeyName(int code);

// The name of a pad button ("A", "B", "LB"), or nullptr.
const char* ButtonName(int button);

// Keys that no action may take: Esc and F12 end the game, F1 opens the settings, F2 the records,
// M mutes.
bool KeyReserved(int code);

// A pad button that an action may take (the D-pad and Start are the game's own).
bool ButtonBindable(int button);

// The action other than `action` that `code` already presses, or -1.
int ActionOfKey(const Settings& settings, int code, int action);
int ActionOfButton(const Settings& settings, int button, int action);
