// flash_meter.h -- the game's frames measured against the general flash threshold: more than
// three flashes in any one second over a quarter of the screen or more
//
// A flash is a pair of opposing changes of relative luminance of at least a tenth of the full
// scale, where the darker of the two pictures is below 0.80. Each pixel is followed by itself:
// a change counts once the pixel has moved a tenth from its last turning point (so a fade over
// several frames counts as one change, and a flicker inside a tenth counts as none). A pixel
// flashes too often at a frame when the second ending there (59 frames of 17 ms) holds more
// than six of its changes, that is more than three flashes; the frame is over the threshold
// when such pixels cover a quarter of the screen or more.
//
// The "pixels" followed are square cells of the screen, each the mean light of its pixels, as
// the eye sees an area: a cell of 32 of the game's pixels is a degree and a half of sight at
// the viewing distance the threshold assumes (a 10 degree field is 341 x 256 of 1024 x 768, so
// 213 x 160 of 640 x 480), and the smallest area whose flashes count, a quarter of that field,
// holds eight whole cells. The walls' stones running past the player change single pixels and
// small cells from dark to light and back without changing the light of any area; a flash
// changes it. Measured on the corridor at full speed, cells of 16 pixels still see the stones:
// up to 31 % of the screen "flashing" with no hit at all; cells of 32, at most 16 %.
#pragma once

#include <cstdint>
#include <vector>

class FlashMeter {
public:
    static constexpr int kSecondFrames = 59;     // frames of 17 ms within one second
    static constexpr int kChangesOverLimit = 7;  // changes in a second that make more than three flashes

    static constexpr int kScreenCell = 32;  // the cell's side on the game's 640 x 480 screen

    // A screen of width x height pixels followed in cells of `cell` x `cell` (the sides its multiples).
    FlashMeter(int width, int height, int cell);

    // The next frame's pixels, 0x00RRGGBB: the number of cells that flash too often at it.
    int Add(const std::uint32_t* pixels);

    // A frame over the threshold: its cells flashing too often are a quarter of the screen or more.
    bool Over(int flashingCells) const { return 4 * flashingCells >= count_; }

    // The cells whose light changed by a tenth or more from the frame before to the last one
    // added (the darker below 0.80): how much of the screen one change covers.
    int ChangedCells() const { return changed_; }

    // The share of the screen that `cells` cover, 0..1.
    double Share(int cells) const { return static_cast<double>(cells) / count_; }

    // The relative luminance of a colour, 0..65535.
    static int Luminance(std::uint32_t pixel);

private:
    int width_, cell_;
    int count_;                          // cells of a frame
    std::vector<std::int32_t> sum_;      // a frame's luminance summed over each cell
    int frame_ = 0;                      // frames added
    int changed_ = 0;                    // cells changed by a tenth at the last frame
    std::vector<std::int32_t> before_;   // the frame before's mean light of each cell
    std::vector<std::uint16_t> turn_;    // each cell's luminance at its last turning point
    std::vector<std::int8_t> way_;       // the way of its last change: +1 up, -1 down, 0 none yet
    std::vector<std::int32_t> changes_;  // its last kChangesOverLimit changes' frames, a ring
    std::vector<std::uint8_t> next_;     // the ring's oldest entry
};
