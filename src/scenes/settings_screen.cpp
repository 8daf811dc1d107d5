// settings_screen.cpp -- the settings screen, opened from the title with F1
#include <cstdio>

#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/narration.h"
#include "scenes/key_hints.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"
#include "scenes/settings_effect.h"

namespace {

enum {
    kItemKeys = 0,     // 0..4: the key of each action
    kItemButtons = 5,  // 5..9: the pad button of each action
    kItemMusic = 10,
    kItemEffects = 11,
    kItemMute = 12,
    kItemCalmer = 13,
    kItemScaling = 14,
    kItemLanguage = 15,
    kItemDefaults = 16,
    kItemBack = 17,
    // Narration at the player's own pace and texts spoken: after the screen's first page, which
    // stays as it was; the list scrolls to them.
    kItemPace = 18,
    kItemSpeech = 19,
    // Progress: the list's last line.
    kItemProgress = 20,
    // Game speed and going faster, below them.
    kItemSpeed = 21,
    kItemFaster = 22,
    kLines = kSettingsItems + 3 + kSettingsSpeedItems,  // the lines of the list
    kShownLines = kSettingsItems,                       // the lines on the screen at once

    kNoticeFrames = 120,  // two seconds
    kHeadingX = 64,
    kItemX = 96,
    kValueX = 360,
    kMarkerX = 72,
    kFirstItemY = 62,
    kItemStep = 19,
    kHelpY = 418,
    kNoticeY = 444,
    kHighlight = 48,  // blend amount of the chosen line's bar
    kScrollMarkX = 560,   // the middle of the marks that more lines lie above or below
    kScrollMarkRows = 6,  // their height, and half their width
};

enum Notice {
    kNoticeNone = 0,
    kNoticeTaken = 1,
    kNoticeReserved = 2,
    kNoticeMuted = 3,
    kNoticeUnmuted = 4,
    kNoticeDefaults = 5,
};

SettingsScreen& Screen() {
    return game.screens.settings;
}

void ShowNotice(int notice) {
    Screen().notice = notice;
    Screen().noticeFrames = kNoticeFrames;
}

// The first key newly pressed this frame, or -1.
int NewlyPressedKey() {
    for (int code = 1; code < kKeyCount; ++code) {
        if (KeyNewlyPressed(code)) return code;
    }
    return -1;
}

void StopChoosing() {
    Screen().choosing = 0;
    Screen().waitingForRelease = 1;
    BindActions();
}

// The new key of `action`: refused when F12 or another of the game's own, a key without a
// name, or a key that another action has. A refused key is told and the screen waits on for the
// next key (it used to stop waiting, and the next key was lost).
void TakeKey(int action, int code) {
    if (KeyReserved(code) || KeyName(code) == nullptr) {
        ShowNotice(kNoticeReserved);
    } else if (ActionOfKey(game.program.settings, code, action) >= 0) {
        ShowNotice(kNoticeTaken);
    } else {
        game.program.settings.keys[action] = static_cast<std::uint8_t>(code);
        SaveSettings();
        StopChoosing();
    }
}

void TakeButton(int action, int button) {
    if (!ButtonBindable(button)) {
        ShowNotice(kNoticeReserved);
    } else if (ActionOfButton(game.program.settings, button, action) >= 0) {
        ShowNotice(kNoticeTaken);
    } else {
        game.program.settings.buttons[action] = static_cast<std::uint8_t>(button);
        SaveSettings();
        StopChoosing();
    }
}

// Waits for the key (or button) of the chosen action; Esc gives up choosing.
void UpdateChoosing() {
    SettingsScreen& screen = Screen();
    const int code = NewlyPressedKey();
    if (code < 0) return;
    if (code == kKeyEsc) {
        StopChoosing();
        return;
    }
    const bool isButton = code >= kPadButtonKeys && code < kActionPressKeys;
    if (screen.item < kItemButtons) {
        if (code < kPadButtonKeys) TakeKey(screen.item - kItemKeys, code);
    } else if (isButton) {
        TakeButton(screen.item - kItemButtons, code - kPadButtonKeys);
    }
}

int Wrapped(int value, int step, int count) {
    return ((value + step) % count + count) % count;
}

// Z (step 0), Left (-1) or Right (+1) on the chosen line.
void ChangeItem(int step) {
    Settings& s = game.program.settings;
    const int item = Screen().item;
    if (item < kItemMusic) {
        // The touch pad has no key to bind and no Esc to give up with.
        if (step != 0 || HintsForTouch()) return;
        Screen().choosing = 1;
        Screen().waitingForRelease = 1;
        Screen().noticeFrames = 0;  // the question, not an older notice
        InpBindKeys(nullptr, nullptr, nullptr, 0);
        return;
    }
    switch (item) {
    case kItemMusic:
    case kItemEffects: {
        std::int32_t& volume = item == kItemMusic ? s.musicVolume : s.effectsVolume;
        volume = step == 0 ? Wrapped(volume, 1, kMaxVolume + 1) : volume + step;
        if (volume < 0) volume = 0;
        if (volume > kMaxVolume) volume = kMaxVolume;
        ApplyVolumes();
        if (item == kItemEffects) SndPlay(game.assets.sndItem, PlayOnce, kFromStart);
        break;
    }
    case kItemMute:
        ToggleMute();
        ShowNotice(game.program.settings.muted ? kNoticeMuted : kNoticeUnmuted);
        return;
    case kItemCalmer:
        s.calmerFlashes = s.calmerFlashes ? 0 : 1;
        break;
    case kItemScaling:
        s.wholePixels = s.wholePixels ? 0 : 1;
        GfxSetScaling(s.wholePixels);
        break;
    case kItemLanguage:
        game.program.language =
            static_cast<Language>(Wrapped(static_cast<int>(game.program.language), step < 0 ? -1 : 1, kLanguageCount));
        s.language = static_cast<std::int32_t>(game.program.language);
        ApplyLanguage();
        break;
    case kItemProgress:
        s.progress = s.progress ? 0 : 1;
        break;
    case kItemPace:
        s.narrationPace = s.narrationPace ? 0 : 1;
        break;
    case kItemSpeech:
        s.speech = s.speech ? 0 : 1;
        break;
    case kItemSpeed:
        // Z goes down a step and round from the slowest; Left slower, Right faster.
        if (step == 0) {
            s.gameSpeed = s.gameSpeed <= kSlowestSpeed ? kFullSpeed : s.gameSpeed - kSpeedStep;
        } else {
            s.gameSpeed += step * kSpeedStep;
            if (s.gameSpeed < kSlowestSpeed) s.gameSpeed = kSlowestSpeed;
            if (s.gameSpeed > kFullSpeed) s.gameSpeed = kFullSpeed;
        }
        break;
    case kItemFaster:
        s.fasterToggle = s.fasterToggle ? 0 : 1;
        break;
    case kItemDefaults: {
        const std::int32_t language = s.language;
        const Flag speech = s.speech;  // a player who hears the screen keeps hearing it
        s = DefaultSettings();
        s.language = language;
        s.speech = speech;
        ApplySettings();
        ShowNotice(kNoticeDefaults);
        break;
    }
    case kItemBack:
        Screen().leaving = 1;
        return;
    default:
        return;
    }
    SaveSettings();
}

void UpdateMenu() {
    SettingsScreen& screen = Screen();
    if (KeyNewlyPressed(kKeyEsc) || KeyNewlyPressed(kKeyX)) {
        screen.leaving = 1;
        return;
    }
    if (KeyNewlyPressed(kKeyUp)) screen.item = Wrapped(screen.item, -1, kLines);
    if (KeyNewlyPressed(kKeyDown)) screen.item = Wrapped(screen.item, 1, kLines);
    const bool changed = KeyNewlyPressed(kKeyZ) || KeyNewlyPressed(kKeyLeft) || KeyNewlyPressed(kKeyRight);
    if (KeyNewlyPressed(kKeyZ)) {
        ChangeItem(0);
    } else if (KeyNewlyPressed(kKeyLeft)) {
        ChangeItem(-1);
    } else if (KeyNewlyPressed(kKeyRight)) {
        ChangeItem(1);
    }
    if (changed) screen.saidItem = -1;  // said again, with its value
}

// A line's name.
const char* ItemName(int item) {
    const GameTexts& t = Texts();
    if (item == kItemProgress) return t.settingsProgress;
    if (item == kItemPace) return t.settingsNarrationPace;
    if (item == kItemSpeech) return t.settingsSpeech;
    if (item >= kItemSpeed) return t.speedItems[item - kItemSpeed];
    return t.settingsItems[item];
}

// The value column of a line into `out`.
void FormatValue(int item, char* out, int size) {
    const GameTexts& t = Texts();
    const Settings& s = game.program.settings;
    const SettingsScreen& screen = Screen();
    if (screen.choosing && screen.item == item) {
        std::snprintf(out, static_cast<size_t>(size), "...");
    } else if (item < kItemButtons && HintsForTouch()) {
        // The touch pad's buttons press the actions whatever keys are bound.
        const char* const touchButtons[kActionCount] = {"↑", "↓", "Z", "X", t.settingsTouchGiveUp};
        std::snprintf(out, static_cast<size_t>(size), "%s", touchButtons[item - kItemKeys]);
    } else if (item < kItemButtons) {
        const char* name = KeyName(s.keys[item - kItemKeys]);
        std::snprintf(out, static_cast<size_t>(size), "%s", name != nullptr ? name : "?");
    } else if (item < kItemMusic) {
        const int button = s.buttons[item - kItemButtons];
        const char* name = button == kNoButton ? t.settingsNone : ButtonName(button);
        std::snprintf(out, static_cast<size_t>(size), "%s", name != nullptr ? name : "?");
    } else if (item == kItemMusic || item == kItemEffects) {
        const int volume = item == kItemMusic ? s.musicVolume : s.effectsVolume;
        int n = 0;
        for (int i = 0; i < kMaxVolume && n < size; ++i)
            n += std::snprintf(out + n, static_cast<size_t>(size - n), "%s",
                               i < volume ? t.settingsBarFull : t.settingsBarEmpty);
        if (n < size) std::snprintf(out + n, static_cast<size_t>(size - n), " %d", volume);
    } else if (item == kItemMute || item == kItemCalmer || item == kItemProgress || item == kItemPace ||
               item == kItemSpeech) {
        const Flag on = item == kItemMute       ? s.muted
                        : item == kItemCalmer   ? s.calmerFlashes
                        : item == kItemProgress ? s.progress
                        : item == kItemPace     ? s.narrationPace
                                                : s.speech;
        std::snprintf(out, static_cast<size_t>(size), "%s", on ? t.settingsOn : t.settingsOff);
    } else if (item == kItemScaling) {
        std::snprintf(out, static_cast<size_t>(size), "%s", s.wholePixels ? t.settingsWhole : t.settingsSharp);
    } else if (item == kItemLanguage) {
        std::snprintf(out, static_cast<size_t>(size), "%s", t.languageName);
    } else if (item == kItemSpeed) {
        std::snprintf(out, static_cast<size_t>(size), t.speedPercent, static_cast<int>(s.gameSpeed));
    } else if (item == kItemFaster) {
        std::snprintf(out, static_cast<size_t>(size), "%s", s.fasterToggle ? t.speedToggle : t.speedHold);
    } else {
        out[0] = '\0';
    }
}

const char* NoticeText() {
    const GameTexts& t = Texts();
    const SettingsScreen& screen = Screen();
    if (screen.noticeFrames == 0) {
        if (screen.choosing) return screen.item < kItemButtons ? t.settingsPressKey : t.settingsPressButton;
        return nullptr;
    }
    switch (screen.notice) {
    case kNoticeTaken:
        return t.settingsTaken;
    case kNoticeReserved:
        return t.settingsReserved;
    case kNoticeMuted:
        return t.settingsMuted;
    case kNoticeUnmuted:
        return t.settingsUnmuted;
    case kNoticeDefaults:
        return t.settingsRestored;
    default:
        return nullptr;
    }
}

// A small triangle at the list's right edge, pointing up (-1) or down (1), its tip at `tipY`.
void DrawScrollMark(int tipY, int direction) {
    for (int row = 0; row < kScrollMarkRows; ++row) {
        const int y = tipY - direction * row;
        GfxDrawBox(kScrollMarkX - row, y, kScrollMarkX + row + 1, y + 1, game.colors.white, kFilled);
    }
}

// Marks that more lines lie above or below the ones shown, so the lines after "back to the title"
// are found. A journal made before them is drawn as it was.
void DrawScrollMarks(int top) {
    if (game.program.hintsAsOfOld) return;
    if (top > 0) DrawScrollMark(kFirstItemY + 3, -1);
    if (top + kShownLines < kLines) DrawScrollMark(kFirstItemY + (kShownLines - 1) * kItemStep + 12, 1);
}

// The title's picture darkened behind the lines, the chosen line under a faint bar.
void DrawSettings() {
    const GameTexts& t = Texts();
    DrawScreenBackdrop(t.settingsTitle);
    // The first page shows as it always has; a line beyond it scrolls the list up.
    const int top = Screen().item < kShownLines ? 0 : Screen().item - kShownLines + 1;
    const int chosenY = kFirstItemY + (Screen().item - top) * kItemStep;
    GfxSetBlendMode(kBlendAlpha, kHighlight);
    GfxDrawBox(kHeadingX, chosenY - 2, kScreenWidth - kHeadingX, chosenY + 16, game.colors.white, kFilled);
    GfxSetBlendMode(kBlendOpaque, 255);
    for (int item = top; item < top + kShownLines; ++item) {
        const int y = kFirstItemY + (item - top) * kItemStep;
        if (item == Screen().item) GfxDrawText(kMarkerX, y, game.colors.white, ">");
        const bool touchLine = item < kItemButtons && HintsForTouch();
        GfxDrawText(kItemX, y, game.colors.white, "%s", touchLine ? t.settingsTouchItems[item] : ItemName(item));
        char value[96];
        FormatValue(item, value, sizeof value);
        GfxDrawText(kValueX, y, game.colors.white, "%s", value);
    }
    DrawScrollMarks(top);
    if (HintsForTouch()) {
        GfxDrawText(kHeadingX, kHelpY, game.colors.white, "%s", t.settingsTouchHelp);
    } else {
        DrawHelpLine(kHeadingX, kHelpY, t.settingsHelp, t.settingsHelpKeys, t.settingsHelpPad);
    }
    const char* notice = NoticeText();
    if (notice != nullptr) GfxDrawText(kHeadingX, kNoticeY, game.colors.white, "%s", notice);
}

// Texts spoken: the chosen line, its name and value, once it is chosen or changed.
void SayChosenLine() {
    SettingsScreen& screen = Screen();
    if (screen.choosing || screen.item == screen.saidItem) return;
    screen.saidItem = screen.item;
    const Settings& s = game.program.settings;
    char value[96];
    if (screen.item == kItemMusic || screen.item == kItemEffects) {
        std::snprintf(value, sizeof value, "%d", screen.item == kItemMusic ? s.musicVolume : s.effectsVolume);
    } else {
        FormatValue(screen.item, value, sizeof value);
    }
    char line[kTextBufferSize];
    std::snprintf(line, sizeof line, value[0] != '\0' ? "%s: %s" : "%s", ItemName(screen.item), value);
    Say(line, kSayNow);
}

}  // namespace

SceneStep UpdateSettings() {
    SettingsScreen& screen = Screen();
    if (game.scene.entered == 0) {
        screen = SettingsScreen{};
        screen.waitingForRelease = 1;  // F1 (or the pad's north button) is still down
        screen.mutedShown = game.program.settings.muted;
        screen.saidItem = -1;
        game.scene.entered = 1;
    }
    // M pressed since the last frame (the frame step mutes anywhere) is told here.
    if (game.program.settings.muted != screen.mutedShown)
        ShowNotice(game.program.settings.muted ? kNoticeMuted : kNoticeUnmuted);
    if (screen.noticeFrames > 0) --screen.noticeFrames;
    if (screen.leaving) {
        if (BackToTitleOnceEscIsUp(screen.leaving, kTitleGoesOn)) {
            BuildNarration(game.narration.prologueText, Texts().prologue);  // in the language chosen here
            EnterNarration(Texts().prologue, kAllSentences);                // and as paced here
            return SceneStep::RunNow;
        }
    } else if (screen.waitingForRelease) {
        if (!AnyKeyDown()) screen.waitingForRelease = 0;
    } else if (screen.choosing) {
        UpdateChoosing();
    } else {
        UpdateMenu();
    }
    screen.mutedShown = game.program.settings.muted;
    if (!screen.leaving) SayChosenLine();
    DrawSettings();
    return SceneStep::Stay;
}

bool SettingsTakeEveryKey() {
    return game.screens.settings.choosing;
}
