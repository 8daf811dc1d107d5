// fuzz_state.cpp -- any bytes given to the libretro core as a save state: refused unless they are
// a whole state of this build, and the game plays on unchanged after a refusal
//
// The core runs with no pictures or sounds (the loads fail, as with a damaged install). The
// input is tried twice: as a state by itself, and as changes to a good state saved at the start
// (each byte XORed in turn over the state), which the core must refuse unless nothing changed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <libretro-common/libretro.h>

#include "game/game_state.h"

namespace {

enum { kFramesBefore = 30 };

std::vector<unsigned char> good;  // a state saved after kFramesBefore frames
GameState before;                 // the record when that state was saved

bool Environment(unsigned command, void*) {
    return command == RETRO_ENVIRONMENT_SET_PIXEL_FORMAT;
}
void Video(const void*, unsigned, unsigned, size_t) {}
void AudioSample(int16_t, int16_t) {}
size_t AudioBatch(const int16_t*, size_t frames) {
    return frames;
}
void InputPoll() {}
int16_t InputState(unsigned, unsigned, unsigned, unsigned) {
    return 0;
}

void Start() {
    retro_set_environment(Environment);
    retro_set_video_refresh(Video);
    retro_set_audio_sample(AudioSample);
    retro_set_audio_sample_batch(AudioBatch);
    retro_set_input_poll(InputPoll);
    retro_set_input_state(InputState);
    retro_init();
    if (!retro_load_game(nullptr)) std::abort();
    for (int i = 0; i < kFramesBefore; ++i) retro_run();
    good.resize(retro_serialize_size());
    if (!retro_serialize(good.data(), good.size())) std::abort();
    before = game;
}

// Loads `state`; a refused one must leave the record as it was, an accepted one must be `good`.
void Try(const unsigned char* state, size_t size) {
    if (retro_unserialize(state, size)) {
        if (size < good.size() || std::memcmp(state, good.data(), good.size()) != 0) std::abort();
    } else if (std::memcmp(&game, &before, sizeof game) != 0) {
        std::abort();
    }
    // Back to the good state for the next try; a frame still runs.
    if (!retro_unserialize(good.data(), good.size())) std::abort();
    retro_run();
    if (!retro_unserialize(good.data(), good.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (good.empty()) Start();
    Try(data, size);
    std::vector<unsigned char> changed = good;
    for (std::size_t i = 0; i < size; ++i) changed[i % changed.size()] ^= data[i];
    Try(changed.data(), changed.size());
    return 0;
}
