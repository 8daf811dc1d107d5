// fuzz_sound.cpp -- any bytes as a sound file, loaded as the game loads its sounds, then played
#include "fuzz_platform.h"
#include "platform/platform.h"

enum { kReleaseEvery = 30 };  // inputs between releases: the game's table holds 32 sounds

static int inputs = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartPlatform();
    const int sound = SndLoad(FuzzFile(data, size), 3, -1);
    SndPlay(sound, PlayOnce, 1);
    SndIsPlaying(sound);
    SndStop(sound);
    if (++inputs % kReleaseEvery == 0) FuzzReleaseSounds();
    return 0;
}
