// platform_sdl_wait_test.cpp -- the frame loop's pacing wait on the real clock
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(Wait, EndsOnceTheTimeSinceTheStampHasPassed) {
    const struct {
        int sinceStamp;  // ms already gone when the wait starts
        int ms;
    } cases[] = {{0, 17}, {5, 17}, {16, 17}, {17, 17}, {40, 17}, {0, 0}, {0, 3}};
    for (const auto& c : cases) {
        const int stamp = SysGetTimeMs() - c.sinceStamp;
        EXPECT_EQ(SysWaitSince(stamp, c.ms), 0);
        EXPECT_GE(SysGetTimeMs() - stamp, c.ms) << c.sinceStamp << " ms gone, " << c.ms << " to wait";
    }
}

}  // namespace
