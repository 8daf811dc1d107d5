// key_hints.cpp -- the help lines' names of the keys and pad buttons that do each action now
#include "scenes/key_hints.h"

#include <cstring>

#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"

namespace {

// Turns the action bindings and the kind of device last used into the words and button pictures of
// a help line. DrawHelpLine picks the wording by device, ActionHint resolves each action to a
// KeyHint, and HintLine fills those hints into the format's %s marks. Drawing and measuring share
// HintLine, so a measured width matches what is drawn. All of it reads game.input.lastInput afresh
// on each call, so hints change as soon as that does.
enum {
    kPictureCell = 16,   // a button's picture advances as a wide character does
    kPictureRaise = -1,  // its top above the text's, so that it sits on the line
    kPieceBytes = 256,   // the longest literal piece of a help line
};

// The pads' own names of the buttons that are not face buttons, by kind of pad (Xbox-style,
// PlayStation, Nintendo) and button (kPadBack..kPadRightShoulder).
const char* const kPadNames[3][kPadButtonCount] = {
    {"A", "B", "X", "Y", "View", "Guide", "Menu", "LS", "RS", "LB", "RB"},
    {"Cross", "Circle", "Square", "Triangle", "Share", "PS", "Options", "L3", "R3", "L1", "R1"},
    {"B", "A", "Y", "X", "-", "Home", "+", "LS", "RS", "L", "R"},
};

// Valid only while HintsForPad() holds; for the keyboard or touch the result would not be a row of
// kPadNames.
int PadRow() {
    return game.input.lastInput - kInputPadXbox;
}

KeyHint PadButtonHint(int button) {
    if (button < kPadFaceButtons) return KeyHint{nullptr, game.assets.imgPad[PadRow() * kPadFaceButtons + button]};
    return KeyHint{kPadNames[PadRow()][button], 0};
}

// Draws (or only measures) the line; its width.
int HintLine(int x, int y, const char* format, const KeyHint* hints, int count, bool draw) {
    int width = 0, next = 0;
    const char* p = format;
    while (*p != 0) {
        const char* mark = std::strstr(p, "%s");
        const int length = static_cast<int>(mark != nullptr ? mark - p : std::strlen(p));
        char piece[kPieceBytes];
        // A piece of 300 bytes is drawn and measured as its first 255, while `p` still moves past
        // all 300.
        const int kept = length < kPieceBytes - 1 ? length : kPieceBytes - 1;
        std::memcpy(piece, p, static_cast<size_t>(kept));
        piece[kept] = '\0';
        if (draw && kept > 0) GfxDrawText(x + width, y, game.colors.white, "%s", piece);
        width += GfxTextWidth(piece);
        if (mark == nullptr) break;
        p = mark + 2;
        // A %s beyond the last hint is dropped and takes no width; the text after it still
        // follows.
        if (next >= count) continue;
        const KeyHint& hint = hints[next++];
        if (hint.text != nullptr) {
            if (draw) GfxDrawText(x + width, y, game.colors.white, "%s", hint.text);
            width += GfxTextWidth(hint.text);
        } else {
            if (draw) GfxDrawImage(x + width, y + kPictureRaise, hint.image, kTransparent);
            width += kPictureCell;
        }
    }
    return width;
}

}  // namespace

bool HintsForPad() {
    return game.input.lastInput >= kInputPadXbox && game.input.lastInput < kInputKinds;
}

bool HintsForTouch() {
    return game.input.lastInput == kInputTouch;
}

KeyHint ActionHint(int action) {
    const Settings& s = game.program.settings;
    if (HintsForPad()) {
        // Comes before the lookup of s.buttons, so a button bound to up or down is not named here.
        if (action == kActionUp || action == kActionDown) return KeyHint{Texts().padDirections, 0};
        const int button = s.buttons[action];
        // kNoButton has to be caught before PadButtonHint, which uses its argument as an index.
        if (button == kNoButton) return KeyHint{action == kActionAttack ? kPadNames[PadRow()][kPadStart] : "?", 0};
        return PadButtonHint(button);
    }
    const char* name = KeyName(s.keys[action]);
    // A null text would make HintLine draw image 0, hence the "?".
    return KeyHint{name != nullptr ? name : "?", 0};
}

bool HintsAsAlways() {
    if (game.program.hintsAsOfOld) return true;
    if (game.input.lastInput != kInputKeyboard) return false;
    // Relies on up to shield being consecutive action numbers; one rebound key among them is
    // enough to return false.
    for (int a = kActionUp; a <= kActionShield; ++a) {
        if (game.program.settings.keys[a] != kActionGameKeys[a]) return false;
    }
    return true;
}

void DrawHintLine(int x, int y, const char* format, const KeyHint* hints, int count) {
    HintLine(x, y, format, hints, count, true);
}

int HintLineWidth(const char* format, const KeyHint* hints, int count) {
    return HintLine(0, 0, format, hints, count, false);
}

void DrawHelpLine(int x, int y, const char* always, const char* keysFormat, const char* padFormat) {
    // Tested before the pad, so hintsAsOfOld keeps the `always` text even when a pad was used
    // last.
    if (HintsAsAlways() || HintsForTouch()) {
        GfxDrawText(x, y, game.colors.white, "%s", always);
    } else if (HintsForPad()) {
        // Hints fill the marks by position, so this order must match padFormat's; up's hint
        // already names both directions, so down has none.
        const KeyHint hints[] = {ActionHint(kActionUp), ActionHint(kActionAttack), ActionHint(kActionShield)};
        DrawHintLine(x, y, padFormat, hints, 3);
    } else {
        const KeyHint hints[] = {ActionHint(kActionUp), ActionHint(kActionDown), ActionHint(kActionAttack),
                                 ActionHint(kActionShield)};
        DrawHintLine(x, y, keysFormat, hints, 4);
    }
}
