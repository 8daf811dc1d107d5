// fuzz_settings.cpp -- any bytes read as the player's settings file, then written and read again
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Settings read{};
    const int length = size < static_cast<std::size_t>(1 << 20) ? static_cast<int>(size) : 1 << 20;
    ReadSettings(reinterpret_cast<const char*>(data), length, &read, nullptr, nullptr);
    // Whatever was read is a set of settings the game can use: every value in range, no key or
    // button shared by two actions, nothing reserved.
    if (read.musicVolume < 0 || read.musicVolume > kMaxVolume || read.effectsVolume < 0 ||
        read.effectsVolume > kMaxVolume || read.muted > 1 || read.calmerFlashes > 1 || read.wholePixels > 1) {
        std::abort();
    }
    for (int a = 0; a < kActionCount; ++a) {
        if (KeyReserved(read.keys[a]) || KeyName(read.keys[a]) == nullptr || ActionOfKey(read, read.keys[a], a) >= 0)
            std::abort();
        if (read.buttons[a] != kNoButton &&
            (!ButtonBindable(read.buttons[a]) || ActionOfButton(read, read.buttons[a], a) >= 0)) {
            std::abort();
        }
    }
    // And its file reads back as the same settings, with no problem.
    char text[kMaxSettingsBytes];
    const int written = FormatSettings(read, text, sizeof text);
    Settings again{};
    if (ReadSettings(text, written, &again, nullptr, nullptr) != 0 || std::memcmp(&read, &again, sizeof read) != 0) {
        std::abort();
    }
    return 0;
}
