// platform_web_snd.cpp -- sounds decoded whole by the browser, three voices each, in turn
//
// Web Audio does the work (shell/page/audio.js). SndLoad reads the file, hands it to the
// browser's decoder and returns its handle at once (the page starts decoding the packed sounds
// as soon as it has them), so the game starts while the music still decodes. The first play,
// stop or question about a sound waits for its decoding to settle; a file the browser cannot
// decode then answers as an invalid handle: it plays nothing and is never sounding (-1). The
// audio context starts suspended until the page's first gesture (browsers allow no sound
// before it); a voice counts as sounding from its play until its end, or until stopped when it
// loops, and time stands still while the context is suspended or paused, as a paused voice does
// on the desktop. Without Web Audio (under node, and in a check) the output is silent, like the
// desktop's dummy one: a sound loads when its file can be read (nothing decodes it there) and
// keeps its handle, plays nothing and is never sounding. Every play, stop and answer passes
// through the run's journal.
#include <vector>

#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/web/page_calls.h"
#include "platform/web/platform_web_internal.h"

enum {
    kMaxSounds = 32,  // handle table size (the game loads 7)
    kMaxVoices = 3,   // voices per sound
    kMaxSoundFileBytes = 32 << 20,
};

enum SoundState { kSoundFree, kSoundDecoding, kSoundReady, kSoundFailed };

// One loaded sound; its decoded samples are held by the page under the same slot number.
struct Sound {
    SoundState state;  // a failed slot keeps its handle invalid until the output closes
    int voices;        // 1..kMaxVoices
    int next;          // the voice the next play takes
};

static Sound sounds[kMaxSounds];  // slot i holds handle i + 1
static bool outputOpen = false;
static bool silent = false;  // the output plays nothing (no Web Audio, or a check)

static int Slot(const Sound* s) {
    return static_cast<int>(s - sounds);
}

// The sound of a handle, once its decoding has settled (waiting for it the first time);
// nullptr for an invalid handle or a file the browser could not decode.
static Sound* FindSound(int handle) {
    if (!outputOpen || handle < 1 || handle > kMaxSounds) return nullptr;
    Sound* s = &sounds[handle - 1];
    if (s->state == kSoundDecoding) s->state = AudioDecoded(Slot(s)) != 0 ? kSoundReady : kSoundFailed;
    return s->state == kSoundReady ? s : nullptr;
}

void SoundOpen() {
    silent = JournalHeadless() != 0 || AudioOpen(kMaxSounds, kMaxVoices) == 0;
    outputOpen = true;
}

void SoundClose() {
    if (outputOpen && !silent) AudioClose();
    for (Sound& s : sounds) s = Sound{};
    outputOpen = false;
}

void SoundPause(bool paused) {
    if (outputOpen && !silent) AudioPause(paused ? 1 : 0);
}

int SndLoad(const char* path, int voices, int) {
    if (!outputOpen || path == nullptr) return -1;
    Sound* slot = nullptr;
    for (Sound& s : sounds) {
        if (s.state == kSoundFree) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return -1;
    std::vector<unsigned char> bytes;
    if (!ReadAssetFile(path, kMaxSoundFileBytes, &bytes)) return -1;
    if (!silent) AudioDecode(Slot(slot), path, bytes.data(), static_cast<int>(bytes.size()));
    *slot = Sound{silent ? kSoundReady : kSoundDecoding, voices < 1 ? 1 : voices > kMaxVoices ? kMaxVoices : voices, 0};
    return Slot(slot) + 1;
}

int SndPlay(int handle, int mode, int) {
    JournalSoundCommand(handle, mode);
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    if (!silent) AudioPlay(Slot(s), s->next, mode == PlayLoop ? 1 : 0);
    s->next = (s->next + 1) % s->voices;
    return 0;
}

int SndStop(int handle) {
    JournalSoundCommand(handle, 0);
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    for (int v = 0; v < s->voices && !silent; ++v) AudioStop(Slot(s), v);
    return 0;
}

int SndSetVolume(int handle, int percent) {
    if (!outputOpen || handle < 1 || handle > kMaxSounds || sounds[handle - 1].state == kSoundFree) return -1;
    const int level = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    if (!silent) AudioSetVolume(handle - 1, level / 100.0);
    return 0;
}

// 1 when a voice of the sound is sounding, 0 when none is, -1 for an invalid handle.
static int LivePlaying(int handle) {
    const Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    for (int v = 0; v < s->voices && !silent; ++v) {
        if (AudioPlaying(Slot(s), v) != 0) return 1;
    }
    return 0;
}

int SndIsPlaying(int handle) {
    return JournalSoundPlaying(LivePlaying(handle));
}
