// overlay.cpp -- the replay notice and the mute mark, over a copy of the shown frame or on a layer
// of their own
#include "platform/common/overlay.h"

#include <cstdio>
#include <cstring>

#include "platform/common/frame.h"
#include "platform/common/glyph_atlas.h"
#include "platform/common/utf8.h"

typedef std::uint32_t u32;

namespace {

enum {
    kIconGap = 4,  // px between the mute icon and its text
    kMaxCodes = kOverlayTextBytes,
};
const u32 kInk = 0xFFFFFF;  // the marks' text and icon

// The mute mark's icon, a loudspeaker struck through, one string per row ('#' ink).
const char* const kMuteIcon[] = {
    // clang-format off
    "....#.........",
    "...##.........",
    "..###..#...#..",
    "#####...#.#...",
    "#####....#....",
    "#####...#.#...",
    "..###..#...#..",
    "...##.........",
    "....#.........",
    // clang-format on
};
const int kIconRows = sizeof kMuteIcon / sizeof kMuteIcon[0];
const int kIconColumns = 14;

char replayText[kOverlayTextBytes] = "";
char mutedText[kOverlayTextBytes] = "";
bool replayShown = false;
bool mutedShown = false;
int changes = 0;  // counts every change of what the marks show
u32 codes[kMaxCodes];
u32 composed[kScreenW * kScreenH];  // the frame with the marks over it
u32 layer[kScreenW * kScreenH];     // the marks alone, bytes R, G, B, A
bool layered = false;               // drawing into `layer` rather than over a frame
const u32 kLayerBox = 0xC0000000u;  // black, alpha 3/4 (the bytes R, G, B, A read as one word)
const u32 kLayerInk = 0xFFFFFFFFu;

// A box of the picture darkened to a quarter, clipped to the screen.
void Darken(u32* out, int x1, int y1, int x2, int y2) {
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > kScreenW) x2 = kScreenW;
    if (y2 > kScreenH) y2 = kScreenH;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            u32& p = out[y * kScreenW + x];
            p = layered ? kLayerBox : p >> 2 & 0x3F3F3F;
        }
    }
}

void Plot(u32* out, int x, int y) {
    if (x >= 0 && x < kScreenW && y >= 0 && y < kScreenH) out[y * kScreenW + x] = layered ? kLayerInk : kInk;
}

// A text of the glyph atlas with its top left at (x, y); characters it lacks are left blank.
void DrawText(u32* out, int x, int y, const char* text) {
    const int count = Utf8Decode(text, codes, kMaxCodes);
    for (int i = 0; i < count; ++i) {
        const Glyph* g = AtlasFind(codes[i]);
        for (int row = 0; g != nullptr && row < kGlyphRows; ++row) {
            for (int column = 0; column < kGlyphColumns; ++column) {
                if ((g->rows[row] >> column & 1u) != 0) Plot(out, x + column, y + row);
            }
        }
        x += Utf8Advance(codes[i]);
    }
}

// The replay notice along the top left.
void DrawReplay(u32* out) {
    const int w = Utf8Width(replayText) + 2 * kOverlayPadding;
    const int x = kOverlayMargin, y = kOverlayMargin;
    Darken(out, x, y, x + w, y + kOverlayBoxH);
    DrawText(out, x + kOverlayPadding, y + kOverlayPadding, replayText);
}

// The mute mark in the bottom right corner: the icon, then its word.
void DrawMuted(u32* out) {
    const int w = kIconColumns + kIconGap + Utf8Width(mutedText) + 2 * kOverlayPadding;
    const int x = kScreenW - kOverlayMargin - w, y = kScreenH - kOverlayMargin - kOverlayBoxH;
    Darken(out, x, y, x + w, y + kOverlayBoxH);
    const int iconTop = y + (kOverlayBoxH - kIconRows) / 2;
    for (int row = 0; row < kIconRows; ++row) {
        for (int column = 0; column < kIconColumns; ++column) {
            if (kMuteIcon[row][column] == '#') Plot(out, x + kOverlayPadding + column, iconTop + row);
        }
    }
    DrawText(out, x + kOverlayPadding + kIconColumns + kIconGap, y + kOverlayPadding, mutedText);
}

}  // namespace

void OverlaySetTexts(const char* replay, const char* muted) {
    Utf8Copy(replay != nullptr ? replay : "", replayText, sizeof replayText);
    Utf8Copy(muted != nullptr ? muted : "", mutedText, sizeof mutedText);
    ++changes;
}

void OverlayShowReplay(bool shown) {
    if (shown != replayShown) ++changes;
    replayShown = shown;
}

void OverlayShowMuted(bool shown) {
    if (shown != mutedShown) ++changes;
    mutedShown = shown;
}

bool OverlayChanged(int* seen) {
    if (*seen == changes) return false;
    *seen = changes;
    return true;
}

bool OverlayAnyShown() {
    return replayShown || mutedShown;
}

void OverlayTitle(const char* title, char* out, int size) {
    if (size <= 0) return;
    char joined[2 * kOverlayTextBytes + 8];
    std::snprintf(joined, sizeof joined, "%s%s%s", title != nullptr ? title : "",
                  replayShown && replayText[0] != '\0' ? " \xE2\x80\x94 " : "", replayShown ? replayText : "");
    Utf8Copy(joined, out, static_cast<std::size_t>(size));
}

const u32* OverlayCompose(const u32* frame) {
    if (!replayShown && !mutedShown) return frame;
    std::memcpy(composed, frame, sizeof composed);
    if (replayShown && replayText[0] != '\0') DrawReplay(composed);
    if (mutedShown) DrawMuted(composed);
    return composed;
}

const std::uint8_t* OverlayLayer() {
    std::memset(layer, 0, sizeof layer);
    layered = true;
    if (replayShown && replayText[0] != '\0') DrawReplay(layer);
    if (mutedShown) DrawMuted(layer);
    layered = false;
    return reinterpret_cast<const std::uint8_t*>(layer);
}
