// scene_common.cpp -- small steps that several scenes share
#include "scenes/scene_common.h"

#include <cstring>

#include "game/settings.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

void StopIfPlaying(int sound) {
    if (SndIsPlaying(sound) == 1) SndStop(sound);
}

void HandOverThroughBlack(SceneId next, int inputEnabled) {
    constexpr int kHandOverWaitMs = 50;
    // The frame counter is shared between scenes and the title gets here with it at 21, so it is
    // cleared, and `entered` at 0 makes the next scene do its entry work.
    game.scene.frame = 0;
    game.scene.id = next;
    game.scene.entered = 0;
    GfxDrawBox(0, 0, kScreenWidth, kScreenHeight, game.colors.black, kFilled);
    SysWaitMs(kHandOverWaitMs);
    game.scene.inputEnabled = inputEnabled;
}

bool BackToTitleOnceEscIsUp(Flag& leaving, Flag titleGoesOn) {
    // Tests whether Esc is held, not newly pressed, so a leaving screen calls this every frame
    // until it returns true.
    if (game.input.keys[kKeyEsc] != 0) return false;
    leaving = 0;
    game.scene.id = SceneId::Prologue;
    // The flag becomes `entered` itself: 1 makes the title skip EnterPrologue, so ticker and music
    // carry on; 0 runs it again.
    game.scene.entered = titleGoesOn;
    return true;
}

bool AnyKeyDown() {
    for (const std::uint8_t key : game.input.keys) {
        if (key != 0) return true;
    }
    return false;
}

void DrawScreenBackdrop(const char* heading) {
    constexpr int kBackdropBrightness = 40;
    constexpr int kHeadingX = 64;
    constexpr int kHeadingY = 28;
    GfxSetBrightness(kBackdropBrightness, kBackdropBrightness, kBackdropBrightness);
    GfxDrawImageStretched(0, 0, kScreenWidth, kScreenHeight, game.assets.imgTitle, kTransparent);
    // Full brightness must be back before the heading, or it would be drawn as dark as the
    // picture.
    GfxSetBrightness(255, 255, 255);
    GfxDrawText(kHeadingX, kHeadingY, game.colors.white, "%s", heading);
}

void BuildNarration(char (&buffer)[kTextBufferSize], const char* const (&sentences)[3]) {
    buffer[0] = '\0';
    for (const char* sentence : sentences) {
        // strncat's limit leaves out the terminator it adds, hence the - 1: with 90 characters in
        // a 100-byte buffer, at most 9 more go in.
        std::strncat(buffer, sentence, sizeof buffer - std::strlen(buffer) - 1);
    }
}

void StartScenes() {
    game.scene = SceneState{};
}

const char* BoundKeyName(int action) {
    // The range is checked before the key table is indexed.
    const char* name = action >= 0 && action < kActionCount ? KeyName(game.program.settings.keys[action]) : nullptr;
    return name != nullptr ? name : "?";
}
