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

void ApplyKeyBinding(const unsigned char raw[256], unsigned char out[256]) {
    std::memcpy(out, raw, 256);
    if (binding.count == 0) return;
    std::memset(out + kPadButtonKeys, 0, 256 - kPadButtonKeys);
    for (int a = 0; a < binding.count; ++a) {
        const int button = binding.buttons[a];
        const bool down = raw[binding.keys[a]] != 0 ||
                          (button < kPadButtonCount && raw[kPadButtonKeys + button] != 0) ||
                          raw[kActionPressKeys + a] != 0;
        out[binding.gameKeys[a]] = down ? 1 : 0;
    }
    if (!ButtonBound(kPadNorth) && raw[kPadButtonKeys + kPadNorth] != 0) out[kKeyF1] = 1;
    if (!ButtonBound(kPadWest) && raw[kPadButtonKeys + kPadWest] != 0) out[kKeyF2] = 1;
    if (!ButtonBound(kPadRightShoulder) && raw[kPadButtonKeys + kPadRightShoulder] != 0) out[kKeyF3] = 1;
}
