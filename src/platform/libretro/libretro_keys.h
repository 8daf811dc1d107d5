// libretro_keys.h -- the frontend's keys (RETROK_*) and the DirectInput scan codes of the same keys
//
// Shared with the test frontend, which presses a journal's keys by their scan codes.
#pragma once

#include <libretro-common/libretro.h>

// Pairs one frontend key with one scan code. CoreReadRawKeyboard asks the frontend for the first
// and marks the second as down.
struct CoreKeyMapping {
    unsigned retroKey;  // RETROK_*
    // Also the index into the 256-entry key arrays, so it has to stay clear of the codes
    // platform.h gives to other inputs.
    unsigned char dik;  // the game's scan code
};

// Each scan code appears once, and a key not listed here is never read from the frontend. Keys
// that share a base code differ by 0x80: Return is 0x1C and keypad Enter 0x9C, keypad 8 is 0x48
// and the up arrow 0xC8. A new entry must avoid 0x59..0x5C, which report the last input's kind,
// and 0xF0 upwards, where the pad's presses go; the highest code now is 0xDE. Being inline, the
// table can be included by several sources and remain one object.
inline constexpr CoreKeyMapping kCoreKeyMap[] = {
    // clang-format off
    {RETROK_ESCAPE, 0x01},
    {RETROK_1, 0x02}, {RETROK_2, 0x03}, {RETROK_3, 0x04}, {RETROK_4, 0x05}, {RETROK_5, 0x06},
    {RETROK_6, 0x07}, {RETROK_7, 0x08}, {RETROK_8, 0x09}, {RETROK_9, 0x0A}, {RETROK_0, 0x0B},
    {RETROK_MINUS, 0x0C}, {RETROK_EQUALS, 0x0D}, {RETROK_BACKSPACE, 0x0E}, {RETROK_TAB, 0x0F},
    {RETROK_q, 0x10}, {RETROK_w, 0x11}, {RETROK_e, 0x12}, {RETROK_r, 0x13}, {RETROK_t, 0x14},
    {RETROK_y, 0x15}, {RETROK_u, 0x16}, {RETROK_i, 0x17}, {RETROK_o, 0x18}, {RETROK_p, 0x19},
    {RETROK_LEFTBRACKET, 0x1A}, {RETROK_RIGHTBRACKET, 0x1B}, {RETROK_RETURN, 0x1C}, {RETROK_LCTRL, 0x1D},
    {RETROK_a, 0x1E}, {RETROK_s, 0x1F}, {RETROK_d, 0x20}, {RETROK_f, 0x21}, {RETROK_g, 0x22},
    {RETROK_h, 0x23}, {RETROK_j, 0x24}, {RETROK_k, 0x25}, {RETROK_l, 0x26},
    {RETROK_SEMICOLON, 0x27}, {RETROK_QUOTE, 0x28}, {RETROK_BACKQUOTE, 0x29}, {RETROK_LSHIFT, 0x2A},
    {RETROK_BACKSLASH, 0x2B},
    {RETROK_z, 0x2C}, {RETROK_x, 0x2D}, {RETROK_c, 0x2E}, {RETROK_v, 0x2F}, {RETROK_b, 0x30},
    {RETROK_n, 0x31}, {RETROK_m, 0x32},
    {RETROK_COMMA, 0x33}, {RETROK_PERIOD, 0x34}, {RETROK_SLASH, 0x35}, {RETROK_RSHIFT, 0x36},
    {RETROK_KP_MULTIPLY, 0x37}, {RETROK_LALT, 0x38}, {RETROK_SPACE, 0x39}, {RETROK_CAPSLOCK, 0x3A},
    {RETROK_F1, 0x3B}, {RETROK_F2, 0x3C}, {RETROK_F3, 0x3D}, {RETROK_F4, 0x3E}, {RETROK_F5, 0x3F},
    {RETROK_F6, 0x40}, {RETROK_F7, 0x41}, {RETROK_F8, 0x42}, {RETROK_F9, 0x43}, {RETROK_F10, 0x44},
    {RETROK_NUMLOCK, 0x45}, {RETROK_SCROLLOCK, 0x46},
    {RETROK_KP7, 0x47}, {RETROK_KP8, 0x48}, {RETROK_KP9, 0x49}, {RETROK_KP_MINUS, 0x4A},
    {RETROK_KP4, 0x4B}, {RETROK_KP5, 0x4C}, {RETROK_KP6, 0x4D}, {RETROK_KP_PLUS, 0x4E},
    {RETROK_KP1, 0x4F}, {RETROK_KP2, 0x50}, {RETROK_KP3, 0x51}, {RETROK_KP0, 0x52}, {RETROK_KP_PERIOD, 0x53},
    {RETROK_OEM_102, 0x56}, {RETROK_F11, 0x57}, {RETROK_F12, 0x58},
    {RETROK_F13, 0x64}, {RETROK_F14, 0x65}, {RETROK_F15, 0x66},
    {RETROK_KP_EQUALS, 0x8D}, {RETROK_KP_ENTER, 0x9C}, {RETROK_RCTRL, 0x9D},
    {RETROK_KP_DIVIDE, 0xB5}, {RETROK_PRINT, 0xB7}, {RETROK_RALT, 0xB8}, {RETROK_PAUSE, 0xC5},
    {RETROK_HOME, 0xC7}, {RETROK_UP, 0xC8}, {RETROK_PAGEUP, 0xC9}, {RETROK_LEFT, 0xCB},
    {RETROK_RIGHT, 0xCD}, {RETROK_END, 0xCF}, {RETROK_DOWN, 0xD0}, {RETROK_PAGEDOWN, 0xD1},
    {RETROK_INSERT, 0xD2}, {RETROK_DELETE, 0xD3}, {RETROK_LSUPER, 0xDB}, {RETROK_RSUPER, 0xDC},
    {RETROK_MENU, 0xDD}, {RETROK_POWER, 0xDE},
    // clang-format on
};
