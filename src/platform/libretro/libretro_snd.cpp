// libretro_snd.cpp -- the game's sounds decoded whole at load and mixed by the core itself, three
// voices each, taken in turn as on the desktop
//
// Every sound is decoded at load to 16-bit samples at the output rate (the WAV effects as they
// are, the MP3 music through libmpg123), one channel, heard alike on both sides. Each frame
// retro_run mixes the frame's share of samples; a voice sounds from its play until the mixer
// has mixed its last sample, or loops back to its start, so that "is this sound playing" is
// answered from the mixer's own position and a state saved between two frames holds it whole.
// The desktop's mixer mixes a block of 1024 stereo frames ahead of what is heard, so there a
// sound counts as ended once its last block is mixed: here too, a voice with no more than a
// block left is no longer "playing" (it is still heard to its end).
// A volume scales a voice as the desktop's mixer does, by 0..128, with the desktop's headroom,
// and the mix goes out through the same limiter (common/limiter.h).
#include <mpg123.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/limiter.h"
#include "platform/journal/journal_session.h"
#include "platform/libretro/libretro_internal.h"
#include "platform/platform.h"

enum {
    kMaxVoices = kCoreVoices,
    kMaxSoundFileBytes = 32 << 20,
    kMaxSamples = 60 * 10 * kOutputRate,  // ten minutes of one piece
    kFullVolume = 128,
    kDesktopBlock = 1024,  // stereo frames the desktop's mixer mixes at a time, ahead of the sound heard
};

typedef std::int64_t i64;

// One loaded sound.
struct Sound {
    std::vector<std::int16_t> samples;  // one channel at the output rate
    int voices;                         // 1..kMaxVoices; 0 while the slot is free
};

static Sound sounds[kCoreSounds];  // slot i holds handle i + 1
static CoreMixerState mixer;
static bool outputOpen = false;
enum { kMixFrames = 4096 };
static int mixed[kMixFrames];                      // one frame's sum of every voice
static int answersOtherwise = 0;                   // "is it playing" answers of a checked journal not the mixer's
static Limiter limiter = LimiterFor(kOutputRate);  // the mix's last stage

static unsigned ReadLe16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
static std::uint32_t ReadLe32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The samples of a PCM WAV file at the output rate, 8 or 16 bits, one or two channels (mixed
// down); false for anything else.
static bool DecodeWav(const unsigned char* file, i64 size, std::vector<std::int16_t>* out) {
    if (size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) return false;
    unsigned tag = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    for (i64 at = 12; at + 8 <= size;) {
        const i64 length = ReadLe32(file + at + 4);
        const unsigned char* body = file + at + 8;
        const i64 held = length < size - at - 8 ? length : size - at - 8;
        if (std::memcmp(file + at, "fmt ", 4) == 0 && held >= 16) {
            tag = ReadLe16(body);
            channels = ReadLe16(body + 2);
            rate = ReadLe32(body + 4);
            bits = ReadLe16(body + 14);
        } else if (std::memcmp(file + at, "data", 4) == 0) {
            if (tag != 1 || rate != kOutputRate || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) {
                return false;
            }
            const i64 frameBytes = channels * bits / 8;
            const i64 frames = held / frameBytes;
            if (frames > kMaxSamples) return false;
            out->resize(static_cast<std::size_t>(frames));
            for (i64 i = 0; i < frames; ++i) {
                int sum = 0;
                for (unsigned c = 0; c < channels; ++c) {
                    const unsigned char* s = body + i * frameBytes + c * bits / 8;
                    sum += bits == 16 ? static_cast<std::int16_t>(ReadLe16(s)) : (s[0] - 128) * 256;
                }
                (*out)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
            }
            return true;
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

// The samples of an MP3 file, decoded by libmpg123 to one channel at the output rate.
static bool DecodeMp3(const char* path, std::vector<std::int16_t>* out) {
    if (mpg123_init() != MPG123_OK) return false;
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (decoder == nullptr) return false;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(decoder);
    bool ok = mpg123_format(decoder, kOutputRate, MPG123_MONO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
              mpg123_open(decoder, path) == MPG123_OK;
    unsigned char chunk[16384];
    while (ok) {
        std::size_t got = 0;
        const int result = mpg123_read(decoder, chunk, sizeof chunk, &got);
        const std::size_t had = out->size();
        if (had + got / 2 > static_cast<std::size_t>(kMaxSamples)) ok = false;
        if (ok && got > 0) {
            out->resize(had + got / 2);
            std::memcpy(out->data() + had, chunk, got / 2 * 2);
        }
        if (result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) ok = false;
    }
    mpg123_close(decoder);
    mpg123_delete(decoder);
    return ok && !out->empty();
}

static Sound* FindSound(int handle) {
    if (!outputOpen || handle < 1 || handle > kCoreSounds) return nullptr;
    Sound* s = &sounds[handle - 1];
    return s->voices > 0 ? s : nullptr;
}

void CoreSoundOpen() {
    for (Sound& s : sounds) s = Sound{};
    mixer = CoreMixerState{};
    for (std::int32_t& v : mixer.volume) v = kFullVolume / kMixHeadroom;  // full volume, with headroom
    limiter = LimiterFor(kOutputRate);
    answersOtherwise = 0;
    mixer.limiterGain = limiter.gain;
    outputOpen = true;
}

void CoreSoundClose() {
    for (Sound& s : sounds) s = Sound{};
    mixer = CoreMixerState{};
    outputOpen = false;
}

int SndLoad(const char* path, int voices, int) {
    if (!outputOpen || path == nullptr) return -1;
    int slot = -1;
    for (int i = 0; i < kCoreSounds && slot < 0; ++i) {
        if (sounds[i].voices == 0) slot = i;
    }
    if (slot < 0) return -1;
    char full[kCorePathBytes];
    CoreAssetPath(path, full, sizeof full);
    unsigned char* file = nullptr;
    i64 size = 0;
    if (!CoreReadFile(full, kMaxSoundFileBytes, &file, &size)) {
        CoreMessage("haroka: the sound %s is missing or unreadable", full);
        return -1;
    }
    std::vector<std::int16_t> samples;
    const bool decoded = DecodeWav(file, size, &samples) || DecodeMp3(full, &samples);
    std::free(file);
    if (!decoded) {
        CoreMessage("haroka: the sound %s is damaged", full);
        return -1;
    }
    sounds[slot].samples.swap(samples);
    sounds[slot].voices = voices < 1 ? 1 : voices > kMaxVoices ? kMaxVoices : voices;
    mixer.next[slot] = 0;
    return slot + 1;
}

int SndPlay(int handle, int mode, int) {
    JournalSoundCommand(handle, mode);
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    const int slot = handle - 1;
    CoreVoice& v = mixer.voices[slot][mixer.next[slot]];
    v = CoreVoice{1, mode == PlayLoop ? 1 : 0, 0};
    mixer.next[slot] = (mixer.next[slot] + 1) % s->voices;
    return 0;
}

int SndStop(int handle) {
    JournalSoundCommand(handle, 0);
    if (FindSound(handle) == nullptr) return -1;
    for (CoreVoice& v : mixer.voices[handle - 1]) v = CoreVoice{};
    return 0;
}

int SndSetVolume(int handle, int percent) {
    if (FindSound(handle) == nullptr) return -1;
    const int level = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // Mixed with headroom: the limiter brings the mix back to this volume after it.
    mixer.volume[handle - 1] = (kFullVolume * level + 50 * kMixHeadroom) / (100 * kMixHeadroom);
    return 0;
}

int SndIsPlaying(int handle) {
    const Sound* s = FindSound(handle);
    int live = -1;
    if (s != nullptr) {
        live = 0;
        const i64 length = static_cast<i64>(s->samples.size());
        for (int v = 0; v < s->voices; ++v) {
            const CoreVoice& voice = mixer.voices[handle - 1][v];
            live |= voice.playing != 0 && (voice.loop != 0 || length - voice.position > kDesktopBlock) ? 1 : 0;
        }
    }
    const int answer = JournalSoundPlaying(live);
    if (answer != live) ++answersOtherwise;
    return answer;
}

int CoreSoundAnswersOtherwise() {
    return answersOtherwise;
}

void CoreSoundMix(std::int16_t* out, int frames) {
    if (frames > kMixFrames) frames = kMixFrames;
    std::memset(mixed, 0, sizeof(int) * static_cast<std::size_t>(frames));
    for (int slot = 0; slot < kCoreSounds && outputOpen; ++slot) {
        const Sound& s = sounds[slot];
        const i64 length = static_cast<i64>(s.samples.size());
        const int volume = mixer.volume[slot];
        for (int vi = 0; vi < s.voices; ++vi) {
            CoreVoice& v = mixer.voices[slot][vi];
            for (int i = 0; i < frames && v.playing; ++i) {
                if (v.position >= length) {
                    if (v.loop == 0 || length == 0) {
                        v = CoreVoice{};
                        break;
                    }
                    v.position = 0;
                }
                mixed[i] += s.samples[static_cast<std::size_t>(v.position++)] * volume / kFullVolume;
            }
            // A voice that has mixed its last sample is silent from now on.
            if (v.playing && v.loop == 0 && v.position >= length) v = CoreVoice{};
        }
    }
    for (int i = 0; i < frames; ++i) {
        const int m = mixed[i] < -32768 ? -32768 : mixed[i] > 32767 ? 32767 : mixed[i];
        out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(m);
    }
    limiter.gain = mixer.limiterGain;
    LimiterRun(&limiter, out, frames, 2);
    mixer.limiterGain = limiter.gain;
}

void CoreSoundSave(CoreMixerState* out) {
    *out = mixer;
}

bool CoreSoundRestore(const CoreMixerState& saved) {
    if (!(saved.limiterGain > 0.0f && saved.limiterGain <= 1.0f)) return false;
    for (int slot = 0; slot < kCoreSounds; ++slot) {
        const Sound& s = sounds[slot];
        if (saved.volume[slot] < 0 || saved.volume[slot] > kFullVolume / kMixHeadroom) return false;
        if (saved.next[slot] < 0 || saved.next[slot] >= (s.voices > 0 ? s.voices : 1)) return false;
        for (int v = 0; v < kMaxVoices; ++v) {
            const CoreVoice& voice = saved.voices[slot][v];
            if ((voice.playing & ~1) != 0 || (voice.loop & ~1) != 0 || voice.position < 0 ||
                voice.position > static_cast<i64>(s.samples.size()) || (voice.playing && v >= s.voices)) {
                return false;
            }
        }
    }
    mixer = saved;
    return true;
}
