// hud_test.cpp -- the status panel: icons, texts and their places
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "cave/cave.h"
#include "fake_platform.h"

namespace {

enum { kWhite = 0xFFFFFF, kShieldBase = 400, kBatteryBase = 410 };

// One call as text, so a whole panel reads as a list.
std::string Describe(const FakeCall& c) {
    std::string s = c.op;
    for (int a : c.args) s += " " + std::to_string(a);
    if (!c.text.empty()) s += " [" + c.text + "]";
    return s;
}

std::string Image(int x, int y, int image) {
    return "GfxDrawImage " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(image) + " 1";
}

std::string Text(int x, int y, const std::string& text) {
    return "GfxDrawText " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kWhite) + " [" + text +
           "]";
}

TEST(Hud, PanelByState) {
    const std::string times = "\xC3\x97";  // the multiplication sign
    struct Case {
        int shieldFrame, shields, depth, minutes, seconds, hitPoints;
        int battery;
        const char* shieldsText;
        const char* clock;
        const char* hp;
    };
    const Case cases[] = {
        {0, 3, 20, 0, 0, 100, 0, " 3", "TIME 00:00", "    HP 100"},
        {2, 1, 16, 5, 7, 75, 1, " 1", "TIME 05:07", "    HP 075"},
        {3, 2, 12, 59, 59, 9, 2, " 2", "TIME 59:59", "    HP 009"},
        {4, 0, 8, 60, 0, 0, 3, " 0", "TIME 60:00", "    HP 000"},  // shield icon blinked out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shield frame " << c.shieldFrame << ", depth " << c.depth);
        FakeReset();
        game.colors.white = kWhite;
        for (int k = 0; k < 4; ++k) {
            game.assets.imgShield[k] = kShieldBase + k;
            game.assets.imgBattery[k] = kBatteryBase + k;
        }
        game.run.shieldFrame = c.shieldFrame;
        game.run.shields = c.shields;
        game.run.viewDepth = c.depth;
        game.run.clockMinutes = c.minutes;
        game.run.clockSeconds = c.seconds;
        game.run.hitPoints = c.hitPoints;
        DrawHud();

        std::vector<std::string> want;
        if (c.shieldFrame < 4) want.push_back(Image(496, 20, kShieldBase + c.shieldFrame));
        want.push_back(Text(532, 36, times + c.shieldsText));
        want.push_back(Image(592, 28, kBatteryBase + c.battery));
        want.push_back(Text(532, 76, c.clock));
        want.push_back(Text(532, 106, c.hp));
        std::vector<std::string> got;
        for (const FakeCall& call : fake.calls) got.push_back(Describe(call));
        EXPECT_EQ(got, want);
    }
}

}  // namespace
