// libretro_input.cpp -- the frontend's keyboard and RetroPad read into the game's keys, through
// the player's binding (common/key_binding.h), as the desktop reads its keyboard and gamepads
#include <cstring>

#include "platform/common/key_binding.h"
#include "platform/journal/journal_session.h"
#include "platform/libretro/libretro_internal.h"
#include "platform/libretro/libretro_keys.h"
#include "platform/platform.h"

// A RetroPad button and the raw key it reads as. The RetroPad's B is the south face button,
// A the east one.
struct CorePadMapping {
    // The libretro id handed to coreInputState as its last argument.
    unsigned button;
    // Index into the raw key array: kPadButtonKeys + b for a face, shoulder or stick button,
    // kActionPressKeys + a for a fixed press. The highest bindable button gives 0xF0 + 10 = 0xFA,
    // just under 0xFB, so the two ranges never meet.
    unsigned char key;
};

static const CorePadMapping kCorePadMap[] = {
    {RETRO_DEVICE_ID_JOYPAD_B, kPadButtonKeys + kPadSouth},
    {RETRO_DEVICE_ID_JOYPAD_A, kPadButtonKeys + kPadEast},
    {RETRO_DEVICE_ID_JOYPAD_Y, kPadButtonKeys + kPadWest},
    {RETRO_DEVICE_ID_JOYPAD_X, kPadButtonKeys + kPadNorth},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, kPadButtonKeys + kPadBack},
    {RETRO_DEVICE_ID_JOYPAD_L3, kPadButtonKeys + kPadLeftStick},
    {RETRO_DEVICE_ID_JOYPAD_R3, kPadButtonKeys + kPadRightStick},
    {RETRO_DEVICE_ID_JOYPAD_L, kPadButtonKeys + kPadLeftShoulder},
    {RETRO_DEVICE_ID_JOYPAD_R, kPadButtonKeys + kPadRightShoulder},
    {RETRO_DEVICE_ID_JOYPAD_UP, kActionPressKeys + 0},     // up, whatever is bound
    {RETRO_DEVICE_ID_JOYPAD_DOWN, kActionPressKeys + 1},   // down
    {RETRO_DEVICE_ID_JOYPAD_START, kActionPressKeys + 2},  // attack, which also starts
};

// Leaves every key up while the frontend has set no input callback. It reads port 0 and does not
// poll, so the state is that of the frontend's last poll.
void CoreReadRawKeyboard(unsigned char keys[256]) {
    std::memset(keys, 0, 256);
    if (coreInputState == nullptr) return;
    for (const CoreKeyMapping& k : kCoreKeyMap) {
        if (coreInputState(0, RETRO_DEVICE_KEYBOARD, 0, k.retroKey) != 0) keys[k.dik] = 1;
    }
}

int InpReadKeys(unsigned char keys[256]) {
    if (keys == nullptr) return -1;
    // Cleared before the window check, so a caller that ignores the -1 still sees no key down.
    std::memset(keys, 0, 256);
    if (SysGetWindow() == 0) return -1;
    unsigned char raw[256];
    // Must come before the pad is read: it clears the whole array, and the pad below only adds
    // presses.
    CoreReadRawKeyboard(raw);
    if (coreInputState != nullptr) {
        for (const CorePadMapping& p : kCorePadMap) {
            if (coreInputState(0, RETRO_DEVICE_JOYPAD, 0, p.button) != 0) raw[p.key] = 1;
        }
        // The axis is negative upwards. A value exactly at the dead zone presses nothing, and the
        // stick sets the same two keys as the D-pad, so holding both is one press.
        const int stickY =
            coreInputState(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y);
        if (stickY < -kStickDeadZone) raw[kActionPressKeys + 0] = 1;
        if (stickY > kStickDeadZone) raw[kActionPressKeys + 1] = 1;
    }
    // The binding turns raw keys into game keys first, so the journal is handed the keys after
    // binding, and its result becomes this call's.
    ApplyKeyBinding(raw, keys);
    return JournalKeys(keys);
}

int InpBindKeys(const unsigned char* gameKeys, const unsigned char* keys, const unsigned char* buttons, int count) {
    return BindKeys(gameKeys, keys, buttons, count);
}

int InpSetFasterToggle(int toggle) {
    SetFasterToggle(toggle);
    return 0;
}

// The labels are fixed text and do not follow a later InpBindKeys. The table is static so that its
// pointers outlive the call, and the entry with a null description ends the list.
void CoreDescribeInput() {
    static const retro_input_descriptor kDescriptors[] = {
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Up"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Down"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Attack"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Shield"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Give up"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Start / attack"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_X, "Settings (title)"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_Y, "Records (title)"},
        {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y, "Up / down"},
        {0, 0, 0, 0, nullptr},
    };
    coreEnvironment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(kDescriptors));
}
