// fuzz_text.cpp -- any bytes drawn as a line of text (as data, never as a format) at places on
// and across the screen's edges, then the frame composed and shown
#include <cstring>

#include "fuzz_platform.h"
#include "platform/platform.h"

static const std::size_t kMaxText = 2048;  // longer than the 1023 bytes one line holds

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartPlatform();
    static char text[kMaxText + 1];
    const std::size_t length = size < kMaxText ? size : kMaxText;
    std::memcpy(text, data, length);
    text[length] = '\0';
    static const int kPlaces[][2] = {{0, 0}, {300, 232}, {-9, -7}, {630, 475}};
    const int white = GfxMakeColor(255, 255, 255);
    GfxClear();
    for (const auto& place : kPlaces) GfxDrawText(place[0], place[1], white, "%s", text);
    GfxFlip();
    return 0;
}
