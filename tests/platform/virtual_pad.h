// virtual_pad.h -- a gamepad for the desktop layer's tests: SDL's virtual joystick of the
// game-controller kind, plugged in for as long as it lives
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/platform.h"

// A gamepad plugged in: SDL's virtual joystick of the game-controller kind, every button and
// axis numbered as SDL's controller names them.
struct VirtualPad {
    int device = -1;
    SDL_Joystick* joystick = nullptr;

    explicit VirtualPad(Uint16 vendor = 0, Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc = {};
        desc.vendor_id = vendor;  // SDL knows a pad's type by its maker's and product's numbers
        desc.product_id = product;
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        ProcessMessage();  // the game hears of the new pad
    }

    void Unplug() {
        if (joystick == nullptr) return;
        const int index = device;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(index);
        ProcessMessage();
    }

    ~VirtualPad() { Unplug(); }

    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    void Axis(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(value));
    }
};
