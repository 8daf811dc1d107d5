// platform_sdl_internal.h -- what the parts of the SDL layer share among themselves
//
// The layer is split by subsystem: system and window (platform_sdl_sys.cpp), keyboard
// (platform_sdl_input.cpp), picture decoding and the flip (platform_sdl_gfx.cpp), the glyph
// atlas (platform_sdl_text.cpp, platform_sdl_font.cpp), sound (platform_sdl_snd.cpp, and the
// music decoded as it plays in platform_sdl_music.cpp), the pacing wait (platform_sdl_wait.cpp).
// The drawing itself, the frame and the UTF-8 decoder are shared with other platform layers
// (common/). Each part keeps its state as file statics; these calls start and stop the parts
// from SysInit and SysEnd.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/common/frame.h"
#include "platform/common/utf8.h"

// --- Files (platform_sdl_sys.cpp) ---
// Opens an asset file for reading only when it is a regular file of at most maxBytes: a
// folder, a pipe or a device under an asset's name is refused at once instead of blocking or
// feeding the decoder without end. nullptr otherwise.
SDL_RWops* OpenAssetFile(const char* path, std::int64_t maxBytes);

// --- PNG check (platform_sdl_png.cpp) ---
// True when every chunk of the PNG file up to IEND lies within the file; rewinds it.
bool PngChunksInFile(SDL_RWops* rw);

// --- Graphics (platform_sdl_gfx.cpp; the drawing itself is common/frame.cpp) ---
int GfxOpen(SDL_Window* window);  // opens the present on the window; -1 on failure
void GfxClose();                  // releases every picture, resets the state

// --- Present (platform_sdl_present.cpp) ---
int PresentOpen(SDL_Window* window);            // presents on the window's surface; -1 without one
void PresentClose();                            // forgets the window
int PresentFrame(const std::uint32_t* pixels);  // shows a 640 x 480 0x00RRGGBB frame; -1 on failure
void PresentExposed();                          // the next frame redraws the bars as well
void PresentSetWholePixels(bool on);            // enlarges by whole multiples only, from the next frame

// --- Text (platform_sdl_text.cpp; the UTF-8 decoder is common/utf8.cpp) ---
int TextOpen();    // reads or renders the glyph atlas of the Japanese font; -1 when there is no font
void TextClose();  // releases the atlas and the converter

// --- Sound (platform_sdl_snd.cpp) ---
void SoundOpen();              // opens the sound output, else the silent one; never fails
void SoundClose();             // releases every sound and the output
void SpeechClose();            // says what waits, then ends the speech thread (SysSay starts it)
void SoundPause(bool paused);  // pauses or resumes every voice

// --- Music decoded as it plays (platform_sdl_music.cpp), on an open mixer output ---
bool MusicOpen();              // hooks the music into the output; false without a lock
void MusicClose();             // unhooks it and releases every piece
void MusicPause(bool paused);  // holds or resumes every voice of the music
// Takes the MP3 frames [start, end) of `file` (every frame at `rate`, the output's rate, which
// is 16-bit stereo) as a piece of music with `voices` voices; its number, or -1 when the frames
// cannot be read or do not decode to that format.
int MusicLoad(SDL_RWops* file, std::int64_t start, std::int64_t end, long rate, int voices);
void MusicPlay(int piece, int voice, bool loop);  // starts the voice from the piece's start
void MusicStop(int piece, int voice);             // silences the voice
bool MusicPlaying(int piece, int voice);          // the voice sounds now
void MusicSetVolume(int piece, int volume);       // loudness of every voice, 0..MIX_MAX_VOLUME
long MusicHeldBytes(int piece);                   // bytes of MP3 frames the piece holds

// --- Input (platform_sdl_input.cpp) ---
int DikFromScancode(int scancode);  // DirectInput scan code of an SDL scancode, 0 if none
void PadEvent(const SDL_Event& e);  // opens a gamepad plugged in, closes one pulled out
void PadCloseAll();                 // closes every open gamepad
