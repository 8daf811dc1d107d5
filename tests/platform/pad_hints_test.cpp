// pad_hints_test.cpp -- the game on the desktop layer with SDL's virtual pads: the help lines and
// the title name that pad's own buttons, in pictures; screenshots in artifacts/platform
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/run_game.h"
#include "game/assets.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_test.h"
#include "scenes/scenes.h"
#include "scenes/settings_effect.h"
#include "virtual_pad.h"

namespace {

// The rows of the title's line under PRESS Z KEY and of the screens' help line.
constexpr SDL_Rect kStartLine = {0, 292, 640, 24};
constexpr SDL_Rect kHelpLine = {0, 414, 640, 22};

// The game started as the program's top starts it, in a window, on the game's own assets.
void StartTheGame() {
    if (SysGetWindow() != 0) return;
    SysTestSetInstanceName(("haroka-pad-hints-" + std::to_string(getpid())).c_str());
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the dummy window never has the focus
    ASSERT_EQ(chdir(HAROKA_GAME_DIR), 0);
    ChangeWindowMode(kWindowed);
    ASSERT_EQ(SysInit(), 0) << SDL_GetError();
    GfxSetTarget(kBackBuffer);
    game.colors.white = GfxMakeColor(255, 255, 255);
    game.colors.black = GfxMakeColor(0, 0, 0);
    LoadAssets();
    game.program.settings = DefaultSettings();
    StartScenes();
    ApplySettings();
}

// Button `b` of `pad` pressed for `frames` frames of the game, then let go for as many.
void Press(VirtualPad& pad, SDL_GameControllerButton b, int frames = 4) {
    pad.Button(b, true);
    for (int i = 0; i < frames; ++i) ASSERT_EQ(RunFrame(), 0);
    pad.Button(b, false);
    for (int i = 0; i < frames; ++i) ASSERT_EQ(RunFrame(), 0);
}

// The window's picture now, kept as artifacts/platform/NAME.bmp.
SDL_Surface* Shot(const char* name) {
    SDL_Surface* s = SDL_GetWindowSurface(SysTestWindow());
    const std::string folder = std::string(HAROKA_ARTIFACTS);
    SDL_SaveBMP(s, (folder + "/" + name + ".bmp").c_str());
    return s;
}

// Pixels of the rectangle whose colour `is` picks.
template <typename Pick> int Count(SDL_Surface* s, const SDL_Rect& r, Pick is) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            Uint8 red, green, blue;
            SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &red, &green, &blue);
            n += is(red, green, blue) ? 1 : 0;
        }
    return n;
}

bool Green(int r, int g, int b) {
    return g > r + 60 && g > b + 60;
}
bool Red(int r, int g, int b) {
    return r > g + 80 && r > b + 80;
}
bool Blue(int r, int g, int b) {
    return b > r + 50 && b > g + 40;
}

TEST(PadHints, AnXboxPadIsNamedByItsLettersAndAPlayStationPadByItsSymbols) {
    StartTheGame();
    const struct {
        const char* name;
        Uint16 vendor, product;
        bool (*attack)(int, int, int);  // the colour of the south button's picture
        bool (*shield)(int, int, int);  // and of the east button's
    } pads[] = {
        {"xbox", 0x045e, 0x028e, Green, Red},        // an Xbox 360 pad: A green, B red
        {"playstation", 0x054c, 0x05c4, Blue, Red},  // a DualShock 4: the cross blue, the circle red
    };
    for (const auto& p : pads) {
        SCOPED_TRACE(p.name);
        VirtualPad pad(p.vendor, p.product);
        for (int i = 0; i < 30; ++i) ASSERT_EQ(RunFrame(), 0);
        ASSERT_EQ(game.scene.id, SceneId::Prologue);
        Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // stop: nothing on the title, but the pad is the last input
        SDL_Surface* title = Shot((std::string("pad-") + p.name + "-title").c_str());
        EXPECT_GT(Count(title, kStartLine, p.attack), 20) << "the title names the pad's attack button";
        Press(pad, SDL_CONTROLLER_BUTTON_Y);  // the north button: the settings
        ASSERT_EQ(game.scene.id, SceneId::Settings);
        SDL_Surface* settings = Shot((std::string("pad-") + p.name + "-settings").c_str());
        EXPECT_GT(Count(settings, kHelpLine, p.attack), 20) << "the help names the attack button";
        EXPECT_GT(Count(settings, kHelpLine, p.shield), 20) << "the help names the shield button";
        Press(pad, SDL_CONTROLLER_BUTTON_B);  // the east button: the shield, back to the title
        for (int i = 0; i < 10; ++i) ASSERT_EQ(RunFrame(), 0);
        ASSERT_EQ(game.scene.id, SceneId::Prologue);
        Press(pad, SDL_CONTROLLER_BUTTON_X);  // the west button: the records
        ASSERT_EQ(game.scene.id, SceneId::Records);
        for (int i = 0; i < 60; ++i) ASSERT_EQ(RunFrame(), 0);  // the screen waits for quiet keys first
        SDL_Surface* records = Shot((std::string("pad-") + p.name + "-records").c_str());
        EXPECT_GT(Count(records, kHelpLine, p.attack), 20) << "the records help names the attack button";
        Press(pad, SDL_CONTROLLER_BUTTON_B);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(RunFrame(), 0);
        ASSERT_EQ(game.scene.id, SceneId::Prologue);
    }
}

}  // namespace
