// settings.cpp -- the player's settings, their file, and the names of keys and buttons
#include "game/settings.h"

#include <cstdio>
#include <cstring>

#include "game/texts.h"
#include "platform/platform.h"

namespace {

struct NamedKey {
    std::uint8_t code;
    const char* name;
};

// Keys by the name the settings screen shows and the file holds.
const NamedKey kKeyNames[] = {
    {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"}, {0x08, "7"},
    {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "Minus"}, {0x0D, "Equals"}, {0x0E, "Backspace"},
    {0x0F, "Tab"}, {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x15, "Y"},
    {0x16, "U"}, {0x17, "I"}, {0x18, "O"}, {0x19, "P"}, {0x1A, "LeftBracket"}, {0x1B, "RightBracket"},
    {0x1C, "Enter"}, {0x1D, "LeftCtrl"}, {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"},
    {0x22, "G"}, {0x23, "H"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x27, "Semicolon"},
    {0x28, "Apostrophe"}, {0x29, "Grave"}, {0x2A, "LeftShift"}, {0x2B, "Backslash"}, {0x2C, "Z"},
    {0x2D, "X"}, {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"}, {0x33, "Comma"},
    {0x34, "Period"}, {0x35, "Slash"}, {0x36, "RightShift"}, {0x37, "KeypadMultiply"},
    {0x38, "LeftAlt"}, {0x39, "Space"}, {0x3A, "CapsLock"}, {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"},
    {0x3E, "F4"}, {0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"}, {0x43, "F9"},
    {0x44, "F10"}, {0x47, "Keypad7"}, {0x48, "Keypad8"}, {0x49, "Keypad9"}, {0x4A, "KeypadMinus"},
    {0x4B, "Keypad4"}, {0x4C, "Keypad5"}, {0x4D, "Keypad6"}, {0x4E, "KeypadPlus"}, {0x4F, "Keypad1"},
    {0x50, "Keypad2"}, {0x51, "Keypad3"}, {0x52, "Keypad0"}, {0x53, "KeypadPeriod"}, {0x57, "F11"},
    {0x9C, "KeypadEnter"}, {0x9D, "RightCtrl"}, {0xB5, "KeypadDivide"}, {0xB8, "RightAlt"},
    {0xC7, "Home"}, {0xC8, "Up"}, {0xC9, "PageUp"}, {0xCB, "Left"}, {0xCD, "Right"}, {0xCF, "End"},
    {0xD0, "Down"}, {0xD1, "PageDown"}, {0xD2, "Insert"}, {0xD3, "Delete"},
};

const char* const kButtonNames[kPadButtonCount] = {"A", "B", "X", "Y", "Back", "Guide",
                                                   "Start", "LS", "RS", "LB", "RB"};

const char* const kActionNames[kActionCount] = {"up", "down", "attack", "shield", "give_up"};

enum {
    kLineBytes = 128,  // a longer line is a bad line
};

// Text compared without regard to ASCII case, over a counted span.
bool SameWord(const char* a, int length, const char* word) {
    const int n = static_cast<int>(std::strlen(word));
    if (n != length) return false;
    for (int i = 0; i < n; ++i) {
        char x = a[i], y = word[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int KeyFromName(const char* name, int length) {
    for (const NamedKey& k : kKeyNames) {
        if (SameWord(name, length, k.name)) return KeyReserved(k.code) ? -1 : k.code;
    }
    return -1;
}

int ButtonFromName(const char* name, int length) {
    if (SameWord(name, length, "none")) return kNoButton;
    for (int b = 0; b < kPadButtonCount; ++b) {
        if (ButtonBindable(b) && SameWord(name, length, kButtonNames[b])) return b;
    }
    return -1;
}

// A whole number 0..max, or -1.
int NumberFrom(const char* text, int length, int max) {
    if (length < 1 || length > 3) return -1;
    int value = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value <= max ? value : -1;
}

int SwitchFrom(const char* text, int length) {
    if (SameWord(text, length, "on")) return 1;
    if (SameWord(text, length, "off")) return 0;
    return -1;
}

// Sets the setting `name` from `value`: 1 when both are good, 0 for an unknown name, -1 for a
// value that the setting cannot take.
int SetOne(Settings* s, const char* name, int nameLength, const char* value, int valueLength) {
    for (int a = 0; a < kActionCount; ++a) {
        char keyName[32], buttonName[32];
        std::snprintf(keyName, sizeof keyName, "key_%s", kActionNames[a]);
        std::snprintf(buttonName, sizeof buttonName, "button_%s", kActionNames[a]);
        if (SameWord(name, nameLength, keyName)) {
            const int key = KeyFromName(value, valueLength);
            if (key < 0) return -1;
            s->keys[a] = static_cast<std::uint8_t>(key);
            return 1;
        }
        if (SameWord(name, nameLength, buttonName)) {
            const int button = ButtonFromName(value, valueLength);
            if (button < 0) return -1;
            s->buttons[a] = static_cast<std::uint8_t>(button);
            return 1;
        }
    }
    int number = -1;
    if (SameWord(name, nameLength, "music_volume") || SameWord(name, nameLength, "effects_volume")) {
        number = NumberFrom(value, valueLength, kMaxVolume);
        if (number < 0) return -1;
        (name[0] == 'm' || name[0] == 'M' ? s->musicVolume : s->effectsVolume) = number;
        return 1;
    }
    if (SameWord(name, nameLength, "mute") || SameWord(name, nameLength, "calmer_flashes")) {
        number = SwitchFrom(value, valueLength);
        if (number < 0) return -1;
        (name[0] == 'm' || name[0] == 'M' ? s->muted : s->calmerFlashes) = static_cast<Flag>(number);
        return 1;
    }
    if (SameWord(name, nameLength, "scaling")) {
        if (SameWord(value, valueLength, "sharp")) {
            s->wholePixels = 0;
        } else if (SameWord(value, valueLength, "whole")) {
            s->wholePixels = 1;
        } else {
            return -1;
        }
        return 1;
    }
    if (SameWord(name, nameLength, "language")) {
        if (SameWord(value, valueLength, "auto")) {
            s->language = kSavedLanguageAuto;
            return 1;
        }
        for (int l = 0; l < kLanguageCount; ++l) {
            if (SameWord(value, valueLength, kLanguageCodes[l])) {
                s->language = l;
                return 1;
            }
        }
        return -1;
    }
    return 0;
}

void Trim(const char** text, int* length) {
    while (*length > 0 && (**text == ' ' || **text == '\t')) ++*text, --*length;
    while (*length > 0 && ((*text)[*length - 1] == ' ' || (*text)[*length - 1] == '\t' || (*text)[*length - 1] == '\r')) {
        --*length;
    }
}

// One line of the file: 0 when it is good (or blank, or a comment), else the problem.
const char* ReadLine(Settings* s, const char* line, int length) {
    Trim(&line, &length);
    if (length == 0 || line[0] == '#' || line[0] == ';') return nullptr;
    if (length > kLineBytes) return "line too long";
    const char* equals = static_cast<const char*>(std::memchr(line, '=', static_cast<size_t>(length)));
    if (equals == nullptr) return "not a 'name = value' line";
    const char* name = line;
    int nameLength = static_cast<int>(equals - line);
    const char* value = equals + 1;
    int valueLength = length - nameLength - 1;
    Trim(&name, &nameLength);
    Trim(&value, &valueLength);
    const int result = SetOne(s, name, nameLength, value, valueLength);
    if (result == 0) return "unknown setting";
    if (result < 0) return "value out of range";
    return nullptr;
}

// Gives the default back to every action after the first that shares a key or a button with
// an earlier one; if a default shares too, every action's keys (or buttons) go back.
int ResolveShared(Settings* s, SettingsReport report, void* context) {
    const Settings defaults = DefaultSettings();
    int problems = 0;
    for (int a = 1; a < kActionCount; ++a) {
        if (ActionOfKey(*s, s->keys[a], a) < a && ActionOfKey(*s, s->keys[a], a) >= 0) {
            if (report != nullptr) report(context, 0, "two actions on one key: the later takes its default");
            s->keys[a] = defaults.keys[a];
            ++problems;
        }
        const int other = s->buttons[a] == kNoButton ? -1 : ActionOfButton(*s, s->buttons[a], a);
        if (other >= 0 && other < a) {
            if (report != nullptr) report(context, 0, "two actions on one button: the later takes its default");
            s->buttons[a] = defaults.buttons[a];
            ++problems;
        }
    }
    for (int a = 0; a < kActionCount; ++a) {
        if (ActionOfKey(*s, s->keys[a], a) >= 0) std::memcpy(s->keys, defaults.keys, sizeof s->keys);
        if (s->buttons[a] != kNoButton && ActionOfButton(*s, s->buttons[a], a) >= 0) {
            std::memcpy(s->buttons, defaults.buttons, sizeof s->buttons);
        }
    }
    return problems;
}

}  // namespace

Settings DefaultSettings() {
    Settings s{};
    for (int a = 0; a < kActionCount; ++a) s.keys[a] = kActionGameKeys[a];
    s.buttons[kActionUp] = kNoButton;
    s.buttons[kActionDown] = kNoButton;
    s.buttons[kActionAttack] = kPadSouth;
    s.buttons[kActionShield] = kPadEast;
    s.buttons[kActionGiveUp] = kPadBack;
    s.musicVolume = kMaxVolume;
    s.effectsVolume = kMaxVolume;
    s.language = kSavedLanguageAuto;
    return s;
}

int ReadSettings(const char* text, int length, Settings* out, SettingsReport report, void* context) {
    *out = DefaultSettings();
    if (text == nullptr || length <= 0) return 0;
    if (length > kMaxSettingsBytes) length = kMaxSettingsBytes;
    int problems = 0, lineNumber = 0;
    for (int start = 0; start < length;) {
        int end = start;
        while (end < length && text[end] != '\n') ++end;
        ++lineNumber;
        const char* problem = ReadLine(out, text + start, end - start);
        if (problem != nullptr) {
            ++problems;
            if (report != nullptr) report(context, lineNumber, problem);
        }
        start = end + 1;
    }
    return problems + ResolveShared(out, report, context);
}

int FormatSettings(const Settings& s, char* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    int n = std::snprintf(out, static_cast<size_t>(size),
                          "# Haroka's settings, kept by its settings screen (F1 on the title).\n"
                          "# Each line is 'name = value'; a line that cannot be read keeps the default.\n"
                          "# Keys by name (A..Z, 0..9, F3..F11, Space, Enter, Up, Down, Left, Right,\n"
                          "# LeftShift, Keypad0, ...); Esc, F12, F1, F2 and M are the game's own.\n"
                          "# Pad buttons: A, B, X, Y, Back, LS, RS, LB, RB, or none.\n");
    for (int a = 0; a < kActionCount && n < size; ++a) {
        const char* key = KeyName(s.keys[a]);
        n += std::snprintf(out + n, static_cast<size_t>(size - n), "key_%s = %s\n", kActionNames[a],
                           key != nullptr ? key : "none");
    }
    for (int a = 0; a < kActionCount && n < size; ++a) {
        const char* button = s.buttons[a] == kNoButton ? "none" : ButtonName(s.buttons[a]);
        n += std::snprintf(out + n, static_cast<size_t>(size - n), "button_%s = %s\n", kActionNames[a],
                           button != nullptr ? button : "none");
    }
    if (n < size) n += std::snprintf(out + n, static_cast<size_t>(size - n), "# Volumes 0..10; on or off; scaling sharp or whole; language auto");
    for (int l = 0; l < kLanguageCount && n < size; ++l) {
        n += std::snprintf(out + n, static_cast<size_t>(size - n), " %s", kLanguageCodes[l]);
    }
    if (n < size) {
        const bool chosen = s.language >= 0 && s.language < kLanguageCount;
        n += std::snprintf(out + n, static_cast<size_t>(size - n),
                           ".\nmusic_volume = %d\neffects_volume = %d\nmute = %s\ncalmer_flashes = %s\n"
                           "scaling = %s\nlanguage = %s\n",
                           s.musicVolume, s.effectsVolume, s.muted ? "on" : "off", s.calmerFlashes ? "on" : "off",
                           s.wholePixels ? "whole" : "sharp", chosen ? kLanguageCodes[s.language] : "auto");
    }
    return n < size ? n : size - 1;
}

const char* KeyName(int code) {
    for (const NamedKey& k : kKeyNames) {
        if (k.code == code) return k.name;
    }
    return nullptr;
}

const char* ButtonName(int button) {
    return button >= 0 && button < kPadButtonCount ? kButtonNames[button] : nullptr;
}

bool KeyReserved(int code) {
    return code == kKeyEsc || code == kKeyF12 || code == kKeyF1 || code == kKeyF2 || code == kKeyM;
}

bool ButtonBindable(int button) {
    return button >= 0 && button < kPadButtonCount && button != kPadGuide && button != kPadStart;
}

int ActionOfKey(const Settings& settings, int code, int action) {
    for (int a = 0; a < kActionCount; ++a) {
        if (a != action && settings.keys[a] == code) return a;
    }
    return -1;
}

int ActionOfButton(const Settings& settings, int button, int action) {
    for (int a = 0; a < kActionCount; ++a) {
        if (a != action && settings.buttons[a] == button) return a;
    }
    return -1;
}
