// platform_sdl_test.h -- hooks of the SDL layer for its own tests, never used by the game
#pragma once

#include <cstdint>

// Colour 0xRRGGBB of the back buffer at (x, y); 0 outside the screen.
std::uint32_t GfxTestPixel(int x, int y);
// Number of glyphs in the text atlas.
int TextTestGlyphCount();
// Milliseconds the last SysInit spent reading or rendering the text atlas.
double TextTestAtlasMs();
// 1 when the last SysInit rendered the atlas from the font, 0 when it read the atlas file.
int TextTestAtlasRendered();
// Voices of a sound that are sounding now (0..3), -1 for an invalid handle.
int SndTestVoicesPlaying(int handle);
// Bytes a sound holds in memory (its decoded samples, or the MP3 frames of music decoded as
// it plays), -1 for an invalid handle.
long SndTestHeldBytes(int handle);
// 1 for music decoded as it plays, 0 for a sound decoded whole, -1 for an invalid handle.
int SndTestStreamed(int handle);
// 1 while sound output is paused (window inactive), 0 otherwise.
int SndTestPaused();
// Hands every block of output samples, as they go out (after the limiter), to `capture` on the
// sound thread; nullptr stops it.
typedef void (*SndTestCapture)(void* user, const short* samples, int count);
void SndTestSetCapture(SndTestCapture capture, void* user);
// Name of the single-copy lock used by later SysInit calls (tests use their own).
void SysTestSetInstanceName(const char* name);
// The SDL window, or nullptr.
struct SDL_Window* SysTestWindow();
