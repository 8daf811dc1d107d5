// limiter.h -- the mix's last stage: voices mixed with headroom, brought back to their level
// and held under full scale, so that no sample of the output ever clips
//
// Every voice is mixed at 1/kMixHeadroom of its volume, so that up to kMixHeadroom voices at
// full scale add up without the mixer clipping them; the limiter then multiplies the mix by
// kMixHeadroom again and, where that would pass kLimiterCeiling, lowers the gain at once
// (linked across the channels) and lets it come back over about a twentieth of a second. A
// voice alone (the title's music) never meets the ceiling and sounds exactly as loud as before.
#pragma once

#include <cstdint>

enum {
    kMixHeadroom = 4,         // voices mixed at a quarter of their volume (12 dB of headroom)
    kLimiterCeiling = 32000,  // the largest sample the limiter lets out (-0.2 dBFS)
};

// The limiter's state between two blocks of samples.
struct Limiter {
    float gain;     // 0 < gain <= 1: how much of the restored mix goes out
    float release;  // the share of the way back to 1 the gain goes each sample frame
};

// A limiter for output at `rate` sample frames a second, at unity gain.
Limiter LimiterFor(int rate);

// Restores the headroom of `frames` frames of `channels` interleaved 16-bit samples in place,
// holding every sample at or under kLimiterCeiling.
void LimiterRun(Limiter* limiter, std::int16_t* samples, int frames, int channels);
