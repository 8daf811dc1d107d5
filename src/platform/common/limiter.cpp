// limiter.cpp -- the mix brought back from its headroom under a peak limiter
#include "platform/common/limiter.h"

enum { kMaxChannels = 8 };

static constexpr float kReleaseSeconds = 0.05f;

Limiter LimiterFor(int rate) {
    return Limiter{1.0f, rate > 0 ? 1.0f / (kReleaseSeconds * static_cast<float>(rate)) : 1.0f};
}

void LimiterRun(Limiter* limiter, std::int16_t* samples, int frames, int channels) {
    if (channels < 1 || channels > kMaxChannels) return;
    float gain = limiter->gain;
    for (int f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + f * channels;
        // The frame's loudest channel after the headroom is undone.
        int peak = 0;
        for (int c = 0; c < channels; ++c) {
            const int restored = frame[c] * kMixHeadroom;
            const int size = restored < 0 ? -restored : restored;
            if (size > peak) peak = size;
        }
        gain += (1.0f - gain) * limiter->release;
        if (static_cast<float>(peak) * gain > static_cast<float>(kLimiterCeiling)) {
            gain = static_cast<float>(kLimiterCeiling) / static_cast<float>(peak);
        }
        for (int c = 0; c < channels; ++c) {
            const float out = static_cast<float>(frame[c] * kMixHeadroom) * gain;
            // Rounded to the nearest; the gain keeps |out| <= kLimiterCeiling.
            frame[c] = static_cast<std::int16_t>(out < 0.0f ? out - 0.5f : out + 0.5f);
        }
    }
    limiter->gain = gain;
}
