// settings_effect.cpp -- the player's settings put into effect: keys bound, volumes, mute, scaling,
// the language's title and marks
#include "scenes/settings_effect.h"

#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"

namespace {

// Whole-number division: a top volume of 10 would give steps of 10 percent, so volume 7 plays at
// 70.
enum { kVolumePercentStep = 100 / kMaxVolume };

}  // namespace

void SaveSettings() {
    char text[kMaxSettingsBytes];
    const int length = FormatSettings(game.program.settings, text, sizeof text);
    SysSaveSettings(text, length);
}

// Also ends the settings screen's wait for a key: ChangeItem unbinds everything with a count of 0,
// and StopChoosing calls this to bind it again.
void BindActions() {
    unsigned char gameKeys[kActionCount];
    // Entry `a` of all three arrays passed below belongs to the same action, so they must keep one
    // order.
    for (int a = 0; a < kActionCount; ++a) gameKeys[a] = kActionGameKeys[a];
    InpBindKeys(gameKeys, game.program.settings.keys, game.program.settings.buttons, kActionCount);
}

void ApplyVolumes() {
    const Settings& s = game.program.settings;
    // Mute only replaces the volume sent to the platform; the stored one is untouched, so unmuting
    // brings it back.
    const int music = s.muted ? 0 : s.musicVolume * kVolumePercentStep;
    const int effects = s.muted ? 0 : s.effectsVolume * kVolumePercentStep;
    const int pieces[] = {game.assets.bgmCave, game.assets.bgmPrologue, game.assets.bgmEscape, game.assets.bgmShield};
    const int effectSounds[] = {game.assets.sndShot, game.assets.sndDamage, game.assets.sndItem};
    for (const int handle : pieces) SndSetVolume(handle, music);
    for (const int handle : effectSounds) SndSetVolume(handle, effects);
    GfxShowMuteMark(s.muted ? 1 : 0);
}

void ApplyLanguage() {
    const GameTexts& t = Texts();
    // The row comes from game.program.language, not settings.language, so code that changes the
    // language must set both; a value out of range takes the code of row 0.
    const int row = static_cast<int>(game.program.language);
    SysSetTitle(t.windowTitle);
    SysSetLanguage(kLanguageCodes[row >= 0 && row < kLanguageCount ? row : 0], t.replayNotice, t.muteMark);
}

void ToggleMute() {
    game.program.settings.muted = game.program.settings.muted ? 0 : 1;
    ApplyVolumes();
    SaveSettings();
}

void ApplySettings() {
    BindActions();
    ApplyVolumes();
    GfxSetScaling(game.program.settings.wholePixels);
    ApplyLanguage();
}
