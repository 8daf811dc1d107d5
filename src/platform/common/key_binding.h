// key_binding.h -- the keys and pad buttons bound to the game's keys, shared by the desktop,
// browser and libretro layers (InpBindKeys in platform.h)
//
// A layer reads the machine into a raw table: each key at its scan code, each pad button at
// kPadButtonKeys + b, and the presses that always mean an action (the D-pad, the stick, Start,
// the touch pad) at kActionPressKeys + a. The binding turns it into the table the game reads.
#pragma once

enum {
    kBindableActions = 5,
    kStickDeadZone = 8000,  // of 32767: a left stick tilted less than a quarter is at rest
};

// Binds as InpBindKeys does; -1 (nothing changed) for a count above kBindableActions.
int BindKeys(const unsigned char* gameKeys, const unsigned char* keys, const unsigned char* buttons, int count);

// Holds the faster action (the binding's action 0) as a toggle (1) or while pressed (0), as
// InpSetFasterToggle does.
void SetFasterToggle(int toggle);

// The game's table from the raw one.
void ApplyKeyBinding(const unsigned char raw[256], unsigned char out[256]);

// Sets the last input's key in `raw` (kLastInputKeys in platform.h): `padKind` once a pad
// button or fixed press has gone down since the last call, the keyboard once a key has, else as
// it was (the keyboard at first).
void MarkLastInput(unsigned char raw[256], int padKind);
