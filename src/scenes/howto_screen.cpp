// howto_screen.cpp -- the how-to-play screen, opened from the title with F3: the goal and the
// rules a page of topics at a time, then the keys and pad buttons as they are bound now
#include <cstdio>

#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/key_hints.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

namespace {

enum {
    kHeadingX = 64,
    kPageX = 552,  // "1/3" on the heading's row
    kHeadingY = 28,
    kTopicX = 64,
    kTopicLineX = 80,
    kFirstY = 62,
    kLineStep = 20,
    kTopicStep = 66,  // a topic's name and its two lines, and a gap
    kKeyColumnX = 272,
    kPadColumnX = 432,
    kColumnsY = 92,
    kFirstKeyY = 118,
    kKeyStep = 22,
    kHelpY = 418,
    kKeysPage = kHowToPages - 1,  // the last page: the keys
    kNoAction = -1,
};

// The first topic of each page of topics, and the end of the last.
const int kFirstTopic[kKeysPage + 1] = {0, 5, kHowToTopics};

HowToScreen& Screen() {
    return game.screens.howTo;
}

// The name of pad button `button` when no action has taken it (then it presses the game's own
// key it stands for), else "-".
const char* FreeButton(int button) {
    return ActionOfButton(game.program.settings, button, kNoAction) < 0 ? ButtonName(button) : "-";
}

void DrawTopics(int page) {
    const GameTexts& t = Texts();
    for (int topic = kFirstTopic[page]; topic < kFirstTopic[page + 1]; ++topic) {
        const int y = kFirstY + (topic - kFirstTopic[page]) * kTopicStep;
        GfxDrawText(kTopicX, y, game.colors.white, "%s", t.howToTopics[topic]);
        for (int line = 0; line < kHowToTopicLines; ++line) {
            GfxDrawText(kTopicLineX, y + (line + 1) * kLineStep, game.colors.white, "%s", t.howToText[topic][line]);
        }
    }
}

// The keys page: each action's key and pad button as bound now (the D-pad and Start always
// press up, down and attack), then the game's own keys.
void DrawKeys() {
    const GameTexts& t = Texts();
    const Settings& s = game.program.settings;
    const int white = game.colors.white;
    GfxDrawText(kHeadingX, kFirstY, white, "%s", t.howToKeysTitle);
    GfxDrawText(kKeyColumnX, kColumnsY, white, "%s", t.howToKeyColumn);
    GfxDrawText(kPadColumnX, kColumnsY, white, "%s", t.howToPadColumn);
    const char* const fixedPad[kActionCount] = {"\xE2\x86\x91", "\xE2\x86\x93", "Start", nullptr, nullptr};  // ↑ ↓
    for (int a = 0; a < kActionCount; ++a) {
        const int y = kFirstKeyY + a * kKeyStep;
        GfxDrawText(kHeadingX, y, white, "%s", t.howToActions[a]);
        GfxDrawText(kKeyColumnX, y, white, "%s", BoundKeyName(a));
        const char* button = s.buttons[a] == kNoButton ? nullptr : ButtonName(s.buttons[a]);
        if (button != nullptr && fixedPad[a] != nullptr) {
            // The D-pad's arrow first; the pad's A before Start, which presses it too.
            const bool arrow = a != kActionAttack;
            GfxDrawText(kPadColumnX, y, white, "%s, %s", arrow ? fixedPad[a] : button, arrow ? button : fixedPad[a]);
        } else {
            GfxDrawText(kPadColumnX, y, white, "%s",
                        button != nullptr        ? button
                        : fixedPad[a] != nullptr ? fixedPad[a]
                                                 : "-");
        }
    }
    const bool f3Free = ActionOfKey(s, kKeyF3, kNoAction) < 0;
    const char* const keys[] = {"F1", "F2", f3Free ? "F3" : "-", "M", "Esc, F12", "Alt+Enter"};
    const char* const pads[] = {
        FreeButton(kPadNorth), FreeButton(kPadWest), FreeButton(kPadRightShoulder), "-", "-", "-"};
    for (int i = 0; i < kHowToKeys - kActionCount; ++i) {
        const int y = kFirstKeyY + (kActionCount + i) * kKeyStep;
        GfxDrawText(kHeadingX, y, white, "%s", t.howToActions[kActionCount + i]);
        GfxDrawText(kKeyColumnX, y, white, "%s", keys[i]);
        GfxDrawText(kPadColumnX, y, white, "%s", pads[i]);
    }
}

void DrawHowTo() {
    const GameTexts& t = Texts();
    const int page = Screen().page;
    DrawScreenBackdrop(t.howToTitle);
    GfxDrawText(kPageX, kHeadingY, game.colors.white, "%d/%d", page + 1, int{kHowToPages});
    if (page == kKeysPage) {
        DrawKeys();
    } else {
        DrawTopics(page);
    }
    if (HintsForTouch()) {
        GfxDrawText(kHeadingX, kHelpY, game.colors.white, "%s", t.howToTouchHelp);
    } else {
        GfxDrawText(kHeadingX, kHelpY, game.colors.white, t.howToHelp, BoundKeyName(kActionAttack),
                    BoundKeyName(kActionShield));
    }
}

void TurnPage(int step) {
    Screen().page = ((Screen().page + step) % kHowToPages + kHowToPages) % kHowToPages;
}

}  // namespace

void OpenHowTo() {
    game.scene.id = SceneId::HowTo;
    game.scene.entered = 0;
}

SceneStep UpdateHowTo() {
    HowToScreen& screen = Screen();
    if (game.scene.entered == 0) {
        screen.page = 0;
        screen.leaving = 0;
        screen.waitingForRelease = 1;  // F3 (or the pad's button) is still down
        game.scene.entered = 1;
    }
    if (screen.leaving) {
        if (BackToTitleOnceEscIsUp(screen.leaving, kTitleGoesOn)) return SceneStep::RunNow;
    } else if (screen.waitingForRelease) {
        if (!AnyKeyDown()) screen.waitingForRelease = 0;
    } else if (KeyNewlyPressed(kKeyEsc) || KeyNewlyPressed(kKeyX)) {
        screen.leaving = 1;
    } else if (KeyNewlyPressed(kKeyRight) || KeyNewlyPressed(kKeyDown) || KeyNewlyPressed(kKeyZ)) {
        TurnPage(1);
    } else if (KeyNewlyPressed(kKeyLeft) || KeyNewlyPressed(kKeyUp)) {
        TurnPage(-1);
    }
    DrawHowTo();
    return SceneStep::Stay;
}
