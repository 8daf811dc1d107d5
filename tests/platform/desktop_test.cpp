// desktop_test.cpp -- the SDL layer on a desktop: text input off, Alt+Enter, gamepads through
// SDL's virtual joysticks, and the sharp scaling of the picture read back from the window
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"
#include "virtual_pad.h"

namespace {

typedef std::uint32_t u32;

enum {
    kDikTab = 0x0F,
    kDikZ = 0x2C,
    kDikX = 0x2D,
    kDikUp = 0xC8,
    kDikDown = 0xD0,
};

void EnsureInit() {
    if (SysGetWindow() != 0) return;
    const std::string name = "haroka-desktop-test-" + std::to_string(getpid());
    SysTestSetInstanceName(name.c_str());
    ChangeWindowMode(1);
    // SDL drops gamepad input while no window has the keyboard focus, and the dummy driver's
    // window never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SysInit(), 0) << SDL_GetError();
}

// Where the last input came from, as the last read of the key table told it (kInput*).
int lastInput = kInputKeyboard;

// The keys of the key table that are down, but for the marks of the last input (kept aside).
std::vector<int> KeysDown() {
    unsigned char keys[256];
    EXPECT_EQ(InpReadKeys(keys), 0);
    std::vector<int> down;
    lastInput = kInputKeyboard;
    for (int i = 0; i < 256; ++i) {
        const bool mark = i >= kLastInputKeys && i < kLastInputKeys + kInputKinds - 1;
        if (mark && keys[i] != 0) lastInput = i - kLastInputKeys + 1;
        if (!mark && keys[i] != 0) down.push_back(i);
    }
    return down;
}

TEST(Desktop, TextInputStaysOffAcrossFullScreenSwitches) {
    EnsureInit();
    EXPECT_FALSE(SDL_IsTextInputActive());
    for (int mode : {0, 1}) {
        ASSERT_EQ(ChangeWindowMode(mode), 0);
        SDL_RaiseWindow(SysTestWindow());
        ProcessMessage();
        EXPECT_FALSE(SDL_IsTextInputActive()) << "after switching to mode " << mode;
        EXPECT_EQ(SDL_EventState(SDL_TEXTINPUT, SDL_QUERY), SDL_DISABLE);
    }
}

TEST(Desktop, AltEnterSwitchesBetweenWindowAndFullScreen) {
    EnsureInit();
    ChangeWindowMode(1);
    const struct {
        Uint16 mod;
        SDL_Scancode key;
        bool fullScreenAfter;
    } cases[] = {
        // clang-format off
        {KMOD_LALT, SDL_SCANCODE_RETURN, true},   {KMOD_NONE, SDL_SCANCODE_RETURN, true},
        {KMOD_RALT, SDL_SCANCODE_KP_ENTER, false}, {KMOD_LALT, SDL_SCANCODE_Z, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(SysTestWindow());
        e.key.keysym.scancode = c.key;
        e.key.keysym.mod = c.mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        EXPECT_EQ(ProcessMessage(), 0);
        const bool full = (SDL_GetWindowFlags(SysTestWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        EXPECT_EQ(full, c.fullScreenAfter) << "mod " << c.mod << " key " << c.key;
    }
    ChangeWindowMode(1);
}

TEST(Desktop, GamepadButtonsAndStickPressTheGameKeys) {
    EnsureInit();
    VirtualPad pad;
    const struct {
        SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: the stick instead
        int stick;                        // left stick, up and down
        std::vector<int> keys;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, {kDikUp}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, {kDikDown}},
        {SDL_CONTROLLER_BUTTON_A, 0, {kDikZ}},
        {SDL_CONTROLLER_BUTTON_B, 0, {kDikX}},
        {SDL_CONTROLLER_BUTTON_BACK, 0, {kDikTab}},
        {SDL_CONTROLLER_BUTTON_START, 0, {kDikZ}},
        {SDL_CONTROLLER_BUTTON_X, 0, {0x3C}},  // F2 and F1 while unbound: the title's screens
        {SDL_CONTROLLER_BUTTON_Y, 0, {0x3B}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, {}},
        {SDL_CONTROLLER_BUTTON_INVALID, -32768, {kDikUp}},
        {SDL_CONTROLLER_BUTTON_INVALID, -9000, {kDikUp}},
        {SDL_CONTROLLER_BUTTON_INVALID, -7000, {}},  // within the dead zone
        {SDL_CONTROLLER_BUTTON_INVALID, 7000, {}},
        {SDL_CONTROLLER_BUTTON_INVALID, 9000, {kDikDown}},
        {SDL_CONTROLLER_BUTTON_INVALID, 32767, {kDikDown}},
    };
    for (const auto& c : cases) {
        if (c.button != SDL_CONTROLLER_BUTTON_INVALID) pad.Button(c.button, true);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, c.stick);
        EXPECT_EQ(KeysDown(), c.keys) << "button " << c.button << " stick " << c.stick;
        if (c.button != SDL_CONTROLLER_BUTTON_INVALID) pad.Button(c.button, false);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        EXPECT_EQ(KeysDown(), std::vector<int>{}) << "released: button " << c.button << " stick " << c.stick;
    }
}

TEST(Desktop, GamepadsPluggedInAndOutDuringPlayAddTheirKeys) {
    EnsureInit();
    VirtualPad first;
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{kDikZ});
    {
        VirtualPad second;  // plugged in while the first is held
        second.Button(SDL_CONTROLLER_BUTTON_B, true);
        second.Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
        EXPECT_EQ(KeysDown(), (std::vector<int>{kDikZ, kDikX, kDikUp}));
        second.Unplug();  // pulled out with its buttons held: they are let go
        EXPECT_EQ(KeysDown(), std::vector<int>{kDikZ});
    }
    first.Unplug();
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    VirtualPad again;  // a pad plugged in again works as before
    again.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{kDikTab});
}

TEST(Desktop, ThePadLastPressedIsToldByTheLetteringOfItsType) {
    EnsureInit();
    const struct {
        Uint16 vendor, product;
        int kind;
    } cases[] = {
        {0x045e, 0x028e, kInputPadXbox},         // an Xbox 360 pad
        {0x054c, 0x05c4, kInputPadPlayStation},  // a DualShock 4
        {0x057e, 0x2009, kInputPadNintendo},     // a Switch Pro pad
        {0, 0, kInputPadXbox},                   // a pad of no known type: lettered A B X Y
    };
    for (const auto& c : cases) {
        VirtualPad pad(c.vendor, c.product);
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        EXPECT_EQ(KeysDown(), std::vector<int>{kDikZ});
        EXPECT_EQ(lastInput, c.kind) << std::hex << c.vendor << ":" << c.product;
        pad.Button(SDL_CONTROLLER_BUTTON_A, false);
        EXPECT_EQ(KeysDown(), std::vector<int>{});
        EXPECT_EQ(lastInput, c.kind) << "let go: still the pad's";
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000);
        KeysDown();
        EXPECT_EQ(lastInput, c.kind) << "the stick";
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    }
}

// --- The sharp scaling, read back from the window's surface ---

// Colour 0xRRGGBB of a pixel of the window's surface.
u32 SurfacePixel(SDL_Surface* s, int x, int y) {
    const u32* row = reinterpret_cast<const u32*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
    return row[x] & 0xFFFFFF;
}

// Presents `frame` on a window of w x h and returns its surface.
SDL_Surface* PresentAt(int w, int h, const std::vector<u32>& frame) {
    SDL_SetWindowSize(SysTestWindow(), w, h);
    ProcessMessage();
    EXPECT_EQ(PresentFrame(frame.data()), 0);
    SDL_Surface* s = SDL_GetWindowSurface(SysTestWindow());
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    return s;
}

TEST(Desktop, PictureKeepsItsShapeWithBlackBarsAndIsExactAtItsOwnSize) {
    EnsureInit();
    std::vector<u32> frame(kScreenW * kScreenH);
    for (int i = 0; i < kScreenW * kScreenH; ++i) frame[i] = (static_cast<u32>(i) * 2654435761u) >> 8;
    SDL_Surface* s = PresentAt(kScreenW, kScreenH, frame);
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) ASSERT_EQ(SurfacePixel(s, x, y), frame[y * kScreenW + x]) << x << "," << y;
    }
    std::vector<u32> white(kScreenW * kScreenH, 0xFFFFFF);
    const struct {
        int w, h;
        SDL_Rect picture;
    } cases[] = {
        {1920, 1080, {240, 0, 1440, 1080}},
        {1366, 768, {171, 0, 1024, 768}},
        {800, 700, {0, 50, 800, 600}},
        {1280, 960, {0, 0, 1280, 960}},
    };
    for (const auto& c : cases) {
        s = PresentAt(c.w, c.h, white);
        const SDL_Rect& p = c.picture;
        for (int y = 0; y < c.h; y += 7) {
            for (int x = 0; x < c.w; ++x) {
                const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
                ASSERT_EQ(SurfacePixel(s, x, y), inside ? 0xFFFFFFu : 0u)
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
        }
    }

    // Something drawn over a bar (another window, on a desktop without a compositor) is cleared
    // once the window says it was uncovered.
    SDL_Rect bar = {0, 0, 240, 1080};
    s = PresentAt(1920, 1080, white);
    SDL_FillRect(s, &bar, 0x00808080);
    ASSERT_EQ(PresentFrame(white.data()), 0);
    EXPECT_EQ(SurfacePixel(s, 10, 10), 0x808080u) << "the bars are left alone from frame to frame";
    SDL_Event exposed = {};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(SysTestWindow());
    SDL_PushEvent(&exposed);
    ProcessMessage();
    ASSERT_EQ(PresentFrame(white.data()), 0);
    EXPECT_EQ(SurfacePixel(s, 10, 10), 0u);
    EXPECT_EQ(SurfacePixel(s, 240, 10), 0xFFFFFFu);
}

// Stripes of alternating colours across the game's columns (and, turned, rows), one or two game
// pixels wide, at whole and at fractional factors: every stripe shows, every edge between two is
// at most one window pixel wide (a window pixel mixes only the two game pixels it straddles, its
// value between their colours), a whole factor mixes nothing, and the pure blocks differ by at
// most one pixel in width. (Stripes one pixel wide are read only from twice the game's size on:
// below it a game pixel may lie across three window pixels with none of them whole, so that two
// edges meet.)
TEST(Desktop, SharpScalingKeepsEveryEdgeWithinOneWindowPixel) {
    EnsureInit();
    const u32 dark = 0x102030, light = 0xF0E0D0;
    const struct {
        int w, h, left, top, pictureW, pictureH;
    } cases[] = {
        {1920, 1080, 240, 0, 1440, 1080},  // 2.25
        {1366, 768, 171, 0, 1024, 768},    // 1.6
        {800, 700, 0, 50, 800, 600},       // 1.25
        {2560, 1440, 320, 0, 1920, 1440},  // 3: no mixed pixel at all
    };
    for (const int stripe : {1, 2})
        for (const bool turned : {false, true}) {
            std::vector<u32> frame(kScreenW * kScreenH);
            for (int y = 0; y < kScreenH; ++y) {
                for (int x = 0; x < kScreenW; ++x) {
                    frame[y * kScreenW + x] = ((turned ? y : x) / stripe & 1) != 0 ? light : dark;
                }
            }
            for (const auto& c : cases) {
                if (stripe == 1 && c.pictureW < 2 * kScreenW) continue;
                SCOPED_TRACE(testing::Message()
                             << c.w << "x" << c.h << (turned ? " rows" : " columns") << ", stripes " << stripe);
                SDL_Surface* s = PresentAt(c.w, c.h, frame);
                const int length = turned ? c.pictureH : c.pictureW;
                const int stripes = (turned ? kScreenH : kScreenW) / stripe;
                std::vector<int> widths;  // pure runs of one colour
                int run = 0, mixedRun = 0, mixed = 0, widestEdge = 0;
                u32 last = 0;
                for (int i = 0; i < length; ++i) {
                    const u32 v =
                        turned ? SurfacePixel(s, c.left + 3, c.top + i) : SurfacePixel(s, c.left + i, c.top + 3);
                    if (v == dark || v == light) {
                        // A change of colour ends a block, through a mixed pixel or none.
                        if (run > 0 && (v != last || mixedRun > 0)) widths.push_back(run), run = 0;
                        ++run;
                        last = v;
                        mixedRun = 0;
                        continue;
                    }
                    ++mixed;
                    widestEdge = std::max(widestEdge, ++mixedRun);
                    for (int shift : {0, 8, 16}) {
                        const u32 ch = v >> shift & 0xFF, lo = dark >> shift & 0xFF, hi = light >> shift & 0xFF;
                        EXPECT_TRUE(ch > lo && ch < hi) << "mixed pixel " << i << " is no mix of its two neighbours";
                    }
                    if (run > 0) widths.push_back(run), run = 0;
                }
                if (run > 0) widths.push_back(run);
                EXPECT_LE(widestEdge, 1) << "an edge wider than one window pixel";
                EXPECT_EQ(static_cast<int>(widths.size()), stripes);
                const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
                EXPECT_LE(*widest - *narrowest, 1);
                if (c.pictureW % kScreenW == 0) {
                    EXPECT_EQ(mixed, 0);
                }
            }
        }
    SDL_SetWindowSize(SysTestWindow(), kScreenW, kScreenH);
}

TEST(Desktop, WholePixelsShowTheLargestWholeMultipleBlackAllRound) {
    EnsureInit();
    std::vector<u32> frame(kScreenW * kScreenH);
    for (int i = 0; i < kScreenW * kScreenH; ++i) frame[i] = ((static_cast<u32>(i) * 2654435761u) >> 8) | 0x010101;
    const struct { int w, h, times; } cases[] = {{1366, 768, 1}, {1920, 1080, 2}, {2560, 1440, 3}, {1300, 1000, 2}};
    ASSERT_EQ(GfxSetScaling(1), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        SDL_Surface* s = PresentAt(c.w, c.h, frame);
        const int left = (c.w - kScreenW * c.times) / 2, top = (c.h - kScreenH * c.times) / 2;
        // Every picture pixel a block of times x times window pixels; black beyond the picture.
        for (int y = 0; y < kScreenH; y += 7) {
            for (int x = 0; x < kScreenW; x += 5) {
                for (int k = 0; k < c.times * c.times; k += c.times + 1) {
                    ASSERT_EQ(SurfacePixel(s, left + x * c.times + k % c.times, top + y * c.times + k / c.times),
                              frame[y * kScreenW + x]);
                }
            }
        }
        EXPECT_EQ(SurfacePixel(s, left - 1, c.h / 2), 0u);
        EXPECT_EQ(SurfacePixel(s, left + kScreenW * c.times, c.h / 2), 0u);
        if (top > 0) {
            EXPECT_EQ(SurfacePixel(s, c.w / 2, top - 1), 0u);
        }
    }
    ASSERT_EQ(GfxSetScaling(0), 0);
    SDL_SetWindowSize(SysTestWindow(), kScreenW, kScreenH);
}

}  // namespace
