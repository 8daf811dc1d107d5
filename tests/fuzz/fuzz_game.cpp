// fuzz_game.cpp -- any bytes played as a session of the real game logic, headless: the random
// seed, the keys of every frame and the sound answers come from the input; after every frame the
// record's invariants must hold and the scene may change only along the game's own roads
//
// Input: 8 bytes of seed, then one byte per stretch of frames: bits 0..4 hold Up, Down, Z, X and
// Tab, bits 5..7 how many frames (1..8) they are held. At most kMaxFrames frames a session; a
// game that ends (its last screen closed) starts again from the title.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/run_game.h"
#include "game/assets.h"
#include "game/game_state.h"
#include "game_invariants.h"
#include "game_platform.h"

enum {
    kSeedBytes = 8,
    kMaxFrames = 6000,
    kKeyBits = 5,
};

static const int kKeyOfBit[kKeyBits] = {kKeyUp, kKeyDown, kKeyZ, kKeyX, kKeyTab};

static void StartProgram() {
    ResetGameState();
    game.colors.white = 0xFFFFFF;
    game.colors.black = 0x000000;
    LoadAssets();
}

static void Fail(const char* what, int frame) {
    std::fprintf(stderr, "fuzz_game: frame %d: %s (scene %d)\n", frame, what, static_cast<int>(game.scene.id));
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kSeedBytes) return 0;
    std::uint64_t seed = 0;
    std::memcpy(&seed, data, kSeedBytes);
    GamePlatformReset(seed);
    StartProgram();
    int frame = 0;
    for (std::size_t i = kSeedBytes; i < size && frame < kMaxFrames; ++i) {
        const int hold = 1 + (data[i] >> kKeyBits);
        for (int k = 0; k < hold && frame < kMaxFrames; ++k, ++frame) {
            std::memset(game.input.keys, 0, sizeof game.input.keys);
            for (int bit = 0; bit < kKeyBits; ++bit) game.input.keys[kKeyOfBit[bit]] = (data[i] >> bit) & 1;
            const SceneId before = game.scene.id;
            const bool ranStage = before == SceneId::Ready || before == SceneId::Playing || before == SceneId::GameOver;
            const int result = StepFrame();
            if (const char* broken = BrokenInvariant(ranStage)) Fail(broken, frame);
            if (!RoadAllowed(before, game.scene.id)) Fail("a scene change off the game's roads", frame);
            GamePlatformEndFrame();
            if (result == -1) StartProgram();
        }
    }
    GamePlatformCountFrames(frame);
    return 0;
}
