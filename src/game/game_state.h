// game_state.h -- the one record of every game variable, and the game's fixed numbers
#pragma once

#include <cstdint>

#include "platform/platform.h"  // the keys' scan codes

typedef std::uint8_t Flag;  // 0 or 1

// Screen and tables.
enum {
    kScreenWidth = 640,
    kScreenHeight = 480,
    kKeyCount = 256,
    kTextBufferSize = 1024,
    kCaveObjectCount = 200,
    kCaveObjectsPlaced = 199,  // the 200th slot is never filled
    kWindowRows = 20,
    kBlastCount = 10,
    kWallRows = 4020,
    kExitRow = 4000,
    kNoRow = 9999,        // row of a cave slot that holds no object of the run
    kTickerStartX = 690,  // tickers start just beyond the right edge
    kTickerEndX = -3000,  // and come to rest here
    kPacedLines = 16,     // lines of a narration shown whole, at most
};

// The pads' face buttons (south, east, west, north), which each kind of pad letters its own way:
// their pictures for the three kinds (Xbox-style, PlayStation, Nintendo).
enum {
    kPadFaceButtons = 4,
    kPadPictures = 3 * kPadFaceButtons,
};

// Limits of the run shared by the stage, the encounters and the status panel.
enum {
    kMaxHitPoints = 100,     // hit points at the start of a run, and their cap
    kMaxShields = 3,         // shields at the start of a run
    kFullViewDepth = 20,     // rows in view in full light
    kDarkLimitSeconds = 30,  // darkSeconds at which the light is out (view depth 8)
    kShieldHidden = 4,       // shield icon frame that hides it; the blinking cycle wraps after it
};

// The actions a player can bind, in the order of the settings screen and the file.
enum Action {
    kActionUp = 0,
    kActionDown = 1,
    kActionAttack = 2,
    kActionShield = 3,
    kActionGiveUp = 4,
    kActionCount = 5,
};

enum {
    kFullSpeed = 100,          // game speed: every frame after 17 ms
    kSlowestSpeed = 50,        // the slowest game speed, a frame after 34 ms
    kSpeedStep = 10,           // game speeds go 100, 90 .. 50
    kMaxVolume = 10,           // volumes are 0..10; 10 is the sound as recorded
    kNoButton = 0xFF,          // an action that no pad button presses
    kSavedLanguageAuto = -1,   // no language chosen: the command line or the environment decides
    kMaxSettingsBytes = 2048,  // a settings file longer than this is read only this far
};

// The game's key of each action, which the bound key or button presses.
inline constexpr std::uint8_t kActionGameKeys[kActionCount] = {kKeyUp, kKeyDown, kKeyZ, kKeyX, kKeyTab};

struct Settings {
    std::uint8_t keys[kActionCount];     // scan code of the key that presses each action
    std::uint8_t buttons[kActionCount];  // pad button (kPadButton*) of each action, or kNoButton
    std::int32_t musicVolume;            // 0..10
    std::int32_t effectsVolume;          // 0..10
    Flag muted;                          // nothing heard; the sounds still play for the game
    Flag calmerFlashes;                  // the hit flash darkens by half instead of blacking out
    Flag wholePixels;                    // scaled by whole multiples only, black all round
    std::int32_t language;               // a Language chosen on the settings screen, or kSavedLanguageAuto
    // Progress.
    Flag progress;  // a bar beside the status panel shows how far the exit is
    // Narration at the player's own pace and texts spoken.
    Flag narrationPace;  // each narration shown whole, a sentence to a line or more, held until Z
    Flag speech;         // texts spoken: the question, the narrations, the chosen line, a run's end
    // Game speed and going faster.
    std::int32_t gameSpeed;  // percent of full speed, kFullSpeed down to kSlowestSpeed in kSpeedStep
    Flag fasterToggle;       // a press of the faster action holds it until the next press or stop
};

// The scene that the main loop runs.
enum class SceneId : std::int32_t {
    Prologue = 0,
    Ready = 1,
    Playing = 2,
    GameOver = 3,
    Escape = 4,
    Ending = 5,
    Credits = 6,
    Settings = 7,  // the player's settings, opened from the title
    Records = 8,   // the player's kept runs, opened from the title
    KeyList = 9,   // the first start's key list, held until a key or a few seconds
    HowTo = 10,    // how to play, opened from the title
};

// The language of every text (game/texts.h): Japanese, the source, unless chosen otherwise.
enum class Language : std::int32_t {
    Japanese = 0,
    English = 1,  // also the language of a player whose own the game lacks
};

// Object kinds; also the number of the kind's sprite sheet (KindIndex).
enum class ObjectKind : std::int32_t {
    Denti = 0,  // light item
    Hati = 1,   // heal item
    Kinoko = 2,
    Slime = 3,
    Spider = 4,
    Bat = 5,
    Snake = 6,
    Fire = 7,
    Skull = 8,
};
enum { kKindCount = 9 };  // object kinds, Denti..Skull

// The kind's number, 0..8: its sprite sheet and its row in the kind tables.
constexpr int KindIndex(ObjectKind kind) {
    return static_cast<int>(kind);
}

// What a cave object is to the player, and what a window row last found there.
enum class Category : std::int32_t {
    None = 0,   // nothing there, or removed
    Foe = 1,    // hurts on contact, hit by the attack and the shield
    Light = 2,  // restores the light
    Heal = 3,   // restores hit points
};

// One placed foe or item of the cave.
struct CaveObject {
    std::int32_t x;          // offset from the corridor centre, -12..12
    std::int32_t y;          // offset from the corridor centre, -8..8
    std::int32_t row;        // cave row; kNoRow when the slot holds no object
    std::int32_t damage;     // hit points the player loses on contact; 0 for items
    std::int32_t hitPoints;  // hits taken before removal: 1, or 2 for a Snake
    Category category;       // what it is to the player; None once removed
    ObjectKind kind;         // what the object is
    std::int32_t hurt;       // hurt animation frame, 0 at rest, 1..3 while shown
};

// One row of the window of rows nearest the player.
struct RowSlot {
    std::int32_t row;          // playerRow + window position
    std::int32_t wallImage;    // wall image handle of that row
    std::int32_t objectIndex;  // caveObjects index found at the last refresh; kept when none, across runs too
    std::int32_t damage;       // that object's damage at the last refresh
    Category category;         // that object's category at the last refresh; None when none
};

// One running hit animation.
struct BlastSlot {
    Flag active;             // 1 while in use
    ObjectKind kind;         // kind of the object hit; its sprite is drawn under the blast
    std::int32_t frame;      // frames drawn so far, 0..4
    std::int32_t windowPos;  // window position at which the blast is drawn
};

// What a new run resets: starting a run is `game.run = RunState{}`, then the cave is placed.
struct RunState {
    std::int32_t viewDepth = kFullViewDepth;        // rows in view: 20, 16, 12 or 8
    std::int32_t playerRow = 0;                     // nearest row; 4000 is the exit
    std::int32_t rowProgress = 0;                   // units run within the row, 0..15 (16 make a row)
    std::int32_t speed = 0;                         // units added to rowProgress per frame, 0..16
    std::int32_t speedTick = 0;                     // frames since the last automatic speed step, 0..10
    std::int32_t hitPoints = kMaxHitPoints;         // the player's hit points, 0..100
    std::int32_t clockFrames = 0;                   // frames of the current second, 0..59
    std::int32_t clockSeconds = 0;                  // seconds of the current minute, 0..59
    std::int32_t clockMinutes = 0;                  // minutes of the run clock; 60 ends the run
    std::int32_t darkSeconds = 0;                   // seconds since the light was restored, 0..30
    Flag attackPressed = 0;                         // Z newly pressed this frame while keys are honoured
    Flag damageFlash = 0;                           // the black hit flash is running
    std::int32_t damageFlashFrame = 0;              // flash frames shown so far, 0..4
    Flag shieldActive = 0;                          // a shield is in effect
    std::int32_t shieldFrame = 0;                   // shield icon frame, 0..4 (4 hides it)
    std::int32_t shields = kMaxShields;             // shields left, 0..3
    std::int32_t gameSpeed = kFullSpeed;            // the game speed the run is played at, 50..100 percent
    CaveObject caveObjects[kCaveObjectCount] = {};  // the run's foes and items, placed at its start
    BlastSlot blasts[kBlastCount] = {};             // running hit animations
};

// What the cave keeps from start-up to the end of the program, across runs. A run's start sets
// the window's rows, walls and categories (ResetRowWindow) but leaves each row's object: a row
// that finds nothing keeps pointing where it last found one, into the next run too.
struct CaveState {
    std::int32_t rowWall[kWallRows];  // wall image handle of cave rows 0..4019, chosen once at start-up
    RowSlot rowWindow[kWindowRows];   // rows in view, 0 = nearest
};

enum { kSettingsItems = 18 };      // lines of the settings screen
enum { kSettingsSpeedItems = 2 };  // lines after the first page's: game speed, going faster (GameTexts::speedItems)

// The how-to-play screen: its topics (a name and two lines each), shown a few to a page, then
// a page of the keys as they are bound.
enum {
    kHowToTopics = 9,
    kHowToTopicLines = 2,
    kHowToKeys = 11,  // lines of its keys page: the five actions, then the game's own keys
    kHowToPages = 3,
    kKeyListLines = 4,  // the first start's lines under the start-up screen's
};

// Where the settings screen stands.
struct SettingsScreen {
    std::int32_t item;          // the chosen line, 0..kSettingsItems - 1
    Flag choosing;              // waiting for the key or button of the chosen action
    Flag waitingForRelease;     // every key up first, so that the key that chose is not taken
    Flag leaving;               // back to the title once Esc is up
    std::int32_t notice;        // the short message shown (kNotice*), 0 none
    std::int32_t noticeFrames;  // frames it stays
    Flag mutedShown;            // program.settings.muted as the screen last saw it: a change is told
    std::int32_t saidItem;      // the line last said aloud, -1 none yet
};

// The kept runs as the records screen lists them: the best run of each ending, then the latest
// runs, newest first. The program's top fills it at start-up.
enum {
    kRecordEnds = 9,     // ways a run ends: the four endings, game over, give-up, light out, quit, unfinished
    kRecordEndings = 4,  // the first four: bad, normal, good and best ending
    kRecordLatest = 20,  // latest runs listed
    kNoRun = -1,
};

struct RecordLine {
    std::int32_t run;        // the program top's number of the kept run, kNoRun for none
    std::int32_t end;        // how it ended, 0..kRecordEnds - 1 (in the order of Texts().recordEnds)
    std::int32_t seconds;    // TIME in seconds; -1 unknown
    std::int32_t hitPoints;  // HP at the end; -1 unknown
    std::int32_t shields;    // shields left; -1 unknown
    std::int32_t year;       // the year of the day it was played (UTC); 0 unknown
    std::int32_t month;      // 1..12; 0 unknown
    std::int32_t day;        // 1..31; 0 unknown
    std::int32_t gameSpeed;  // the game speed it was played at, 50..100 percent (0 read as 100)
};

struct RecordsScreen {
    RecordLine best[kRecordEndings];   // each ending's best run (run kNoRun: not reached yet)
    RecordLine latest[kRecordLatest];  // the latest runs, newest first
    std::int32_t latestCount;          // 0..kRecordLatest
    std::int32_t item;                 // the chosen line: 0..3 best, 4.. latest
    std::int32_t firstRow;             // the first row shown, when the list scrolls
    Flag waitingForRelease;            // every key up for a while first
    std::int32_t quietFrames;          // frames in a row with every key up while waiting
    Flag leaving;                      // back to the title once Esc is up
    Flag titleEntered;                 // the title was running when the screen opened
    Flag visited;                      // the screen was opened in this session
    std::int32_t watchRun;             // the run asked to be watched, kNoRun for none
    std::int32_t saidItem;             // the line last said aloud (texts spoken), -1 none yet
};

// Where the first start's key list and the how-to-play screen stand.
struct HowToScreen {
    std::int32_t page;           // the page shown, 0..kHowToPages - 1
    Flag waitingForRelease;      // every key up first, so that the key that opened it is not taken
    Flag leaving;                // back to the title once Esc is up
    std::int32_t keyListFrames;  // frames the first start's key list has been up, 0..353
    std::int32_t saidPage;       // the page last said aloud (texts spoken), -1 none yet
};

// The program's own: set at start-up, kept until the program ends.
struct ProgramState {
    Language language;         // the language of every text; Japanese by default
    Settings settings;         // keys, buttons, volumes, mute, flashes, scaling
    std::int32_t runsStarted;  // runs begun since the program started
    Flag hintsAsOfOld;         // a journal made before the help lines named the keys in use is
                               // replayed: they read as they did then
    Flag firstStart;           // no settings file yet: the key list stays up until a key or a few seconds
};

// Asset handles, set once by LoadAssets (-1 or 0 when a load failed).
struct AssetHandles {
    std::int32_t imgTitle;                // title picture
    std::int32_t imgReady;                // ready banner
    std::int32_t imgGameOver;             // game-over banner
    std::int32_t imgGameEnd;              // escape picture
    std::int32_t imgBestEnd;              // credits picture
    std::int32_t imgLight;                // exit light ring
    std::int32_t imgWall[6];              // wall rings
    std::int32_t imgKind[kKindCount][4];  // sprite sheets by kind, 4 frames each
    std::int32_t imgBattery[4];           // battery icons by light level
    std::int32_t imgShield[4];            // shield icon frames
    std::int32_t imgBlast[4];             // blast frames
    std::int32_t imgPad[kPadPictures];    // pad face buttons by kind of pad, then place
    std::int32_t sndShot;                 // attack that hits
    std::int32_t sndDamage;               // contact, lost run, start of an ending
    std::int32_t sndItem;                 // item picked up
    std::int32_t bgmCave;                 // cave music, looped during a run
    std::int32_t bgmPrologue;             // prologue music, looped
    std::int32_t bgmEscape;               // escape music, looped
    std::int32_t bgmShield;               // shield music, played once
};

// The two colours the game draws text and veils with, made once the screen is up.
struct Colors {
    std::int32_t white;  // packed colour (255, 255, 255)
    std::int32_t black;  // packed colour (0, 0, 0)
};

// The scene machine: which scene runs and where it stands. StartScenes starts it at the title.
struct SceneState {
    SceneId id = SceneId::Prologue;  // the scene the main loop runs
    std::int32_t frame = 0;          // frames counted by the current scene for its fades, 0..21
    Flag entered = 0;                // 1 once the scene has done its entry work
    std::int32_t inputEnabled = 1;   // 1 while the scene honours the player's keys, else 0
};

// The keyboard as the game sees it.
struct InputState {
    std::uint8_t keys[kKeyCount];      // this frame's key state by scan code, 1 = down
    std::uint8_t prevKeys[kKeyCount];  // the previous frame's key state
    std::int32_t lastInput;            // where the last press came from: kInput* of platform.h
    Flag fasterLatching;               // the platform told to hold the faster action as a toggle
};

// The narration's tickers: their texts and where they stand.
struct Narration {
    char prologueText[kTextBufferSize];      // UTF-8 prologue ticker text
    char escapeText[kTextBufferSize];        // UTF-8 escape ticker text
    char endingText[kTextBufferSize];        // UTF-8 ending ticker text
    std::int32_t prologueX = kTickerStartX;  // prologue ticker x, 690 down to -3000
    std::int32_t escapeX = kTickerStartX;    // escape ticker x, 690 down to -3000
    std::int32_t endingX = kTickerStartX;    // ending ticker x, 690 down to -3000
    // Narration at the player's own pace and texts spoken.
    char pacedLines[2 * kTextBufferSize] = {};  // the narration shown whole: its lines, each ended by '\0'
    std::int32_t pacedLineCount = 0;            // lines in pacedLines, 0..kPacedLines
    std::int32_t sentenceX[3] = {};             // where each sentence starts in its ticker, px from its start
    std::int32_t sentencesSaid = 0;             // sentences of the running narration said aloud, 0..3
    std::int32_t sentencesTold = 3;             // sentences it shows whole and says, 2..3
};

// The screens beside the game's own scenes, opened from the title.
struct Screens {
    SettingsScreen settings;  // where the settings screen stands
    RecordsScreen records;    // the kept runs and where the records screen stands
    HowToScreen howTo;        // where the how-to-play screen stands
};

// Every game variable, nested by how long it lives.
struct GameState {
    ProgramState program;  // the language, the player's settings, the runs begun
    AssetHandles assets;   // every picture and sound
    Colors colors;         // the text and veil colours
    CaveState cave;        // the walls and the window of rows in view
    SceneState scene;      // the scene that runs
    InputState input;      // this frame's keys and the last
    RunState run;          // the run, which RunState{} starts afresh
    Narration narration;   // the tickers
    Screens screens;       // the settings and records screens
};

// The one instance, zeroed at program start but for the defaults of its parts (a new run, the scene
// machine at the title, the tickers at their start), the settings and the records screen's empty lines.
extern GameState game;

// Puts the record back into its program-start state (used at start-up and by tests).
void ResetGameState();

// True when `key` is down this frame and was up the frame before.
inline bool KeyNewlyPressed(int key) {
    return game.input.keys[key] == 1 && game.input.prevKeys[key] == 0;
}
