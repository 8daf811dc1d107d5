// key_binding.cpp -- the raw keys and buttons made into the game's keys
#include "platform/common/key_binding.h"

#include <cstring>

#include "platform/platform.h"

namespace {

enum {
    kNone = 0xFF,
};

struct Binding {
    int count;  // 0: unbound, the raw table as it is
    unsigned char gameKeys[kBindableActions];
    unsigned char keys[kBindableActions];
    unsigned char buttons[kBindableActions];
};

// The game's own keys, with the pad's A, B and Back on Z, X and Tab.
Binding binding = {kBindableActions,
                   {kKeyUp, kKeyDown, kKeyZ, kKeyX, kKeyTab},
                   {kKeyUp, kKeyDown, kKeyZ, kKeyX, kKeyTab},
                   {kNone, kNone, kPadSouth, kPadEast, kPadBack}};

int lastInput = kInputKeyboard;   // kInput*: where the last press came from
unsigned char lastRaw[256] = {};  // the raw table of the previous MarkLastInput
// Going faster as a toggle: a press of the faster action holds its game key down until the
// next press, or while the stop action is down.
enum { kFasterAction = 0, kStopAction = 1 };

struct FasterToggle {
    bool on;        // the faster action is a toggle
    bool held;      // its game key is held down for the player
    bool wasDown;   // the faster action was down at the last read
    bool settling;  // the first read since the toggle came on: a key already down is no press
};

FasterToggle toggle = {};

// The faster action's game key, from whether it and stop are down at this read.
bool ToggledFaster(bool fasterDown, bool stopDown) {
    if (toggle.settling) {
        toggle.settling = false;
    } else if (fasterDown && !toggle.wasDown) {
        toggle.held = !toggle.held;
    }
    toggle.wasDown = fasterDown;
    if (stopDown) toggle.held = false;
    return toggle.held;
}

bool ButtonBound(int button) {
    for (int a = 0; a < binding.count; ++a) {
        if (binding.buttons[a] == button) return true;
    }
    return false;
}

}  // namespace

int BindKeys(const unsigned char* gameKeys, const unsigned char* keys, const unsigned char* buttons, int count) {
    if (count < 0 || count > kBindableActions ||
        (count > 0 && (gameKeys == nullptr || keys == nullptr || buttons == nullptr))) {
        return -1;
    }
    binding.count = count;
    for (int a = 0; a < count; ++a) {
        binding.gameKeys[a] = gameKeys[a];
        binding.keys[a] = keys[a];
        binding.buttons[a] = buttons[a];
    }
    return 0;
}

// Told the mode it is in already (a save state loaded in a run), the toggle holds what it holds.
void SetFasterToggle(int on) {
    if ((on != 0) == toggle.on) return;
    toggle = FasterToggle{};
    toggle.on = on != 0;
    toggle.settling = toggle.on;
}

void ApplyKeyBinding(const unsigned char raw[256], unsigned char out[256]) {
    std::memcpy(out, raw, 256);
    if (binding.count == 0) return;
    std::memset(out + kPadButtonKeys, 0, 256 - kPadButtonKeys);
    bool down[kBindableActions] = {};
    for (int a = 0; a < binding.count; ++a) {
        const int button = binding.buttons[a];
        down[a] = raw[binding.keys[a]] != 0 || (button < kPadButtonCount && raw[kPadButtonKeys + button] != 0) ||
                  raw[kActionPressKeys + a] != 0;
        out[binding.gameKeys[a]] = down[a] ? 1 : 0;
    }
    if (toggle.on && binding.count > kStopAction) {
        out[binding.gameKeys[kFasterAction]] = ToggledFaster(down[kFasterAction], down[kStopAction]) ? 1 : 0;
    }
    if (!ButtonBound(kPadNorth) && raw[kPadButtonKeys + kPadNorth] != 0) out[kKeyF1] = 1;
    if (!ButtonBound(kPadWest) && raw[kPadButtonKeys + kPadWest] != 0) out[kKeyF2] = 1;
    if (!ButtonBound(kPadRightShoulder) && raw[kPadButtonKeys + kPadRightShoulder] != 0) out[kKeyF3] = 1;
}

void MarkLastInput(unsigned char raw[256], int padKind) {
    for (int code = 1; code < 256; ++code) {
        const bool mark = code >= kLastInputKeys && code < kLastInputKeys + kInputKinds - 1;
        if (mark || raw[code] == 0 || lastRaw[code] != 0) continue;
        lastInput = code >= kPadButtonKeys ? padKind : kInputKeyboard;
    }
    std::memcpy(lastRaw, raw, sizeof lastRaw);
    for (int k = 1; k < kInputKinds; ++k) raw[kLastInputKeys + k - 1] = lastInput == k ? 1 : 0;
}
