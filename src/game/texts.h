// texts.h -- every text of the game by language, in UTF-8, and the clear record's fixed texts
//
// The texts that the player reads are kept in gettext catalogues (po/haroka.pot holds the
// Japanese, po/<code>.po each translation) and turned at build time into the table of
// texts_table.cpp (tools/make_texts.py), each text in the catalogue's own UTF-8. The game picks
// its row by game.program.language, which the program's top sets once at start-up.
#pragma once

#include "game/game_state.h"

// Every text that changes with the language. Formats ("%.1d") are printf formats whose
// conversions are the same in every language (checked when the table is made).
struct GameTexts {
    const char* windowTitle;                    // the main window's title
    const char* questionCaption;                // full-screen question box caption
    const char* question;                       // full-screen question box text
    const char* questionYes;                    // its Yes button
    const char* questionNo;                     // its No button (the default)
    const char* instructions[5];                // the start-up screen's lines, top to bottom
    const char* prologue[3];                    // prologue narration, three sentences
    const char* escape[3];                      // escape narration, three sentences
    const char* endings[3][3];                  // by shields left 0..2: bad, normal, good ending narrations
    const char* shields;                        // "× %.1d" shields left (panel and credits)
    const char* clock;                          // "TIME %.2d:%.2d" run clock (panel and credits)
    const char* hitPoints;                      // "    HP %.3d" hit points on the panel
    const char* creditsThanks[2];               // the credits' two lines of thanks
    const char* creditsHitPoints;               // "  HP %.3d" hit points on the credits
    const char* fileOpenError;                  // standard output's line when the clear record cannot be written
    const char* settingsTitle;                  // the settings screen: its heading
    const char* settingsItems[kSettingsItems];  // its lines, top to bottom
    const char* settingsHelp;                   // its keys, along the bottom
    const char* settingsPressKey;               // asking for the key to bind
    const char* settingsPressButton;            // asking for the pad button to bind
    const char* settingsTaken;                  // a key or button another action has
    const char* settingsReserved;               // a key or button that cannot be bound
    const char* settingsMuted;                  // mute switched on
    const char* settingsUnmuted;                // and off
    const char* settingsRestored;               // the defaults restored
    const char* settingsOn;                     // values: on, off, the two scalings, no button
    const char* settingsOff;
    const char* settingsSharp;
    const char* settingsWhole;
    const char* settingsNone;
    const char* settingsBarFull;          // one step of a volume bar, reached
    const char* settingsBarEmpty;         // and not reached
    const char* languageName;             // the language's own name
    const char* recordsTitle;             // the records screen: its heading
    const char* recordsBest;              // the heading of each ending's best run
    const char* recordsLatest;            // the heading of the latest runs
    const char* recordsNone;              // no run kept yet
    const char* recordsNotYet;            // an ending not reached yet
    const char* recordsHelp;              // its keys, along the bottom
    const char* recordEnds[kRecordEnds];  // how a run ended: the four endings, game over, give-up,
                                          // the light out, quit, unfinished
    // The first start's key list and the how-to-play screen.
    const char* keyList[kKeyListLines];                     // the first start's lines under the start-up screen's
    const char* howToTitle;                                 // the how-to-play screen: its heading
    const char* howToTopics[kHowToTopics];                  // each topic's name: the goal, speed, attack, ...
    const char* howToText[kHowToTopics][kHowToTopicLines];  // and its two lines
    const char* howToKeysTitle;                             // the keys page: its heading
    const char* howToKeyColumn;                             // the heading of its keys' column
    const char* howToPadColumn;                             // and of its pad buttons' column
    const char* howToActions[kHowToKeys];                   // what each key does, top to bottom
    const char* howToHelp;  // its keys, along the bottom ("%s" the attack's, then the shield's)
    // Progress and the calmer flashes' hint.
    const char* settingsProgress;   // the settings screen's line of the progress bar
    const char* hintCalmerFlashes;  // the first start's key list: calmer flashes are on F1
    // Narration at the player's own pace and texts spoken.
    const char* settingsNarrationPace;  // the settings line: narration shown whole, held until Z
    const char* settingsSpeech;         // the settings line: texts spoken
    const char* spokenRunEnd;           // "%s. TIME %.2d:%.2d, HP %d, shields %d": a run's end said aloud
    // Help lines that name the keys and buttons in use, and the settings screen on a phone.
    const char* settingsHelpKeys;                  // "%s/%s ... %s ... %s": faster, stop, attack and shield keys
    const char* settingsHelpPad;                   // "%s ... %s ... %s": the pad's cross, attack's and shield's buttons
    const char* recordsHelpKeys;                   // as settingsHelpKeys, on the records screen
    const char* recordsHelpPad;                    // as settingsHelpPad, on the records screen
    const char* padDirections;                     // the pad's cross, in the help lines
    const char* titleStart;                        // "%s": what starts, under the title's PRESS Z KEY
    const char* settingsTouchHelp;                 // the settings screen's keys on the touch pad
    const char* settingsTouchGiveUp;               // the give-up line's value on the touch pad
    const char* settingsTouchItems[kActionCount];  // the first five lines on the touch pad
    // The replay notice and the mute mark, shown by the platform beside the game's frame
    const char* replayNotice;  // a journal shown: that it is a replay, and the keys that leave it
    const char* muteMark;      // the word of the mark shown while muted
    // Game speed and going faster.
    const char* speedItems[kSettingsSpeedItems];  // the settings lines: game speed, going faster
    const char* speedPercent;                     // a game speed, "%d%%": the settings value and the records' mark
    const char* speedHold;                        // going faster while the key is held
    const char* speedToggle;                      // going faster from one press to the next (or stop)
    // How to play on the touch pad.
    const char* howToTouchHelp;  // the how-to-play screen's keys on the touch pad
};

// Rows of the tables, by Language: Japanese (the source), English, then any other language in
// po/LINGUAS order.
extern const int kLanguageCount;            // rows of the tables below
extern const char* const kLanguageCodes[];  // ISO 639-1 code of each language: "ja", "en", "pt", ...
extern const GameTexts kGameTexts[];        // the texts of each language

// The texts of the language the game is played in.
inline const GameTexts& Texts() {
    const int row = static_cast<int>(game.program.language);
    return kGameTexts[row >= 0 && row < kLanguageCount ? row : 0];
}

// The clear record is the same in every language: its file name (for the file system) and its
// lines, which leave the game as Shift-JIS bytes (scenes/clear_record.cpp converts them).
extern const char kClearRecordFileName[];  // "クリアデータ.txt"
extern const char kTextClearTitle[];       // "クリアデータ" opening of the record
extern const char kTextClearShields[];     // record shields line format
extern const char kTextClearTime[];        // record time line format
extern const char kTextClearHp[];          // record hit points line format
