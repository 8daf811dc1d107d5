// platform.h -- the operations the game needs of the machine: system, input, graphics, sound
//
// Three implementations exist: the SDL layer (sdl/) for the desktop game, the browser layer
// (web/), and the recording fake in tests/. Handles are positive ints; -1 and 0 are never valid,
// and every operation ignores an invalid handle. All texts are Shift-JIS (code page 932).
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

// --- System ---
void SysSetTitle(const char* title);                   // main window title, before SysInit
void SysSetLogOutput(int flag);                        // 0: no diagnostic log
int SysQuestionBox(const char* caption, const char* text,  // modal box of two buttons, Yes and No,
                   const char* yes, const char* no);     // No the default; 1 Yes, 0 otherwise
int ChangeWindowMode(int windowed);                    // kWindowed or kFullScreen; 0 on success
int SysGetWindow();                                    // the main window, 0 before SysInit
int SysInit();                                         // opens window, sound, keyboard; -1 on failure or second copy
int SysEnd();                                          // closes the window, releases everything
int ProcessMessage();                                  // handles window messages; -1 once closed; blocks while inactive
int SysGetTimeMs();                                    // millisecond clock
int SysWaitMs(int ms);                                 // waits, handling messages; returns early once closed
int SysWaitSince(int stamp, int ms);                   // waits until ms have passed since stamp on the
                                                       // SysGetTimeMs clock, without handling messages
int SysRandom(int max);                                // uniform integer 0..max inclusive
int SysReplaceFile(const char* name, const char* bytes, int length);  // writes the file whole in the
                                                       // game's folder; a failed write keeps the earlier
                                                       // one; 0 once written, -1 on failure

// --- Input ---
int InpReadKeys(unsigned char keys[256]);  // key state by DirectInput scan code; 0 on success

// --- Graphics ---
int GfxSetTarget(int screen);                          // kBackBuffer selects the back buffer
int GfxMakeColor(int r, int g, int b);                 // packed colour
int GfxClear();                                        // back buffer to black; 0 on success
int GfxFlip();                                         // shows the back buffer
int GfxSetTransparentColor(int r, int g, int b);       // colour key of images loaded afterwards
int GfxLoadImage(const char* path, int unused);        // PNG or BMP by content; handle or -1
int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height,
                     int* handles, int unused);        // cells row by row; -1 leaves handles untouched
int GfxDrawImage(int x, int y, int image, int transparent);                       // own size at (x, y)
int GfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);  // scaled to the rectangle
int GfxDrawLine(int x1, int y1, int x2, int y2, int color, int thickness);        // 1-pixel line
int GfxDrawBox(int x1, int y1, int x2, int y2, int color, int filled);            // right/bottom exclusive
int GfxSetBlendMode(int mode, int amount);             // kBlendOpaque, or kBlendAlpha by amount 0..255
int GfxSetBrightness(int r, int g, int b);             // multiplies later drawing by value / 255
int GfxDrawText(int x, int y, int color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));             // printf-style, at most 1023 bytes, one line

// --- Sound ---
int SndLoad(const char* path, int voices, int unused);  // WAV or MP3, decoded at load or as it
                                                        // plays; handle or -1
int SndPlay(int handle, int mode, int fromStart);       // PlayOnce or PlayLoop from the start, next voice
int SndStop(int handle);                                // silences every voice
int SndIsPlaying(int handle);                           // 1 playing, 0 silent, -1 invalid or no output
