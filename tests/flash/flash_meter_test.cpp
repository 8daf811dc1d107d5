// flash_meter_test.cpp -- the general flash threshold on small made-up screens
#include "flash_meter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 8, kPixels = kSide * kSide;  // a quarter is 16 pixels
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080;
constexpr std::uint32_t kPale = 0xF0F0F0;  // luminance 0.87: bright against white too

struct Case {
    const char* what;
    int period;    // frames from one change to the back again and once more
    int flashing;  // pixels that change (the first ones of the screen)
    std::uint32_t base, other;
    int otherFrames;  // frames of each period spent on `other`
    int steps;        // frames each change takes, in even steps (1: at once)
    bool over;        // some frame is over the threshold
};

// Plays three seconds of the case: the frames' pixels, their luminance moving in even steps.
bool PlayCase(const Case& c) {
    FlashMeter meter(kSide, kSide, 1);
    std::vector<std::uint32_t> frame(kPixels);
    bool over = false;
    for (int f = 0; f < 3 * FlashMeter::kSecondFrames; ++f) {
        const int at = f % c.period;
        // 0 at base, 1 at other: up over `steps` frames, held, down over `steps` frames.
        double toward = at < c.steps ? (at + 1.0) / c.steps : 1.0;
        if (at >= c.otherFrames) toward = at - c.otherFrames < c.steps ? 1.0 - (at - c.otherFrames + 1.0) / c.steps : 0;
        std::uint32_t pixel = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = (c.base >> shift) & 0xFF, b = (c.other >> shift) & 0xFF;
            pixel |= static_cast<std::uint32_t>(a + (b - a) * toward + 0.5) << shift;
        }
        for (int i = 0; i < kPixels; ++i) frame[i] = i < c.flashing ? pixel : c.base;
        over |= meter.Over(meter.Add(frame.data()));
    }
    return over;
}

TEST(FlashMeter, MoreThanThreeFlashesASecondOverAQuarterOfTheScreen) {
    const Case cases[] = {
        // clang-format off
        {"4.2 a second, whole screen",          14, kPixels, kBlack, kWhite, 7, 1, true},
        {"2.9 a second, whole screen",          20, kPixels, kBlack, kWhite, 10, 1, false},
        {"3.5 a second: seven changes",         17, kPixels, kBlack, kWhite, 8, 1, true},
        {"4.2 a second on a quarter",           14, 16, kBlack, kWhite, 7, 1, true},
        {"4.2 a second on a quarter less one",  14, 15, kBlack, kWhite, 7, 1, false},
        {"a hit's five black frames, 4 a second", 14, kPixels, kGrey, kBlack, 5, 1, true},
        {"a hit's five black frames, 2 a second", 29, kPixels, kGrey, kBlack, 5, 1, false},
        {"the darker picture at 0.87",          14, kPixels, kPale, kWhite, 7, 1, false},
        {"less than a tenth",                   14, kPixels, 0x404040, 0x505050, 7, 1, false},
        {"fades of three frames, 4.2 a second", 14, kPixels, kBlack, kWhite, 7, 3, true},
        // clang-format on
    };
    for (const Case& c : cases) EXPECT_EQ(PlayCase(c), c.over) << c.what;
}

// White lines two pixels apart running one pixel a frame: every pixel goes from black to white
// and back 30 times a second, while the light of each cell of four pixels stays as it was.
TEST(FlashMeter, FineLinesRunningPastAreNoFlashInCellsButAreInPixels) {
    constexpr int kScreen = 16;
    for (int cell : {1, 4}) {
        FlashMeter meter(kScreen, kScreen, cell);
        std::vector<std::uint32_t> frame(kScreen * kScreen);
        bool over = false;
        for (int f = 0; f < 2 * FlashMeter::kSecondFrames; ++f) {
            for (int i = 0; i < kScreen * kScreen; ++i) frame[i] = (i % kScreen + f) % 2 == 0 ? kWhite : kBlack;
            over |= meter.Over(meter.Add(frame.data()));
        }
        EXPECT_EQ(over, cell == 1) << "cells of " << cell;
    }
}

TEST(FlashMeter, RelativeLuminanceOfTheScreensColours) {
    EXPECT_EQ(FlashMeter::Luminance(kBlack), 0);
    EXPECT_EQ(FlashMeter::Luminance(kWhite), 65535);
    EXPECT_NEAR(FlashMeter::Luminance(kGrey) / 65535.0, 0.216, 0.001);      // sRGB 128 is 21.6 % of the light
    EXPECT_NEAR(FlashMeter::Luminance(0x00FF00) / 65535.0, 0.7152, 0.001);  // green weighs most
}

}  // namespace
