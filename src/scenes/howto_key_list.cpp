// howto_key_list.cpp -- the start-up screen's key list, held up on the player's first start until
// a key is pressed or a few seconds have passed
#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/scenes.h"
#include "scenes/settings_effect.h"

namespace {

enum {
    kKeyListFrames = 353,  // about six seconds of 17 ms frames
    kLineCount = 5,        // the start-up screen's lines: four keys and the credit
    kFirstStartX = 96,
};

const int kLineX[kLineCount] = {96, 96, 96, 96, 240};
const int kLineY[kLineCount] = {160, 190, 220, 250, 444};
// The first start's lines under the four keys: give up, how to play, the two screens, any key.
const int kFirstStartY[kKeyListLines] = {280, 320, 350, 412};
const int kCalmerFlashesHintY = 381;  // between the two screens' keys and "any key"

// True when any key is down now that was up the frame before.
bool AnyKeyNewlyPressed() {
    for (int code = 1; code < kKeyCount; ++code) {
        if (KeyNewlyPressed(code)) return true;
    }
    return false;
}

}  // namespace

void DrawKeyList() {
    const GameTexts& t = Texts();
    for (int i = 0; i < kLineCount; ++i) GfxDrawText(kLineX[i], kLineY[i], game.colors.white, "%s", t.instructions[i]);
    if (!game.program.firstStart) return;
    for (int i = 0; i < kKeyListLines; ++i)
        GfxDrawText(kFirstStartX, kFirstStartY[i], game.colors.white, "%s", t.keyList[i]);
    // Calmer flashes offered before the first hit, unless they are on already.
    if (!game.program.settings.calmerFlashes)
        GfxDrawText(kFirstStartX, kCalmerFlashesHintY, game.colors.white, "%s", t.hintCalmerFlashes);
}

void OpenKeyList() {
    game.scene.id = SceneId::KeyList;
    game.scene.entered = 0;
}

SceneStep UpdateKeyList() {
    std::int32_t& shown = game.screens.howTo.keyListFrames;
    // A key already down when the list came up (the answer to the question box) is not a press.
    const bool pressed = game.scene.entered != 0 && AnyKeyNewlyPressed();
    if (game.scene.entered == 0) {
        shown = 0;
        game.scene.entered = 1;
    }
    ++shown;
    DrawKeyList();
    if (pressed || shown >= kKeyListFrames) {
        // The settings file written now makes the next start a later one, as fast as ever.
        SaveSettings();
        game.scene.id = SceneId::Prologue;
        game.scene.entered = 0;
    }
    return SceneStep::Stay;
}
