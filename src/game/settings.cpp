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
    // clang-format off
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
    // clang-format on
};

const char* const kButtonNames[kPadButtonCount] = {"A",     "B",  "X",  "Y",  "Back", "Guide",
                                                   "Start", "LS", "RS", "LB", "RB"};

enum {
    kLineBytes = 128,   // a longer line is a bad line
    kToldProblems = 5,  // problems told one by one; the rest are counted in one line
};

// The problems of a file as they are told: the first few each in its line, then how many more.
struct Teller {
    SettingsReport report;
    void* context;
    int problems;  // found so far

    void Tell(int line, const char* problem) {
        ++problems;
        if (report != nullptr && problems <= kToldProblems) report(context, line, problem);
    }

    // Says how many were not told; the number of problems.
    int Finish() const {
        if (report != nullptr && problems > kToldProblems) {
            char line[64];
            std::snprintf(line, sizeof line, "%d more problems not told", problems - kToldProblems);
            report(context, 0, line);
        }
        return problems;
    }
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

// How a setting is written in the file and read back.
enum class Kind {
    Key,       // a key's name (kKeyNames)
    Button,    // a pad button's name, or none
    Volume,    // 0..kMaxVolume
    Choice,    // one of two words, 0 or 1
    Language,  // auto, or a language's code
    Speed,     // a game speed in percent: 100, 90 .. 50
};

// One line of the file. Adding a setting is adding its field to Settings and its row here: the
// reader, the writer and the defaults all go by this table.
struct Setting {
    const char* name;  // as the file says it
    Kind kind;
    int action;                      // Key, Button: the action whose key or button it is
    std::int32_t Settings::*number;  // Volume, Language, Speed: the field
    Flag Settings::*flag;            // Choice: the field
    const char* words[2];            // Choice: the words for 0 and 1
    int byDefault;                   // the value with no file (Key: the action's game key)
    Flag valuesNoteBefore;           // the comment saying what the values may be comes first
};

constexpr Flag kNote = 1;

const Setting kSettings[] = {
    {"key_up", Kind::Key, kActionUp, nullptr, nullptr, {}, kActionGameKeys[kActionUp], 0},
    {"key_down", Kind::Key, kActionDown, nullptr, nullptr, {}, kActionGameKeys[kActionDown], 0},
    {"key_attack", Kind::Key, kActionAttack, nullptr, nullptr, {}, kActionGameKeys[kActionAttack], 0},
    {"key_shield", Kind::Key, kActionShield, nullptr, nullptr, {}, kActionGameKeys[kActionShield], 0},
    {"key_give_up", Kind::Key, kActionGiveUp, nullptr, nullptr, {}, kActionGameKeys[kActionGiveUp], 0},
    {"button_up", Kind::Button, kActionUp, nullptr, nullptr, {}, kNoButton, 0},
    {"button_down", Kind::Button, kActionDown, nullptr, nullptr, {}, kNoButton, 0},
    {"button_attack", Kind::Button, kActionAttack, nullptr, nullptr, {}, kPadSouth, 0},
    {"button_shield", Kind::Button, kActionShield, nullptr, nullptr, {}, kPadEast, 0},
    {"button_give_up", Kind::Button, kActionGiveUp, nullptr, nullptr, {}, kPadBack, 0},
    {"music_volume", Kind::Volume, 0, &Settings::musicVolume, nullptr, {}, kMaxVolume, kNote},
    {"effects_volume", Kind::Volume, 0, &Settings::effectsVolume, nullptr, {}, kMaxVolume, 0},
    {"mute", Kind::Choice, 0, nullptr, &Settings::muted, {"off", "on"}, 0, 0},
    {"calmer_flashes", Kind::Choice, 0, nullptr, &Settings::calmerFlashes, {"off", "on"}, 0, 0},
    {"scaling", Kind::Choice, 0, nullptr, &Settings::wholePixels, {"sharp", "whole"}, 0, 0},
    {"language", Kind::Language, 0, &Settings::language, nullptr, {}, kSavedLanguageAuto, 0},
    // Progress.
    {"progress", Kind::Choice, 0, nullptr, &Settings::progress, {"off", "on"}, 0, 0},
    // Narration at the player's own pace and texts spoken.
    {"narration_pace", Kind::Choice, 0, nullptr, &Settings::narrationPace, {"off", "on"}, 0, 0},
    {"speech", Kind::Choice, 0, nullptr, &Settings::speech, {"off", "on"}, 0, 0},
    // Game speed and going faster.
    {"game_speed", Kind::Speed, 0, &Settings::gameSpeed, nullptr, {}, kFullSpeed, 0},
    {"faster", Kind::Choice, 0, nullptr, &Settings::fasterToggle, {"hold", "toggle"}, 0, 0},
};

// Sets `setting` from `value`: true when the setting can take it.
bool SetOne(const Setting& setting, Settings* s, const char* value, int length) {
    switch (setting.kind) {
    case Kind::Key: {
        const int key = KeyFromName(value, length);
        if (key < 0) return false;
        s->keys[setting.action] = static_cast<std::uint8_t>(key);
        return true;
    }
    case Kind::Button: {
        const int button = ButtonFromName(value, length);
        if (button < 0) return false;
        s->buttons[setting.action] = static_cast<std::uint8_t>(button);
        return true;
    }
    case Kind::Volume: {
        const int number = NumberFrom(value, length, kMaxVolume);
        if (number < 0) return false;
        s->*setting.number = number;
        return true;
    }
    case Kind::Choice:
        for (int v = 0; v < 2; ++v) {
            if (SameWord(value, length, setting.words[v])) {
                s->*setting.flag = static_cast<Flag>(v);
                return true;
            }
        }
        return false;
    case Kind::Language:
        if (SameWord(value, length, "auto")) {
            s->*setting.number = kSavedLanguageAuto;
            return true;
        }
        for (int l = 0; l < kLanguageCount; ++l) {
            if (SameWord(value, length, kLanguageCodes[l])) {
                s->*setting.number = l;
                return true;
            }
        }
        return false;
    case Kind::Speed: {
        const int speed = NumberFrom(value, length, kFullSpeed);
        if (speed < kSlowestSpeed || speed % kSpeedStep != 0) return false;
        s->*setting.number = speed;
        return true;
    }
    }
    return false;
}

// The value of `setting` as the file holds it, into `out`.
void FormatOne(const Setting& setting, const Settings& s, char* out, int size) {
    const char* word = nullptr;
    switch (setting.kind) {
    case Kind::Key:
        word = KeyName(s.keys[setting.action]);
        break;
    case Kind::Button:
        word = s.buttons[setting.action] == kNoButton ? nullptr : ButtonName(s.buttons[setting.action]);
        break;
    case Kind::Volume:
    case Kind::Speed:
        std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int>(s.*setting.number));
        return;
    case Kind::Choice:
        word = setting.words[s.*setting.flag ? 1 : 0];
        break;
    case Kind::Language: {
        const int language = s.*setting.number;
        word = language >= 0 && language < kLanguageCount ? kLanguageCodes[language] : "auto";
        break;
    }
    }
    std::snprintf(out, static_cast<size_t>(size), "%s", word != nullptr ? word : "none");
}

void Trim(const char** text, int* length) {
    while (*length > 0 && (**text == ' ' || **text == '\t')) ++*text, --*length;
    while (*length > 0 &&
           ((*text)[*length - 1] == ' ' || (*text)[*length - 1] == '\t' || (*text)[*length - 1] == '\r')) {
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
    for (const Setting& setting : kSettings) {
        if (!SameWord(name, nameLength, setting.name)) continue;
        return SetOne(setting, s, value, valueLength) ? nullptr : "value out of range";
    }
    return "unknown setting";
}

// Gives the default back to every action after the first that shares a key or a button with
// an earlier one; if a default shares too, every action's keys (or buttons) go back.
void ResolveShared(Settings* s, Teller* teller) {
    const Settings defaults = DefaultSettings();
    for (int a = 1; a < kActionCount; ++a) {
        if (ActionOfKey(*s, s->keys[a], a) < a && ActionOfKey(*s, s->keys[a], a) >= 0) {
            teller->Tell(0, "two actions on one key: the later takes its default");
            s->keys[a] = defaults.keys[a];
        }
        const int other = s->buttons[a] == kNoButton ? -1 : ActionOfButton(*s, s->buttons[a], a);
        if (other >= 0 && other < a) {
            teller->Tell(0, "two actions on one button: the later takes its default");
            s->buttons[a] = defaults.buttons[a];
        }
    }
    for (int a = 0; a < kActionCount; ++a) {
        if (ActionOfKey(*s, s->keys[a], a) >= 0) std::memcpy(s->keys, defaults.keys, sizeof s->keys);
        if (s->buttons[a] != kNoButton && ActionOfButton(*s, s->buttons[a], a) >= 0) {
            std::memcpy(s->buttons, defaults.buttons, sizeof s->buttons);
        }
    }
}

}  // namespace

Settings DefaultSettings() {
    Settings s{};
    for (const Setting& setting : kSettings) {
        switch (setting.kind) {
        case Kind::Key:
            s.keys[setting.action] = static_cast<std::uint8_t>(setting.byDefault);
            break;
        case Kind::Button:
            s.buttons[setting.action] = static_cast<std::uint8_t>(setting.byDefault);
            break;
        case Kind::Volume:
        case Kind::Language:
        case Kind::Speed:
            s.*setting.number = setting.byDefault;
            break;
        case Kind::Choice:
            s.*setting.flag = static_cast<Flag>(setting.byDefault);
            break;
        }
    }
    return s;
}

int ReadSettings(const char* text, int length, Settings* out, SettingsReport report, void* context) {
    *out = DefaultSettings();
    if (text == nullptr || length <= 0) return 0;
    if (length > kMaxSettingsBytes) length = kMaxSettingsBytes;
    Teller teller{report, context, 0};
    int lineNumber = 0, start = 0;
    // A byte-order mark, as some editors begin a UTF-8 file, is no part of the first line.
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) start = 3;
    while (start < length) {
        int end = start;
        while (end < length && text[end] != '\n') ++end;
        ++lineNumber;
        const char* problem = ReadLine(out, text + start, end - start);
        if (problem != nullptr) teller.Tell(lineNumber, problem);
        start = end + 1;
    }
    ResolveShared(out, &teller);
    return teller.Finish();
}

int FormatSettings(const Settings& s, char* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    int n = std::snprintf(out, static_cast<size_t>(size),
                          "# Haroka's settings, kept by its settings screen (F1 on the title).\n"
                          "# Each line is 'name = value'; a line that cannot be read keeps the default.\n"
                          "# Keys by name (A..Z, 0..9, F3..F11, Space, Enter, Up, Down, Left, Right,\n"
                          "# LeftShift, Keypad0, ...); Esc, F12, F1, F2 and M are the game's own.\n"
                          "# Pad buttons: A, B, X, Y, Back, LS, RS, LB, RB, or none.\n");
    for (const Setting& setting : kSettings) {
        if (setting.valuesNoteBefore && n < size) {
            n += std::snprintf(out + n, static_cast<size_t>(size - n),
                               "# Volumes 0..10; on or off; scaling sharp or whole; game speed 100, 90 .. 50;\n"
                               "# faster hold or toggle; language auto");
            for (int l = 0; l < kLanguageCount && n < size; ++l) {
                n += std::snprintf(out + n, static_cast<size_t>(size - n), " %s", kLanguageCodes[l]);
            }
            if (n < size) n += std::snprintf(out + n, static_cast<size_t>(size - n), ".\n");
        }
        char value[32];
        FormatOne(setting, s, value, sizeof value);
        if (n < size) n += std::snprintf(out + n, static_cast<size_t>(size - n), "%s = %s\n", setting.name, value);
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
