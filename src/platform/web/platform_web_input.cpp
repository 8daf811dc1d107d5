// platform_web_input.cpp -- the keyboard and gamepad state by DirectInput scan code
//
// The page keeps the state of every key by its physical position (KeyboardEvent.code), so the
// same keys work on any layout, and reads the gamepads at each call (shell/page/keys.js, pad.js).
#include <cstring>

#include "platform/common/key_binding.h"
#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/web/page_calls.h"

int InpReadKeys(unsigned char keys[256]) {
    if (keys == nullptr) return -1;
    std::memset(keys, 0, 256);
    if (SysGetWindow() == 0) return -1;
    if (!JournalHeadless()) {
        unsigned char raw[256] = {};
        PageReadKeys(raw);
        ApplyKeyBinding(raw, keys);
    }
    return JournalKeys(keys);
}

int InpBindKeys(const unsigned char* gameKeys, const unsigned char* keys, const unsigned char* buttons, int count) {
    return BindKeys(gameKeys, keys, buttons, count);
}

int InpSetFasterToggle(int toggle) {
    SetFasterToggle(toggle);
    return 0;
}
