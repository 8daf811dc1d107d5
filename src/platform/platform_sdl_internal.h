// platform_sdl_internal.h -- what the parts of the SDL layer share among themselves
//
// The layer is split by subsystem: system and window (platform_sdl_sys.cpp), keyboard
// (platform_sdl_input.cpp), framebuffer and blitter (platform_sdl_gfx.cpp), text and the
// Shift-JIS converter (platform_sdl_text.cpp), sound (platform_sdl_snd.cpp). Each keeps its
// state as file statics; these calls start and stop the parts from SysInit and SysEnd.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

enum {
    kScreenW = 640,
    kScreenH = 480,
    kTextBytes = 1024,  // formatted text, terminator included
};

// --- Files (platform_sdl_sys.cpp) ---
// Opens an asset file for reading only when it is a regular file of at most maxBytes: a
// folder, a pipe or a device under an asset's name is refused at once instead of blocking or
// feeding the decoder without end. nullptr otherwise.
SDL_RWops* OpenAssetFile(const char* path, std::int64_t maxBytes);

// --- PNG check (platform_sdl_png.cpp) ---
// True when every chunk of the PNG file up to IEND lies within the file; rewinds it.
bool PngChunksInFile(SDL_RWops* rw);

// --- Graphics (platform_sdl_gfx.cpp) ---
int GfxOpen(SDL_Renderer* renderer);  // creates the streaming texture; -1 on failure
void GfxClose();                      // releases the texture and every picture, resets the state
// Fills [x, x + length) of screen row y with a colour under the drawing state, clipped.
void GfxFillSpan(std::int64_t x, int y, std::int64_t length, std::uint32_t rgb);

// --- Present (platform_sdl_present.cpp) ---
int PresentOpen(SDL_Renderer* renderer);           // creates the streaming texture; -1 on failure
void PresentClose();                               // releases it
int PresentFrame(const std::uint32_t* pixels);     // shows a 640 x 480 0x00RRGGBB frame; -1 on failure

// --- Text (platform_sdl_text.cpp) ---
int TextOpen();   // builds the glyph atlas from the Japanese font; -1 when the font is missing
void TextClose(); // releases the atlas and the converter
// The one Shift-JIS (code page 932) decoder: fills codes[] with code points (0 for a byte
// that is no character) and bytes[] with the Shift-JIS length of each; returns the count.
int SjisDecode(const char* text, std::uint32_t* codes, std::uint8_t* bytes, int capacity);
// Shift-JIS to UTF-8 for the window title and the question box, cut to fit `size`.
void SjisToUtf8(const char* text, char* out, std::size_t size);

// --- Sound (platform_sdl_snd.cpp) ---
void SoundOpen();              // opens the sound output, else the silent one; never fails
void SoundClose();             // releases every sound and the output
void SoundPause(bool paused);  // pauses or resumes every voice

// --- Input (platform_sdl_input.cpp) ---
int DikFromScancode(int scancode);  // DirectInput scan code of an SDL scancode, 0 if none
