// howto_screen.cpp -- the how-to-play screen, opened from the title with F3: the goal and the
// rules a page of topics at a time, then the keys and pad buttons as they are bound now
#include <cstdio>
#include <cstring>

#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/key_hints.h"
#include "scenes/narration.h"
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

// A row of the keys page: what it does, its key and its pad buttons.
struct KeyRow {
    const char* action;
    const char* key;
    char pad[32];
};

// Row `row` of the keys page as bound now: an action's key and pad button (the D-pad and Start
// always press up, down and attack), then the game's own keys.
KeyRow KeysPageRow(int row) {
    const GameTexts& t = Texts();
    const Settings& s = game.program.settings;
    KeyRow out = {t.howToActions[row], "-", "-"};
    if (row >= kActionCount) {
        const bool f3Free = ActionOfKey(s, kKeyF3, kNoAction) < 0;
        const char* const keys[] = {"F1", "F2", f3Free ? "F3" : "-", "M", "Esc, F12", "Alt+Enter"};
        const char* const pads[] = {
            FreeButton(kPadNorth), FreeButton(kPadWest), FreeButton(kPadRightShoulder), "-", "-", "-"};
        out.key = keys[row - kActionCount];
        std::snprintf(out.pad, sizeof out.pad, "%s", pads[row - kActionCount]);
        return out;
    }
    const char* const fixedPad[kActionCount] = {"\xE2\x86\x91", "\xE2\x86\x93", "Start", nullptr, nullptr};  // ↑ ↓
    out.key = BoundKeyName(row);
    const char* button = s.buttons[row] == kNoButton ? nullptr : ButtonName(s.buttons[row]);
    if (button != nullptr && fixedPad[row] != nullptr) {
        // The D-pad's arrow first; the pad's A before Start, which presses it too.
        const bool arrow = row != kActionAttack;
        std::snprintf(out.pad, sizeof out.pad, "%s, %s", arrow ? fixedPad[row] : button, arrow ? button : fixedPad[row]);
    } else if (button != nullptr || fixedPad[row] != nullptr) {
        std::snprintf(out.pad, sizeof out.pad, "%s", button != nullptr ? button : fixedPad[row]);
    }
    return out;
}

void DrawKeys() {
    const GameTexts& t = Texts();
    const int white = game.colors.white;
    GfxDrawText(kHeadingX, kFirstY, white, "%s", t.howToKeysTitle);
    GfxDrawText(kKeyColumnX, kColumnsY, white, "%s", t.howToKeyColumn);
    GfxDrawText(kPadColumnX, kColumnsY, white, "%s", t.howToPadColumn);
    for (int row = 0; row < kHowToKeys; ++row) {
        const KeyRow line = KeysPageRow(row);
        const int y = kFirstKeyY + row * kKeyStep;
        GfxDrawText(kHeadingX, y, white, "%s", line.action);
        GfxDrawText(kKeyColumnX, y, white, "%s", line.key);
        GfxDrawText(kPadColumnX, y, white, "%s", line.pad);
    }
}

// Texts spoken: the page shown, once it is shown: its heading and number, then each topic with
// its lines, or each key row.
void SayPage(int page) {
    const GameTexts& t = Texts();
    char text[kTextBufferSize];
    std::snprintf(text, sizeof text, "%s %d/%d", page == kKeysPage ? t.howToKeysTitle : t.howToTitle, page + 1,
                  int{kHowToPages});
    Say(text, kSayNow);
    if (page == kKeysPage) {
        for (int row = 0; row < kHowToKeys; ++row) {
            const KeyRow line = KeysPageRow(row);
            // "action: key, pad-column pad", a part left out where it is "-".
            const bool key = std::strcmp(line.key, "-") != 0, pad = std::strcmp(line.pad, "-") != 0;
            std::snprintf(text, sizeof text, "%s%s%s%s%s", line.action, key ? ": " : "", key ? line.key : "",
                          pad ? ", " : "", pad ? t.howToPadColumn : "");
            if (pad) {
                const std::size_t used = std::strlen(text);
                std::snprintf(text + used, sizeof text - used, " %s", line.pad);
            }
            Say(text, kSayAfter);
        }
        return;
    }
    static_assert(kHowToTopicLines == 2, "a topic is said with its two lines");
    for (int topic = kFirstTopic[page]; topic < kFirstTopic[page + 1]; ++topic) {
        std::snprintf(text, sizeof text, "%s. %s %s", t.howToTopics[topic], t.howToText[topic][0], t.howToText[topic][1]);
        Say(text, kSayAfter);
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
        screen.saidPage = -1;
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
    if (screen.page != screen.saidPage) {
        screen.saidPage = screen.page;
        SayPage(screen.page);
    }
    return SceneStep::Stay;
}
