// platform_sdl_music.cpp -- pieces of music decoded as they play, from their MP3 frames in memory
//
// Decoded whole, the game's two minutes of music would take 20 MB and most of the start-up.
// Instead each piece keeps its run of MP3 frames (about 1.8 MB for all four) and one decoder
// per voice, all made at load; the mixer's music hook, which runs on the sound thread before
// the channels are mixed in, decodes every sounding voice straight into the output. A voice
// sounds from its play until its last sample has been mixed, or loops back to its start, as a
// voice of a decoded sound does on a mixer channel; the one lock keeps the game's plays, stops
// and questions in step with the sound thread.
//
// Only pieces whose every frame is at the output rate are streamed, onto an output of 16-bit
// stereo (mono is widened by the decoder): anything else is decoded whole by the caller.
#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/limiter.h"
#include "platform/sdl/platform_sdl_internal.h"

#include <SDL2/SDL_mixer.h>

enum {
    kMaxPieces = 8,            // pieces streamed at once (the game has 4)
    kMaxVoices = 3,            // voices per piece
    kScratchBytes = 16 << 10,  // decoded at a time by the sound thread
    kMaxIdleReads = 64,        // reads in a row that give nothing before a voice is given up
};

// Where one voice's decoder reads in its piece's frames.
struct Cursor {
    const unsigned char* bytes;
    long size;
    long at;
};

struct Voice {
    mpg123_handle* decoder;
    Cursor cursor;
    bool playing;  // sounding, as SndIsPlaying sees it
    bool looping;
    bool restart;    // decode from the start at the next mix
    long passBytes;  // bytes mixed since the last start: a loop that yields nothing stops
};

struct Piece {
    unsigned char* bytes;  // the MP3 frames; nullptr while the slot is free
    long size;
    int voices;
    int volume;  // 0..MIX_MAX_VOLUME / kMixHeadroom (mixed with headroom)
    Voice voice[kMaxVoices];
};

static Piece pieces[kMaxPieces];
static SDL_mutex* lock = nullptr;
static bool paused = false;
static bool decoderReady = false;
static unsigned char scratch[kScratchBytes];  // the sound thread's alone

static mpg123_ssize_t ReadCursor(void* handle, void* out, size_t size) {
    Cursor* c = static_cast<Cursor*>(handle);
    const long left = c->size - c->at;
    const long n = static_cast<long>(size) < left ? static_cast<long>(size) : left;
    std::memcpy(out, c->bytes + c->at, static_cast<size_t>(n));
    c->at += n;
    return n;
}

static off_t SeekCursor(void* handle, off_t offset, int whence) {
    Cursor* c = static_cast<Cursor*>(handle);
    const long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? c->at : c->size;
    const long to = base + static_cast<long>(offset);
    if (to < 0 || to > c->size) return -1;
    c->at = to;
    return to;
}

// A decoder reading `cursor`, set to give 16-bit stereo at `rate`; nullptr when it cannot be
// made or the piece's first frame does not decode to that.
static mpg123_handle* OpenDecoder(Cursor* cursor, long rate) {
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (decoder == nullptr) return nullptr;
    long gotRate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0) == MPG123_OK &&
        mpg123_format_none(decoder) == MPG123_OK &&
        mpg123_format(decoder, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
        mpg123_replace_reader_handle(decoder, ReadCursor, SeekCursor, nullptr) == MPG123_OK &&
        mpg123_open_handle(decoder, cursor) == MPG123_OK &&
        mpg123_getformat(decoder, &gotRate, &channels, &encoding) == MPG123_OK && gotRate == rate && channels == 2 &&
        encoding == MPG123_ENC_SIGNED_16) {
        return decoder;
    }
    mpg123_delete(decoder);
    return nullptr;
}

static void ReleasePiece(Piece* p) {
    for (int v = 0; v < p->voices; ++v) {
        if (p->voice[v].decoder != nullptr) mpg123_delete(p->voice[v].decoder);
    }
    std::free(p->bytes);
    *p = Piece{};
}

// Decodes `v` into stream[0..len) on top of what is there, up to its end.
static void MixVoice(Voice* v, int volume, Uint8* stream, int len) {
    int mixed = 0, idle = 0;
    while (mixed < len && v->playing) {
        if (v->restart) {
            v->restart = false;
            v->passBytes = 0;
            if (mpg123_seek(v->decoder, 0, SEEK_SET) < 0) {
                v->playing = false;
                break;
            }
        }
        const size_t want =
            static_cast<size_t>(len - mixed) < sizeof scratch ? static_cast<size_t>(len - mixed) : sizeof scratch;
        size_t got = 0;
        const int result = mpg123_read(v->decoder, scratch, want, &got);
        if (got > 0) {
            SDL_MixAudioFormat(stream + mixed, scratch, AUDIO_S16SYS, static_cast<Uint32>(got), volume);
            mixed += static_cast<int>(got);
            v->passBytes += static_cast<long>(got);
            idle = 0;
        }
        if (result == MPG123_DONE) {
            if (v->looping && v->passBytes > 0) {
                v->restart = true;
            } else {
                v->playing = false;
            }
        } else if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || (got == 0 && ++idle > kMaxIdleReads)) {
            v->playing = false;  // a decoder error, or a decoder that stopped giving
        }
    }
}

// The mixer's music hook: every sounding voice, on the sound thread.
static void SDLCALL MixPieces(void*, Uint8* stream, int len) {
    SDL_LockMutex(lock);
    if (!paused) {
        for (Piece& p : pieces) {
            for (int v = 0; p.bytes != nullptr && v < p.voices; ++v) {
                if (p.voice[v].playing) MixVoice(&p.voice[v], p.volume, stream, len);
            }
        }
    }
    SDL_UnlockMutex(lock);
}

bool MusicOpen() {
    lock = SDL_CreateMutex();
    if (lock == nullptr) return false;
    decoderReady = mpg123_init() == MPG123_OK;
    paused = false;
    Mix_HookMusic(MixPieces, nullptr);
    return true;
}

void MusicClose() {
    if (lock == nullptr) return;
    Mix_HookMusic(nullptr, nullptr);
    for (Piece& p : pieces) {
        if (p.bytes != nullptr) ReleasePiece(&p);
    }
    SDL_DestroyMutex(lock);
    lock = nullptr;
}

void MusicPause(bool pause) {
    if (lock == nullptr) return;
    SDL_LockMutex(lock);
    paused = pause;
    SDL_UnlockMutex(lock);
}

int MusicLoad(SDL_RWops* file, std::int64_t start, std::int64_t end, long rate, int voices) {
    if (lock == nullptr || !decoderReady || end <= start) return -1;
    Piece* p = nullptr;
    for (Piece& slot : pieces) {
        if (slot.bytes == nullptr) {
            p = &slot;
            break;
        }
    }
    if (p == nullptr) return -1;
    const long size = static_cast<long>(end - start);
    p->bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    p->size = size;
    p->voices = voices;
    p->volume = MIX_MAX_VOLUME / kMixHeadroom;  // full volume, mixed with headroom (limiter.h)
    bool ready = p->bytes != nullptr && SDL_RWseek(file, start, RW_SEEK_SET) == start &&
                 SDL_RWread(file, p->bytes, 1, static_cast<size_t>(size)) == static_cast<size_t>(size);
    for (int v = 0; ready && v < voices; ++v) {
        Voice& voice = p->voice[v];
        voice.cursor = Cursor{p->bytes, size, 0};
        voice.decoder = OpenDecoder(&voice.cursor, rate);
        ready = voice.decoder != nullptr;
    }
    if (!ready) {
        ReleasePiece(p);
        return -1;
    }
    return static_cast<int>(p - pieces);
}

void MusicPlay(int piece, int voice, bool loop) {
    SDL_LockMutex(lock);
    Voice& v = pieces[piece].voice[voice];
    v.playing = true;
    v.looping = loop;
    v.restart = true;
    SDL_UnlockMutex(lock);
}

void MusicStop(int piece, int voice) {
    SDL_LockMutex(lock);
    pieces[piece].voice[voice].playing = false;
    SDL_UnlockMutex(lock);
}

bool MusicPlaying(int piece, int voice) {
    SDL_LockMutex(lock);
    const bool playing = pieces[piece].voice[voice].playing;
    SDL_UnlockMutex(lock);
    return playing;
}

void MusicSetVolume(int piece, int volume) {
    SDL_LockMutex(lock);
    pieces[piece].volume = volume;
    SDL_UnlockMutex(lock);
}

long MusicHeldBytes(int piece) {
    return pieces[piece].size;
}
