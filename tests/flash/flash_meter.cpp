// flash_meter.cpp -- the general flash threshold, pixel by pixel (see flash_meter.h)
#include "flash_meter.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts the cells of the picture that change brightness back and forth too often within a second.
// Add takes the pictures in order, one per frame, averages each cell's linear light and follows
// its swings from one turning point to the next. The frames of the latest swings sit in a small
// ring per cell, whose oldest entry tells whether the limit is passed.
constexpr int kFull = 65535;
constexpr int kChange = kFull / 10;           // a change: a tenth of the full scale
constexpr int kDarkerBelow = kFull * 8 / 10;  // the darker picture must be below 0.80
// Must lie before any `secondBegan`, which is negative for the first frames; otherwise empty ring
// slots would count as changes.
constexpr std::int32_t kLongAgo = -1000000;   // no change yet

// sRGB's channel value to its linear light, with the relative luminance weights folded in.
struct Weights {
    int red[256], green[256], blue[256];
    // Each entry is rounded by itself, so white adds up to 13933 + 46871 + 4732 = 65536, one more
    // than kFull. That is why sums are capped later.
    Weights() {
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            red[v] = static_cast<int>(std::lround(0.2126 * linear * kFull));
            green[v] = static_cast<int>(std::lround(0.7152 * linear * kFull));
            blue[v] = static_cast<int>(std::lround(0.0722 * linear * kFull));
        }
    }
};

const Weights& TheWeights() {
    static const Weights weights;
    return weights;
}

}  // namespace

// Cells that would be cut off at the right or bottom edge are left out by the divisions. `count_`
// sizes the vectors, so it must be declared before them.
FlashMeter::FlashMeter(int width, int height, int cell)
    : width_(width), cell_(cell), count_((width / cell) * (height / cell)), sum_(static_cast<std::size_t>(count_)),
      before_(static_cast<std::size_t>(count_), 0), turn_(static_cast<std::size_t>(count_)),
      way_(static_cast<std::size_t>(count_), 0),
      changes_(static_cast<std::size_t>(count_) * kChangesOverLimit, kLongAgo),
      next_(static_cast<std::size_t>(count_), 0) {}

int FlashMeter::Luminance(std::uint32_t pixel) {
    const Weights& w = TheWeights();
    const int l = w.red[(pixel >> 16) & 0xFF] + w.green[(pixel >> 8) & 0xFF] + w.blue[pixel & 0xFF];
    return l < kFull ? l : kFull;
}

int FlashMeter::Add(const std::uint32_t* pixels) {
    const int frame = frame_++;
    const std::int32_t secondBegan = frame - (kSecondFrames - 1);
    const int across = width_ / cell_;
    std::fill(sum_.begin(), sum_.end(), 0);
    const Weights& w = TheWeights();
    // Whole rows of cells times their height: 640 by 480 with cells of 16 gives 1200 / 40 * 16 =
    // 480 lines.
    for (int y = 0; y < count_ / across * cell_; ++y) {
        std::int32_t* row = &sum_[static_cast<std::size_t>(y / cell_ * across)];
        const std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(y) * width_;
        for (int c = 0; c < across; ++c) {
            std::int32_t sum = 0;
            for (int x = 0; x < cell_; ++x, ++p)
                sum += w.red[(*p >> 16) & 0xFF] + w.green[(*p >> 8) & 0xFF] + w.blue[*p & 0xFF];
            row[c] += sum;
        }
    }
    int flashing = 0;
    changed_ = 0;
    for (int i = 0; i < count_; ++i) {
        // The cap also keeps the level within the 16 bits of `turn_`, where 65536 would become 0.
        const int l = std::min(sum_[i] / (cell_ * cell_), kFull);
        const int was = before_[i];
        before_[i] = l;
        // Compares with the picture just before, unlike the swings below, which are measured from
        // the last turn.
        if (frame > 0 && (l - was >= kChange || was - l >= kChange) && std::min(l, was) < kDarkerBelow) ++changed_;
        if (frame == 0) {
            turn_[i] = static_cast<std::uint16_t>(l);
            continue;
        }
        const int turn = turn_[i];
        const int darker = l < turn ? l : turn;
        int way = 0;
        // A change counts when it goes against the last one, or is the first. From a turn at
        // 25000, a fall to 19000 is too small, but 18000 is 7000 away and counts, even if reached
        // slowly.
        if (way_[i] <= 0 && l - turn >= kChange && darker < kDarkerBelow) way = 1;
        if (way_[i] >= 0 && turn - l >= kChange && darker < kDarkerBelow) way = -1;
        if (way != 0) {
            way_[i] = static_cast<std::int8_t>(way);
            turn_[i] = static_cast<std::uint16_t>(l);
            changes_[static_cast<std::size_t>(i) * kChangesOverLimit + next_[i]] = frame;
            // Now points at the oldest entry, which is both the next to be overwritten and the one
            // tested below.
            next_[i] = static_cast<std::uint8_t>((next_[i] + 1) % kChangesOverLimit);
        } else if ((way_[i] > 0 && l > turn) || (way_[i] < 0 && l < turn)) {
            turn_[i] = static_cast<std::uint16_t>(l);  // still going the same way: the turn is further on
        }
        // The oldest of the last seven changes falls within this second: seven in one second.
        if (changes_[static_cast<std::size_t>(i) * kChangesOverLimit + next_[i]] >= secondBegan) ++flashing;
    }
    return flashing;
}
