// key_hints.h -- the help lines' names of the keys and pad buttons that do each action now
#pragma once

// What presses an action now, as a help line names it: a text, or a picture of a pad's button.
struct KeyHint {
    const char* text;  // the key's or button's name; nullptr when `image` stands for it
    int image;         // the picture of a pad's face button (game.assets.imgPad), or 0
};

// The key bound to `action` (kActionUp..kActionGiveUp), or, when the last input came from a pad,
// that pad's button for it (the D-pad for going faster and stopping, Start for an attack that no
// button has), lettered as that pad letters it.
KeyHint ActionHint(int action);

// True while the help lines read as they always have: the last press on the keyboard and
// faster, stop, attack and shield on their own keys.
bool HintsAsAlways();

// True while the last press came from a gamepad.
bool HintsForPad();

// True while the last press came from the browser's touch pad.
bool HintsForTouch();

// Draws `format` at (x, y) with each %s, left to right, replaced by the next of `hints`; a
// hint's picture takes one 16-pixel cell.
void DrawHintLine(int x, int y, const char* format, const KeyHint* hints, int count);

// The width in pixels of the line DrawHintLine draws.
int HintLineWidth(const char* format, const KeyHint* hints, int count);

// A screen's help line at (x, y): `always` as it has always read (also on the touch pad, whose
// buttons are lettered as the keys), else `keysFormat` with the keys of faster, stop, attack and
// shield, or on a pad `padFormat` with the cross and the buttons of attack and shield.
void DrawHelpLine(int x, int y, const char* always, const char* keysFormat, const char* padFormat);
