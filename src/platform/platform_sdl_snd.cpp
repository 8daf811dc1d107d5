// platform_sdl_snd.cpp -- sounds decoded whole into memory, three voices each, taken in turn
//
// Each sound owns three mixer channels of its own; a play takes the sound's next voice in
// turn (our own counter: the mixer's "oldest channel" picks one channel for plays in the same
// millisecond). Without a sound device the silent dummy output is opened instead, so sounds
// still take their real time.
#include <SDL2/SDL_mixer.h>

#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/platform_sdl_internal.h"
#include "platform/platform_sdl_test.h"

enum {
    kMaxSounds = 32,  // handle table size (the game loads 7)
    kMaxVoices = 3,   // channels per sound
    kRate = 44100,
    kChunkFrames = 1024,
    kMaxSoundFileBytes = 32 << 20,  // the longest piece of music is about 1 MB
};

// One loaded sound.
struct Sound {
    Mix_Chunk* chunk;  // decoded samples; nullptr while the slot is free
    int voices;        // 1..kMaxVoices
    int next;          // the voice the next play takes
};

static Sound sounds[kMaxSounds];  // slot i holds handle i + 1, on channels 3i..3i+2
static bool outputOpen = false;
static bool outputPaused = false;

static Sound* FindSound(int handle) {
    if (!outputOpen || handle < 1 || handle > kMaxSounds) return nullptr;
    Sound* s = &sounds[handle - 1];
    return s->chunk != nullptr ? s : nullptr;
}

static int Channel(const Sound* s, int voice) {
    return static_cast<int>(s - sounds) * kMaxVoices + voice;
}

static bool OpenOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kChunkFrames) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void SoundOpen() {
    Mix_Init(MIX_INIT_MP3);
    outputOpen = OpenOutput();
    if (!outputOpen) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        outputOpen = OpenOutput();
    }
    if (outputOpen) Mix_AllocateChannels(kMaxSounds * kMaxVoices);
    outputPaused = false;
}

void SoundClose() {
    if (outputOpen) {
        Mix_HaltChannel(-1);
        for (Sound& s : sounds) {
            if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
            s = Sound{};
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    outputOpen = false;
    outputPaused = false;
}

void SoundPause(bool paused) {
    if (!outputOpen || paused == outputPaused) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
    outputPaused = paused;
}

int SndLoad(const char* path, int voices, int) {
    if (!outputOpen || path == nullptr) return -1;
    Sound* slot = nullptr;
    for (Sound& s : sounds) {
        if (s.chunk == nullptr) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return -1;
    SDL_RWops* rw = OpenAssetFile(path, kMaxSoundFileBytes);
    if (rw == nullptr) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr) return -1;
    *slot = Sound{chunk, voices < 1 ? 1 : voices > kMaxVoices ? kMaxVoices : voices, 0};
    return static_cast<int>(slot - sounds) + 1;
}

int SndPlay(int handle, int mode, int) {
    JournalSoundCommand(handle, mode);
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    const int channel = Channel(s, s->next);
    s->next = (s->next + 1) % s->voices;
    return Mix_PlayChannel(channel, s->chunk, mode == PlayLoop ? -1 : 0) == channel ? 0 : -1;
}

int SndStop(int handle) {
    JournalSoundCommand(handle, 0);
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    for (int v = 0; v < s->voices; ++v) Mix_HaltChannel(Channel(s, v));
    return 0;
}

// Voices of a sound sounding now, -1 for an invalid handle or without output.
static int VoicesPlaying(int handle) {
    const Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    int playing = 0;
    for (int v = 0; v < s->voices; ++v) playing += Mix_Playing(Channel(s, v)) ? 1 : 0;
    return playing;
}

int SndIsPlaying(int handle) {
    const int voices = VoicesPlaying(handle);
    return JournalSoundPlaying(voices < 0 ? -1 : voices > 0 ? 1 : 0);
}

int SndTestVoicesPlaying(int handle) {
    return VoicesPlaying(handle);
}

int SndTestPaused() {
    return outputPaused ? 1 : 0;
}
