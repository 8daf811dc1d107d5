// platform_web_internal.h -- what the parts of the browser layer share among themselves
//
// The layer is split like the SDL one: system, page and clock (platform_web_sys.cpp), keys and
// gamepads (platform_web_input.cpp), pictures and the canvas (platform_web_gfx.cpp), sound
// (platform_web_snd.cpp). The page itself (shell/page/) owns the DOM: these files reach it
// only through the calls of page_calls.h, which do nothing under node (the headless replay
// check), where there is no page.
#pragma once

#include <cstdint>
#include <vector>

enum { kAssetPathBytes = 4096 };

// The path of an asset: a relative one starts at the data folder (SysSetDataFolder), which a
// replay sets before it moves into a scratch folder of its own.
void AssetPath(const char* path, char* out, int size);
// Reads a whole asset file, at start-up, when it is a regular file of at most maxBytes (the
// desktop layer's check); false when it is missing, a folder, too large or unreadable.
bool ReadAssetFile(const char* path, std::int64_t maxBytes, std::vector<unsigned char>* bytes);

// --- Sound (platform_web_snd.cpp) ---
void SoundOpen();              // creates the audio context (suspended until the first gesture)
void SoundClose();             // stops and forgets every sound
void SoundPause(bool paused);  // pauses or resumes every voice

// --- Graphics (platform_web_gfx.cpp) ---
int GfxOpen();    // binds the canvas; -1 without one in a browser
void GfxClose();  // releases every picture, resets the drawing state
