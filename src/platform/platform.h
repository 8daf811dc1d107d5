// platform.h -- the operations the game needs of the machine: system, input, graphics, sound
//
// Four implementations exist: the SDL layer (sdl/) for the desktop game, the browser layer
// (web/), the recording fake in tests/, and the fuzz target's headless machine in tests/fuzz/.
// Handles are positive ints; -1 and 0 are never valid, and every operation ignores an invalid
// handle. All texts are UTF-8, drawn left to right.
#pragma once

enum {
    kBackBuffer = -2,  // GfxSetTarget: the back buffer that GfxFlip shows
    PlayOnce = 1,      // SndPlay mode: play once
    PlayLoop = 3,      // SndPlay mode: repeat until stopped
    kFromStart = 1,    // SndPlay: the voice starts from the sound's first sample
    kLogOff = 0,       // SysSetLogOutput: no diagnostic log
    kFullScreen = 0,   // ChangeWindowMode: full screen
    kWindowed = 1,     // ChangeWindowMode: a window
    kBlendOpaque = 0,  // GfxSetBlendMode: later drawing covers what is there
    kBlendAlpha = 1,   // GfxSetBlendMode: later drawing mixed in by the amount
    kTransparent = 1,  // GfxDrawImage*: pixels of the transparent colour are not drawn
    kFilled = 1,       // GfxDrawBox: the box is filled, not outlined
    kThinLine = 1,     // GfxDrawLine: one pixel wide
};

// Gamepad buttons by their place on the pad, as InpBindKeys binds them.
enum {
    kPadSouth = 0,  // A / cross
    kPadEast = 1,   // B / circle
    kPadWest = 2,   // X / square
    kPadNorth = 3,  // Y / triangle
    kPadBack = 4,   // Back / Select / Share
    kPadGuide = 5,
    kPadStart = 6,
    kPadLeftStick = 7,  // the sticks pressed in
    kPadRightStick = 8,
    kPadLeftShoulder = 9,
    kPadRightShoulder = 10,
    kPadButtonCount = 11,
    kPadButtonKeys = 0xF0,    // unbound reads (InpBindKeys count 0): button b reads as key 0xF0 + b
    kActionPressKeys = 0xFB,  // unbound reads: the D-pad, the stick, Start and the touch pad
                              // press action a of InpBindKeys as key 0xFB + a (a = 0..4)
};

// --- System ---
void SysSetTitle(const char* title);                       // main window title, before SysInit
void SysSetLogOutput(int flag);                            // 0: no diagnostic log
int SysQuestionBox(const char* caption, const char* text,  // modal box of two buttons, Yes and No,
                   const char* yes, const char* no);       // No the default; 1 Yes, 0 otherwise
int ChangeWindowMode(int windowed);                        // kWindowed or kFullScreen; 0 on success
int SysGetWindow();                                        // the main window, 0 before SysInit
int SysInit();                        // opens window, sound, keyboard; -1 on failure or second copy
int SysEnd();                         // closes the window, releases everything
int ProcessMessage();                 // handles window messages; -1 once closed; blocks while inactive
int SysGetTimeMs();                   // millisecond clock
int SysWaitMs(int ms);                // waits, handling messages; returns early once closed
int SysWaitSince(int stamp, int ms);  // waits until ms have passed since stamp on the
                                      // SysGetTimeMs clock, without handling messages
int SysRandom(int max);               // uniform integer 0..max inclusive
int SysReplaceFile(const char* name, const char* bytes, int length);  // writes the file whole in the
                                                                      // game's folder; a failed write keeps the earlier
                                                                      // one; 0 once written, -1 on failure
int SysSaveSettings(const char* text, int length);                    // replaces the player's settings file (not while
                                                                      // a journal is replayed); 0 or -1
// The platform's own words in the game's language, for what it shows beside the game's frame
// (never in it, nor in any journal): `code` the language's two-letter code, which the page's
// own words follow; `replay` the notice shown while a journal is replayed, over the picture and
// after the window's title; `muted` the mute mark's word. Any time; what is shown follows at once.
void SysSetLanguage(const char* code, const char* replay, const char* muted);

// --- Speech ---
enum {
    kSayAfter = 0,  // SysSay: spoken after what is being said
    kSayNow = 1,    // SysSay: what is being said is cut short
};
// Speaks UTF-8 `text` in `language` ("ja", "en", ...) through the machine's speech (the
// desktop's speech service, the browser's screen reader); silently nothing where there is none.
// Never waits for the speech, never changes anything the game is told.
void SysSay(const char* text, const char* language, int when);

// --- Input ---
// The scan codes (DirectInput numbering) of the keys that the game and the platform name.
enum {
    kKeyEsc = 0x01,
    kKeyTab = 0x0F,
    kKeyZ = 0x2C,
    kKeyX = 0x2D,
    kKeyM = 0x32,
    kKeyF1 = 0x3B,
    kKeyF2 = 0x3C,
    kKeyF3 = 0x3D,
    kKeyF12 = 0x58,
    kKeyUp = 0xC8,
    kKeyLeft = 0xCB,
    kKeyRight = 0xCD,
    kKeyDown = 0xD0,
};
// Where the last input came from, for hints that name its keys or buttons: InpReadKeys reads
// kind k (1..4) as key kLastInputKeys + k - 1 down, the keyboard as none of them down.
enum {
    kInputKeyboard = 0,
    kInputTouch = 1,           // the browser's touch pad
    kInputPadXbox = 2,         // a pad lettered A B X Y south, east, west, north (any pad not below)
    kInputPadPlayStation = 3,  // cross, circle, square, triangle
    kInputPadNintendo = 4,     // B A Y X: the letters by place
    kInputKinds = 5,
    kLastInputKeys = 0x59,  // 0x59..0x5C, keys that no keyboard has
};
int InpReadKeys(unsigned char keys[256]);  // key state by DirectInput scan code; 0 on success
// Binds the game's keys: gameKeys[a] reads down while keys[a] or pad button buttons[a]
// (0xFF: none) is down, and for a = 0, 1, 2 also while the D-pad or stick is up, down or Start
// is pressed; the pad's north, west and right shoulder buttons, when unbound, press F1, F2 and
// F3. Other keys read as they are. count 0 unbinds: every key reads as it is, buttons and the
// fixed presses as kPadButtonKeys + b and kActionPressKeys + a (for choosing a binding). 0, or
// -1 for a count above 5. Until first called, the game's keys are bound to themselves and the
// pad's A, B and Back to Z, X and Tab.
int InpBindKeys(const unsigned char* gameKeys, const unsigned char* keys, const unsigned char* buttons, int count);
// 1: a press of action 0 of InpBindKeys (go faster) keeps its game key down until its next
// press, and it is let go while action 1 (stop) is down; a key already down when this is called
// is no press; called again with the mode in force, nothing changes. 0 (the default): down
// while pressed. 0 on success.
int InpSetFasterToggle(int toggle);

// --- Graphics ---
int GfxSetTarget(int screen);                     // kBackBuffer selects the back buffer
int GfxMakeColor(int r, int g, int b);            // packed colour
int GfxClear();                                   // back buffer to black; 0 on success
int GfxFlip();                                    // shows the back buffer
int GfxSetTransparentColor(int r, int g, int b);  // colour key of images loaded afterwards
int GfxLoadImage(const char* path, int unused);   // PNG or BMP by content; handle or -1
int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height, int* handles,
                     int unused);                            // cells row by row; -1 leaves handles untouched
int GfxDrawImage(int x, int y, int image, int transparent);  // own size at (x, y)
int GfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);  // scaled to the rectangle
int GfxDrawLine(int x1, int y1, int x2, int y2, int color, int thickness);              // 1-pixel line
int GfxDrawBox(int x1, int y1, int x2, int y2, int color, int filled);                  // right/bottom exclusive
int GfxSetBlendMode(int mode, int amount);  // kBlendOpaque, or kBlendAlpha by amount 0..255
int GfxSetBrightness(int r, int g, int b);  // multiplies later drawing by value / 255
int GfxSetScaling(int wholePixels);         // 1: enlarged by whole multiples only
int GfxTextWidth(const char* text);         // pixels UTF-8 `text` takes drawn on one line
int GfxShowMuteMark(int shown);             // 1: the mute mark in a corner of the picture as shown
                                            // (not of the frame), 0: none
int GfxDrawText(int x, int y, int color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));  // printf-style, at most 1023 bytes, one line

// --- Sound ---
int SndLoad(const char* path, int voices, int unused);  // WAV or MP3, decoded at load or as it
                                                        // plays; handle or -1
int SndPlay(int handle, int mode, int fromStart);       // PlayOnce or PlayLoop from the start, next voice
int SndStop(int handle);                                // silences every voice
int SndIsPlaying(int handle);                           // 1 playing, 0 silent, -1 invalid or no output
int SndSetVolume(int handle, int percent);              // loudness 0..100 of every voice, now and
                                                        // later; changes nothing the game is told
