// hud_test.cpp -- the status panel: icons, texts and their places
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "cave/cave.h"
#include "fake_platform.h"

namespace {

// Draws the status panel on the fake platform, which records the calls, and compares them as text
// with lists written out here. Image and Text spell the expected lines in the form Describe gives
// the recorded ones, so argument order and spacing must agree. The panel tests call FakeReset,
// fill the shared game state and then run DrawHud, while the bar's arithmetic is checked directly
// through ProgressFill.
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
        // Index of the battery picture expected for the depth, not an input: 20, 16, 12 and 8 give
        // 0, 1, 2 and 3.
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
        // Frame 2 expects picture 402; frame 4 is past the four pictures, so the list then starts
        // with the shields text.
        if (c.shieldFrame < 4) want.push_back(Image(496, 20, kShieldBase + c.shieldFrame));
        want.push_back(Text(532, 36, times + c.shieldsText));
        want.push_back(Image(592, 28, kBatteryBase + c.battery));
        want.push_back(Text(532, 76, c.clock));
        want.push_back(Text(532, 106, c.hp));
        std::vector<std::string> got;
        for (const FakeCall& call : fake.calls) got.push_back(Describe(call));
        // Compares whole lists, so an extra, missing or reordered call fails too.
        EXPECT_EQ(got, want);
    }
}

// The bar of how far the exit is: the rows run of 4000, full only at the exit.
TEST(Hud, ProgressFillByRow) {
    // The fill is row * 94 / 4000 rounded down, held within 0 to 94: row 42 gives 3948 / 4000, so
    // 0, and row 43 gives 4042 / 4000, so 1.
    const struct {
        int row, fill;
    } cases[] = {{-5, 0}, {0, 0}, {42, 0}, {43, 1}, {1999, 46}, {2000, 47}, {3999, 93}, {4000, 94}, {4100, 94}};
    for (const auto& c : cases) EXPECT_EQ(ProgressFill(c.row, 94), c.fill) << "row " << c.row;
}

// Off (the default), the panel is as it always was; on, the bar follows the hit points.
TEST(Hud, ProgressBarOnlyWithTheSetting) {
    for (Flag on : {0, 1}) {
        for (int row : {0, 2000}) {
            SCOPED_TRACE(testing::Message() << "progress " << int(on) << ", row " << row);
            FakeReset();
            game.colors.white = kWhite;
            game.run.playerRow = row;
            game.program.settings.progress = on;
            DrawHud();
            std::vector<std::string> boxes;
            for (const FakeCall& call : fake.calls) {
                if (call.op == "GfxDrawBox") boxes.push_back(Describe(call));
            }
            std::vector<std::string> want;
            if (on) want.push_back("GfxDrawBox 532 128 628 134 " + std::to_string(kWhite) + " 0");
            // Row 2000 fills 47 of 94, so the right edge is 533 + 47 = 580; at row 0 only the
            // frame is drawn.
            if (on && row > 0) want.push_back("GfxDrawBox 533 129 580 133 " + std::to_string(kWhite) + " 1");
            EXPECT_EQ(boxes, want);
            // The bar comes after the texts, so the last call tells whether it was drawn.
            EXPECT_EQ(fake.calls.back().op, on ? "GfxDrawBox" : "GfxDrawText");
        }
    }
    // The game state is shared between tests, and PanelByState expects no boxes.
    game.program.settings.progress = 0;
}

}  // namespace
