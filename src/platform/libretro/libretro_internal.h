// libretro_internal.h -- what the parts of the libretro core share among themselves
//
// The core is split like the other layers: the frontend's entry points, the frame and save
// states (libretro_core.cpp), system, clock and files (libretro_sys.cpp), pictures and the
// frame (libretro_gfx.cpp), the mixer (libretro_snd.cpp) and the keys (libretro_input.cpp).
// The frontend owns the loop: retro_run is one frame of the game, and no call here ever waits.
#pragma once

#include <cstdint>

#include <libretro-common/libretro.h>

enum {
    kCorePathBytes = 4096,
    kOutputRate = 44100,  // the mixer's rate, frames of stereo 16-bit samples a second
};

// The frontend's callbacks, set before the game starts.
extern retro_environment_t coreEnvironment;
extern retro_video_refresh_t coreVideo;
extern retro_input_poll_t coreInputPoll;
extern retro_input_state_t coreInputState;
extern retro_audio_sample_batch_t coreAudioBatch;

// A line for the frontend's log (and on standard error when it has none).
void CoreLog(retro_log_level level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A short message the frontend shows over the picture, and logs.
void CoreMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True while a journal is checked or shown: its run writes nothing of the player's.
bool CoreReplayed();

// --- System (libretro_sys.cpp) ---
// The folder of the game's pictures and sounds, and the player's folder inside the frontend's
// save directory; set before SysInit.
void CoreSetFolders(const char* data, const char* save);
// The full path of an asset ("img/x.bmp") in the data folder.
void CoreAssetPath(const char* path, char* out, int size);
// Reads a whole regular file of at most maxBytes into a buffer of the caller's (resized).
bool CoreReadFile(const char* path, std::int64_t maxBytes, unsigned char** bytes, std::int64_t* size);
// The core's clock: 17 ms a frame, moved on by retro_run; waits inside a frame take none of it.
void CoreClockAdvance(int ms);
std::int64_t CoreClockMs();
void CoreClockSet(std::int64_t ms);
// The clear record of a checked journal, as the check writes it nowhere: its FNV-1a hash.
bool CoreCheckedRecord(std::uint64_t* hash);
// The frontend asked the game to end (retro_unload_game): every message check says closed.
void CoreClose();

// --- Graphics (libretro_gfx.cpp) ---
int CoreGfxOpen();
void CoreGfxClose();
// The last composed frame, as the frontend was given it.
const std::uint32_t* CoreFrame();

// --- Sound (libretro_snd.cpp) ---
void CoreSoundOpen();
void CoreSoundClose();
// Mixes `frames` stereo frames of every sounding voice into `out` (2 * frames samples).
// While a journal is checked: how many "is this sound playing" answers of the journal the
// mixer would have answered otherwise.
int CoreSoundAnswersOtherwise();
void CoreSoundMix(std::int16_t* out, int frames);

// One voice's place, for a saved state.
struct CoreVoice {
    std::int32_t playing;   // 1 while sounding
    std::int32_t loop;      // 1: back to the start at the end
    std::int64_t position;  // the next stereo frame it mixes
};
enum { kCoreSounds = 32, kCoreVoices = 3 };
// The mixer's state as a state saves it.
struct CoreMixerState {
    CoreVoice voices[kCoreSounds][kCoreVoices];
    std::int32_t next[kCoreSounds];    // the voice the next play takes
    std::int32_t volume[kCoreSounds];  // 0..32: 0..128 mixed with headroom
    float limiterGain;                 // the limiter's gain, 0 < gain <= 1
};
void CoreSoundSave(CoreMixerState* out);
// Puts a saved mixer back; false, nothing changed, when it does not fit the loaded sounds.
bool CoreSoundRestore(const CoreMixerState& saved);

// --- Input (libretro_input.cpp) ---
// The frontend's keyboard by scan code, without the binding: what a checked journal compares.
void CoreReadRawKeyboard(unsigned char keys[256]);
// Input descriptors, the controller info.
void CoreDescribeInput();
