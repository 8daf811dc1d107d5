// platform_sdl_snd.cpp -- sounds with three voices each, taken in turn
//
// A play takes the sound's next voice in turn (our own counter: the mixer's "oldest channel"
// picks one channel for plays in the same millisecond). Sound effects are decoded whole and
// each owns three mixer channels of its own; music at the output rate is decoded as it plays
// (platform_sdl_music.cpp). Without a sound device the silent dummy output is opened instead,
// so sounds still take their real time.
//
// Only WAV and MP3 are taken. A sound decoded whole is taken only when its decoded form, worked
// out from the file's own headers before decoding, fits kMaxDecodedBytes: a small file can
// otherwise decode to gigabytes (a low-rate WAV, thousands of tiny MP3 frames, or any of the
// mixer's other formats); music decoded as it plays holds no more than its file. Of an MP3 only
// the run of whole frames is decoded: neither the tags around them (whose reader in the mixer
// crashes on a tag frame longer than its tag) nor bytes in which a decoder could find frames
// that were not counted.
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/common/limiter.h"
#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

enum {
    kMaxSounds = 32,  // handle table size (the game loads 7)
    kMaxVoices = 3,   // channels per sound
    kRate = 44100,
    kChunkFrames = 1024,
    kMaxSoundFileBytes = 32 << 20,  // the longest piece of music is about 1 MB
    kMaxDecodedBytes = 64 << 20,    // decoded whole at the output format
};

typedef std::int64_t i64;

// One loaded sound.
struct Sound {
    Mix_Chunk* chunk;  // decoded samples, or nullptr
    int piece;         // the streamed piece of music, or -1
    int voices;        // 1..kMaxVoices; 0 while the slot is free
    int next;          // the voice the next play takes
};

static Sound sounds[kMaxSounds];  // slot i holds handle i + 1, on channels 3i..3i+2
static bool outputOpen = false;
static bool outputPaused = false;
static Limiter limiter = LimiterFor(kRate);  // the mix's last stage, on the sound thread
static int mixChannels = 2;                  // interleaved channels of the output

static SndTestCapture testCapture = nullptr;  // a test's view of the output, or nullptr
static void* testCaptureUser = nullptr;

// After every voice is mixed: the mix restored from its headroom, held under full scale.
static void SDLCALL LimitMix(void*, Uint8* stream, int len) {
    const int frames = len / static_cast<int>(sizeof(std::int16_t)) / mixChannels;
    LimiterRun(&limiter, reinterpret_cast<std::int16_t*>(stream), frames, mixChannels);
    if (testCapture != nullptr)
        testCapture(testCaptureUser, reinterpret_cast<const short*>(stream), frames * mixChannels);
}

static Sound* FindSound(int handle) {
    if (!outputOpen || handle < 1 || handle > kMaxSounds) return nullptr;
    Sound* s = &sounds[handle - 1];
    return s->voices > 0 ? s : nullptr;
}

static int Channel(const Sound* s, int voice) {
    return static_cast<int>(s - sounds) * kMaxVoices + voice;
}

// The sound library under SDL on Linux prints lines of its own on standard error for each
// device it cannot find (eight on a machine with no sound card). While the output opens its
// error handler says nothing, and the game says once, in its own line, that it plays silently.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err, const char* fmt, ...);
typedef int (*AlsaSetErrorHandler)(AlsaErrorHandler handler);
static void* alsaLibrary = nullptr;  // held while the output is open, so that the handler stays set

static void SayNothing(const char*, int, const char*, int, const char*, ...) {}

static void QuietSoundLibrary() {
    alsaLibrary = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsaLibrary == nullptr) return;
    const auto setHandler = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsaLibrary, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(SayNothing);
}

static void ReleaseSoundLibrary() {
    if (alsaLibrary == nullptr) return;
    const auto setHandler = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsaLibrary, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(nullptr);
    dlclose(alsaLibrary);
    alsaLibrary = nullptr;
}

static bool OpenOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kChunkFrames) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void SoundOpen() {
    Mix_Init(MIX_INIT_MP3);
    QuietSoundLibrary();
    outputOpen = OpenOutput();
    if (!outputOpen) {
        std::fprintf(stderr, "haroka: no sound device (%s): the game plays silently\n", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        outputOpen = OpenOutput();
    }
    if (outputOpen) {
        Mix_AllocateChannels(kMaxSounds * kMaxVoices);
        Mix_Volume(-1, MIX_MAX_VOLUME / kMixHeadroom);  // full volume, mixed with headroom
        int rate = kRate, channels = 2;
        Uint16 format = AUDIO_S16SYS;
        if (Mix_QuerySpec(&rate, &format, &channels) != 0) {
            limiter = LimiterFor(rate);
            mixChannels = channels;
            Mix_SetPostMix(LimitMix, nullptr);
        }
        MusicOpen();
    }
    outputPaused = false;
}

void SoundClose() {
    if (outputOpen) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        MusicClose();
        for (Sound& s : sounds) {
            if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
            s = Sound{};
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
    ReleaseSoundLibrary();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    outputOpen = false;
    outputPaused = false;
}

void SoundPause(bool paused) {
    if (!outputOpen || paused == outputPaused) return;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
    MusicPause(paused);
    outputPaused = paused;
}

// Reads `size` bytes at `offset`; false past the end of the file.
static bool ReadAt(SDL_RWops* rw, i64 offset, unsigned char* out, size_t size) {
    return SDL_RWseek(rw, offset, RW_SEEK_SET) == offset && SDL_RWread(rw, out, 1, size) == size;
}

static unsigned ReadLe16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
static std::uint32_t ReadLe32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Frames of output that `samples` per channel at `rate` become once converted, rounded up.
static i64 OutputFrames(i64 samples, i64 rate, i64 outputRate) {
    return (samples * outputRate + rate - 1) / rate;
}

// Output frames of a WAV file, from its format chunk and the data chunk's length (cut to the
// bytes the file really holds); -1 for what the WAV decoder would not take anyway.
static i64 WavOutputFrames(SDL_RWops* rw, i64 fileSize, i64 outputRate) {
    unsigned char head[12];
    if (!ReadAt(rw, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        return -1;
    }
    unsigned tag = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    for (i64 at = 12; at + 8 <= fileSize;) {
        unsigned char chunk[8];
        if (!ReadAt(rw, at, chunk, sizeof chunk)) return -1;
        const i64 size = ReadLe32(chunk + 4);
        // The decoder takes memory for all that a chunk claims, however short the file is.
        if (size > kMaxSoundFileBytes) return -1;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[26] = {};
            if (size < 16 || !ReadAt(rw, at + 8, format, size >= 26 ? 26 : 16)) return -1;
            tag = ReadLe16(format);
            channels = ReadLe16(format + 2);
            rate = ReadLe32(format + 4);
            bits = ReadLe16(format + 14);
            if (tag == 0xFFFE && size >= 26) tag = ReadLe16(format + 24);  // extensible: its sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels == 0 || rate == 0) return -1;
            // Bits per sample in the file: PCM and float as stated, the two 8-bit laws, and
            // at least 4 for the ADPCM kinds (their block headers hold fewer samples still).
            const bool pcm = (tag == 1 || tag == 3) && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const i64 sampleBits = pcm ? bits : tag == 6 || tag == 7 ? 8 : tag == 2 || tag == 0x11 ? 4 : 0;
            if (sampleBits == 0) return -1;
            const i64 length = size < fileSize - at - 8 ? size : fileSize - at - 8;
            return OutputFrames(length * 8 / (sampleBits * channels), rate, outputRate);
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

// Length in bytes, samples per channel and rate of the MP3 frame whose header is `h`; false when
// the four bytes are no header of a layer III frame of fixed size (the mixer knows no other
// layer for MP3; free-format frames are not taken).
static bool Mp3Frame(const unsigned char* h, i64* bytes, i64* samples, i64* rate) {
    static const int kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},  // MPEG-1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // MPEG-2 and 2.5
    };
    static const int kRates[3] = {44100, 48000, 32000};
    const int version = h[1] >> 3 & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = h[2] >> 2 & 3;
    if (h[0] != 0xFF || (h[1] & 0xE6) != 0xE2 || version == 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3) {
        return false;
    }
    const bool mpeg1 = version == 3;
    *rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    *samples = mpeg1 ? 1152 : 576;
    *bytes = *samples / 8 * kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000 / *rate + (h[2] >> 1 & 1);
    return true;
}

// The run of whole MP3 frames in a file, from the first one after any ID3v2 tags.
struct Mp3Frames {
    i64 start, end;  // byte offsets
    i64 frames;      // frames of output they decode to
    i64 rate;        // the rate of every frame, 0 when they differ
};

// Walks the frames of an MP3 file; false when it starts as no MP3 or holds no whole frame.
static bool FindMp3Frames(SDL_RWops* rw, i64 fileSize, i64 outputRate, Mp3Frames* run) {
    unsigned char h[10];
    i64 at = 0;
    while (ReadAt(rw, at, h, sizeof h) && std::memcmp(h, "ID3", 3) == 0) {
        at += 10 + ((h[6] & 0x7F) << 21 | (h[7] & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F)) +
              (h[3] == 4 && (h[5] & 0x10) ? 10 : 0);
    }
    *run = Mp3Frames{at, at, 0, 0};
    i64 bytes = 0, samples = 0, rate = 0;
    while (ReadAt(rw, run->end, h, 4) && Mp3Frame(h, &bytes, &samples, &rate) && run->end + bytes <= fileSize) {
        run->rate = run->end == run->start || run->rate == rate ? rate : 0;
        run->frames += OutputFrames(samples, rate, outputRate);
        run->end += bytes;
    }
    return run->end > run->start;
}

// A file seen through a window [start, start + size): what the mixer reads of an MP3.
struct Window {
    SDL_RWops* file;
    i64 start, size;
    i64 at;  // read position within the window
};

static Window mp3Window;  // the one being loaded: loads happen one at a time, on the game's thread

static Sint64 WindowSize(SDL_RWops*) {
    return mp3Window.size;
}

static Sint64 WindowSeek(SDL_RWops*, Sint64 offset, int whence) {
    const i64 to = whence == RW_SEEK_SET   ? offset
                   : whence == RW_SEEK_CUR ? mp3Window.at + offset
                                           : mp3Window.size + offset;
    if (to < 0) return SDL_SetError("seek before the start of the sound");
    mp3Window.at = to;
    return to;
}

static size_t WindowRead(SDL_RWops*, void* out, size_t size, size_t count) {
    if (size == 0 || mp3Window.at >= mp3Window.size) return 0;
    const i64 wanted = static_cast<i64>(size * count) < mp3Window.size - mp3Window.at ? static_cast<i64>(size * count)
                                                                                      : mp3Window.size - mp3Window.at;
    if (SDL_RWseek(mp3Window.file, mp3Window.start + mp3Window.at, RW_SEEK_SET) < 0) return 0;
    const size_t got = SDL_RWread(mp3Window.file, out, 1, static_cast<size_t>(wanted / size * size));
    mp3Window.at += static_cast<i64>(got);
    return got / size;
}

static size_t WindowWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

static int WindowClose(SDL_RWops* context) {
    const int closed = SDL_RWclose(mp3Window.file);
    mp3Window = Window{};
    SDL_FreeRW(context);
    return closed;
}

// `file` seen through [start, end); the file is closed with it. nullptr (the file closed) when
// it cannot be made.
static SDL_RWops* OpenWindow(SDL_RWops* file, i64 start, i64 end) {
    SDL_RWops* context = SDL_AllocRW();
    if (context == nullptr) {
        SDL_RWclose(file);
        return nullptr;
    }
    mp3Window = Window{file, start, end - start, 0};
    context->size = WindowSize;
    context->seek = WindowSeek;
    context->read = WindowRead;
    context->write = WindowWrite;
    context->close = WindowClose;
    return context;
}

// What the mixer is given to decode of the sound file `file`: a WAV whole, an MP3's frames
// alone. nullptr (the file closed) when it is neither, would decode past kMaxDecodedBytes, or is
// music streamed instead: then *piece is set.
static SDL_RWops* CheckedSound(SDL_RWops* file, int voices, int* piece) {
    int outputRate = 0, outputChannels = 0;
    Uint16 outputFormat = 0;
    const i64 fileSize = SDL_RWsize(file);
    *piece = -1;
    if (Mix_QuerySpec(&outputRate, &outputFormat, &outputChannels) != 0 && fileSize >= 0) {
        const i64 frameBytes = outputChannels * (SDL_AUDIO_BITSIZE(outputFormat) / 8);
        const i64 wavFrames = WavOutputFrames(file, fileSize, outputRate);
        Mp3Frames mp3 = {};
        if (wavFrames >= 0) {
            if (wavFrames * frameBytes <= kMaxDecodedBytes && SDL_RWseek(file, 0, RW_SEEK_SET) == 0) return file;
        } else if (FindMp3Frames(file, fileSize, outputRate, &mp3)) {
            if (mp3.rate == outputRate && outputFormat == AUDIO_S16SYS && outputChannels == 2) {
                *piece = MusicLoad(file, mp3.start, mp3.end, outputRate, voices);
            }
            if (*piece < 0 && mp3.frames * frameBytes <= kMaxDecodedBytes) return OpenWindow(file, mp3.start, mp3.end);
        }
    }
    SDL_RWclose(file);
    return nullptr;
}

int SndLoad(const char* path, int voices, int) {
    if (!outputOpen || path == nullptr) return -1;
    Sound* slot = nullptr;
    for (Sound& s : sounds) {
        if (s.voices == 0) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return -1;
    SDL_RWops* rw = OpenAssetFile(path, kMaxSoundFileBytes);
    if (rw == nullptr) return -1;
    const int taken = voices < 1 ? 1 : voices > kMaxVoices ? kMaxVoices : voices;
    int piece = -1;
    SDL_RWops* sound = CheckedSound(rw, taken, &piece);
    Mix_Chunk* chunk = sound != nullptr ? Mix_LoadWAV_RW(sound, 1) : nullptr;
    if (chunk == nullptr && piece < 0) return -1;
    *slot = Sound{chunk, piece, taken, 0};
    return static_cast<int>(slot - sounds) + 1;
}

int SndPlay(int handle, int mode, int) {
    JournalSoundCommand(handle, mode);
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    const int voice = s->next;
    s->next = (s->next + 1) % s->voices;
    if (s->piece >= 0) {
        MusicPlay(s->piece, voice, mode == PlayLoop);
        return 0;
    }
    const int channel = Channel(s, voice);
    return Mix_PlayChannel(channel, s->chunk, mode == PlayLoop ? -1 : 0) == channel ? 0 : -1;
}

int SndStop(int handle) {
    JournalSoundCommand(handle, 0);
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    for (int v = 0; v < s->voices; ++v) {
        if (s->piece >= 0) {
            MusicStop(s->piece, v);
        } else {
            Mix_HaltChannel(Channel(s, v));
        }
    }
    return 0;
}

int SndSetVolume(int handle, int percent) {
    Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    const int level = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // Mixed with headroom: the limiter brings the mix back to this volume after it.
    const int volume = (MIX_MAX_VOLUME * level + 50 * kMixHeadroom) / (100 * kMixHeadroom);
    if (s->piece >= 0) {
        MusicSetVolume(s->piece, volume);
    } else {
        for (int v = 0; v < s->voices; ++v) Mix_Volume(Channel(s, v), volume);
    }
    return 0;
}

// Voices of a sound sounding now, -1 for an invalid handle or without output.
static int VoicesPlaying(int handle) {
    const Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    int playing = 0;
    for (int v = 0; v < s->voices; ++v) {
        playing += (s->piece >= 0 ? MusicPlaying(s->piece, v) : Mix_Playing(Channel(s, v)) != 0) ? 1 : 0;
    }
    return playing;
}

int SndIsPlaying(int handle) {
    const int voices = VoicesPlaying(handle);
    return JournalSoundPlaying(voices < 0 ? -1 : voices > 0 ? 1 : 0);
}

int SndTestVoicesPlaying(int handle) {
    return VoicesPlaying(handle);
}

long SndTestHeldBytes(int handle) {
    const Sound* s = FindSound(handle);
    if (s == nullptr) return -1;
    return s->piece >= 0 ? MusicHeldBytes(s->piece) : static_cast<long>(s->chunk->alen);
}

int SndTestStreamed(int handle) {
    const Sound* s = FindSound(handle);
    return s == nullptr ? -1 : s->piece >= 0 ? 1 : 0;
}

int SndTestPaused() {
    return outputPaused ? 1 : 0;
}

void SndTestSetCapture(SndTestCapture capture, void* user) {
    SDL_LockAudio();  // the sound thread is held while the capture changes
    testCapture = capture;
    testCaptureUser = user;
    SDL_UnlockAudio();
}
