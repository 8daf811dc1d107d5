// corridor_test.cpp -- the corridor view: rings, tints, occupants, blasts, speed lines, flash
#include <gtest/gtest.h>

#include <vector>

#include "game/game_state.h"
#include "cave/cave.h"
#include "fake_platform.h"
#include "platform/platform.h"

namespace {

// Drives DrawCorridor against a fake platform that logs its calls, then checks what was drawn,
// where, in what order and how bright. SetUpView prepares the game state and gives each image a
// handle that tells its row or kind. The helpers split the log by count: the first viewDepth
// stretched draws are walls, the later ones occupants and blasts. They read viewDepth when called,
// so it must still be the depth that was drawn. Tests over several frames clear the log between
// draws, while the animation counters live on in game.run.
enum { kWallBase = 1000, kKindBase = 200, kBlastBase = 300, kWhite = 0xFFFFFF, kBlack = 0x000001 };

struct Rect {
    int x1, y1, x2, y2;
};

struct Brightness {
    int r, g, b;
};

// A drawn image with its rectangle.
struct Draw {
    int image;
    Rect rect;
};

// Ten handles per kind keep the frame readable in the last digit: index 2, frame 3 is 200 + 20 + 3
// = 223. With indexes below 10 the highest is 293, short of the blast images at 300.
int KindImage(int kind, int frame) {
    return kKindBase + 10 * kind + frame;
}
int KindImage(ObjectKind kind, int frame) {
    return KindImage(KindIndex(kind), frame);
}

// Rows `nearest`..nearest+19 in the window, one object of its own per slot, nothing drawn
// there (category 0), no blasts, the given depth, in play.
void SetUpView(int depth, int nearest = 0) {
    FakeReset();
    game.scene.id = SceneId::Playing;
    game.run.viewDepth = depth;
    game.colors.white = kWhite;
    game.colors.black = kBlack;
    for (int k = 0; k < kKindCount; ++k) {
        for (int f = 0; f < 4; ++f) game.assets.imgKind[k][f] = KindImage(k, f);
    }
    for (int f = 0; f < 4; ++f) game.assets.imgBlast[f] = kBlastBase + f;
    // All window rows are filled whatever the depth, so a draw beyond the view would show up in
    // the log.
    for (int n = 0; n < kWindowRows; ++n) {
        // The wall handle follows the window position and not the row number, so 1005 is ring 5
        // even when the nearest row is 3000. Slot n also points to object n, which lets tests use
        // one index for both.
        game.cave.rowWindow[n] = RowSlot{nearest + n, kWallBase + n, n, 0, Category::None};
        game.run.caveObjects[n].row = nearest + n;
        game.run.caveObjects[n].kind = ObjectKind::Kinoko;
    }
}

// The rings as drawn: wall image, rectangle and the brightness set just before.
struct Ring {
    int image;
    Rect rect;
    Brightness light;
};

std::vector<Ring> RingsDrawn() {
    std::vector<Ring> rings;
    // No real brightness is negative, so a ring drawn before any brightness call fails its
    // comparison.
    Brightness light{-1, -1, -1};
    int stretched = 0;
    for (const FakeCall& c : fake.calls) {
        // Brightness is a state of the platform, not part of a draw, so the latest call is carried
        // along and stored with each ring that follows it.
        if (c.op == "GfxSetBrightness") light = {c.args[0], c.args[1], c.args[2]};
        if (c.op != "GfxDrawImageStretched") continue;
        // The count is compared before it grows: at depth 8 draws 0 to 7 are taken and the ninth,
        // the first occupant or blast, ends the loop.
        if (stretched++ == game.run.viewDepth) break;
        EXPECT_EQ(c.args[5], 1) << "walls are drawn with the transparent flag";
        rings.push_back({c.args[4], {c.args[0], c.args[1], c.args[2], c.args[3]}, light});
    }
    return rings;
}

// Images drawn after the rings: occupants and blasts, in drawing order.
std::vector<Draw> SlotDraws() {
    std::vector<Draw> draws;
    int stretched = 0;
    for (const FakeCall& c : fake.calls) {
        if (c.op != "GfxDrawImageStretched") continue;
        // The mirror of the cut in RingsDrawn. Were a wall missing, the first occupant would be
        // counted as a ring, so the split holds only while one wall is drawn per row in view.
        if (stretched++ < game.run.viewDepth) continue;
        EXPECT_EQ(c.args[5], 1);
        draws.push_back({c.args[4], {c.args[0], c.args[1], c.args[2], c.args[3]}});
    }
    return draws;
}

std::vector<int> Images(const std::vector<Draw>& draws) {
    std::vector<int> images;
    for (const Draw& d : draws) images.push_back(d.image);
    return images;
}

// Brightness calls made between the rings and the final reset (one per slot in view).
std::vector<Brightness> SlotBrightness() {
    std::vector<Brightness> out;
    std::vector<FakeCall> set = fake.CallsOf("GfxSetBrightness");
    // Each ring has one brightness call, so the slots' calls start at index viewDepth. At depth 20
    // there are 20 for rings, 20 for slots and the reset: indexes 20 to 39 are returned. Writing
    // `i + 1 < size` instead of subtracting keeps an empty list from wrapping the unsigned size.
    for (size_t i = game.run.viewDepth; i + 1 < set.size(); ++i) {
        out.push_back({set[i].args[0], set[i].args[1], set[i].args[2]});
    }
    return out;
}

// The brightness in force once the corridor is drawn.
Brightness FinalBrightness() {
    std::vector<FakeCall> set = fake.CallsOf("GfxSetBrightness");
    // Calling back() on an empty vector is undefined; the -1 values make ExpectFullBrightness fail
    // instead.
    if (set.empty()) return {-1, -1, -1};
    return {set.back().args[0], set.back().args[1], set.back().args[2]};
}

void ExpectFullBrightness() {
    const Brightness b = FinalBrightness();
    EXPECT_EQ(b.r, 255);
    EXPECT_EQ(b.g, 255);
    EXPECT_EQ(b.b, 255);
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_EQ(got.x1, want.x1);
    EXPECT_EQ(got.y1, want.y1);
    EXPECT_EQ(got.x2, want.x2);
    EXPECT_EQ(got.y2, want.y2);
}

TEST(Corridor, RingsFarToNearWithRectanglesAndBrightnessByDepth) {
    struct Case {
        int depth;
        int ring;
        Rect rect;
        Brightness light;
    };
    // Ring n spans from (-320 + 32n, -240 + 24n) to (960 - 32n, 720 - 24n), whatever the depth;
    // ring 10 is exactly the screen. Ring 19 would be {288, 216, 352, 264} but is widened by 32 on
    // each side. Red and green are 10 * (depth - n) and blue is 5 more, so the farthest ring in
    // view is always at 10, and a shorter view darkens the near rings too: ring 0 has 200 at depth
    // 20 but 80 at depth 8.
    const Case cases[] = {
        // clang-format off
        {20, 19, {256, 184, 384, 296}, {10, 10, 15}},  // enlarged: taller than ring 18
        {20, 18, {256, 192, 384, 288}, {20, 20, 25}},
        {20, 17, {224, 168, 416, 312}, {30, 30, 35}},
        {20, 15, {160, 120, 480, 360}, {50, 50, 55}},
        {20, 10, {0, 0, 640, 480}, {100, 100, 105}},
        {20, 5, {-160, -120, 800, 600}, {150, 150, 155}},
        {20, 0, {-320, -240, 960, 720}, {200, 200, 205}},
        {16, 15, {160, 120, 480, 360}, {10, 10, 15}},  // not enlarged at depth 16
        {16, 10, {0, 0, 640, 480}, {60, 60, 65}},
        {16, 0, {-320, -240, 960, 720}, {160, 160, 165}},
        {12, 11, {32, 24, 608, 456}, {10, 10, 15}},
        {12, 0, {-320, -240, 960, 720}, {120, 120, 125}},
        {8, 7, {-96, -72, 736, 552}, {10, 10, 15}},
        {8, 0, {-320, -240, 960, 720}, {80, 80, 85}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " ring " << c.ring);
        SetUpView(c.depth);
        DrawCorridor();
        const std::vector<Ring> rings = RingsDrawn();
        // Must stop the test on a mismatch, because the checks below index the vector by depth.
        ASSERT_EQ(rings.size(), static_cast<size_t>(c.depth));
        for (int k = 0; k < c.depth; ++k) {
            EXPECT_EQ(rings[k].image, kWallBase + c.depth - 1 - k) << "rings go from far to near";
        }
        // Rings are stored far to near, so the index is reversed: at depth 20 ring 19 is entry 0
        // and ring 0 is entry 19.
        const Ring& r = rings[c.depth - 1 - c.ring];
        ExpectRect(r.rect, c.rect);
        EXPECT_EQ(r.light.r, c.light.r);
        EXPECT_EQ(r.light.g, c.light.g);
        EXPECT_EQ(r.light.b, c.light.b);
        ExpectFullBrightness();
    }
}

TEST(Corridor, TintBandsFollowTheNearestRow) {
    // The first three values index the colour array `want`; kNone lies past its end and must be
    // tested before it is used as an index.
    enum { kRed, kGreen, kBlue, kNone };
    struct Case {
        int nearest;
        int firstTinted;  // rings from here on lose `channel`; the nearer ones are untinted
        int channel;
    };
    // The nearest row picks the colour for the whole view, and each ring's own row decides whether
    // it is tinted. From 995, ring 6 is row 1001, the first past 1000. From 1999, ring 1 is row
    // 2000 yet still loses red, because the nearest row has not reached 2000.
    const Case cases[] = {
        // clang-format off
        {995, 6, kRed},     // rows 995..1000 untinted, 1001.. no red
        {1000, 1, kRed},    // row 1000 itself is untinted
        {1999, 0, kRed},    // rows 1999..2018 all lose red, even those past 2000
        {2000, 1, kGreen},  // the nearest ring untinted, the rest lose green at once
        {3000, 1, kBlue},
        {3979, 0, kBlue},
        {3980, 20, kNone},  // the last rows before the exit are never tinted
        {500, 20, kNone},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "nearest row " << c.nearest);
        SetUpView(20, c.nearest);
        DrawCorridor();
        const std::vector<Ring> rings = RingsDrawn();
        ASSERT_EQ(rings.size(), 20u);
        for (const Ring& r : rings) {
            const int n = r.image - kWallBase;
            const int level = 10 * (20 - n);
            int want[3] = {level, level, level + 5};
            // Only the one channel goes to zero. With green lost, ring 5 at level 150 becomes
            // {150, 0, 155}; the extra 5 on blue stays.
            if (n >= c.firstTinted && c.channel != kNone) want[c.channel] = 0;
            EXPECT_EQ(r.light.r, want[0]) << "ring " << n;
            EXPECT_EQ(r.light.g, want[1]) << "ring " << n;
            EXPECT_EQ(r.light.b, want[2]) << "ring " << n;
        }
        // The occupants are never tinted.
        const std::vector<Brightness> slots = SlotBrightness();
        // SetUpView leaves the slots empty, yet each one in view still sets its brightness. The
        // count of 20 rests on that.
        ASSERT_EQ(slots.size(), 20u);
        for (int k = 0; k < 20; ++k) {
            const int level = 10 * (k + 1);  // slot 19 first
            EXPECT_EQ(slots[k].r, level);
            EXPECT_EQ(slots[k].g, level);
            EXPECT_EQ(slots[k].b, level + 5);
        }
        ExpectFullBrightness();
    }
}

TEST(Corridor, SpriteSquaresByScaleAndCategory) {
    struct Case {
        int slot, x, y;
        Category category;
        bool drawn;
        Rect square;
    };
    // A slot's scale is 20 - slot. The centre is (320 + scale * x, 240 + scale * y) and the square
    // reaches 4 * scale each way. Slot 0 at (12, 8) has centre (560, 400) and reach 80, hence
    // {480, 320, 640, 480}; slot 19 at (3, -2) has centre (323, 238) and reach 4.
    const Case cases[] = {
        {0, 12, 8, Category::Foe, true, {480, 320, 640, 480}},  // touches the screen's corner
        {0, -12, -8, Category::Heal, true, {0, 0, 160, 160}},
        {0, 0, 0, Category::Light, true, {240, 160, 400, 320}},
        {19, 3, -2, Category::Foe, true, {319, 234, 327, 242}},  // 8 pixels square
        {19, 0, 0, Category::None, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " at " << c.x << "," << c.y);
        SetUpView(20);
        CaveObject& o = game.run.caveObjects[c.slot];
        o.x = c.x;
        o.y = c.y;
        // The kind stays Spider in each case, so the expected image shows that the category
        // decides whether something is drawn, not which picture.
        o.kind = ObjectKind::Spider;
        o.category = c.category;
        game.cave.rowWindow[c.slot].category = c.category;
        DrawCorridor();
        const std::vector<Draw> draws = SlotDraws();
        if (!c.drawn) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].image, KindImage(ObjectKind::Spider, 0));
        ExpectRect(draws[0].rect, c.square);
    }
}

TEST(Corridor, HurtFramesAndBlastImagesFrameByFrame) {
    // A Snake hit once in slot 3: hurt 1 and a fresh blast of its kind at its position.
    SetUpView(20);
    game.cave.rowWindow[3].category = Category::Foe;
    game.run.caveObjects[3].kind = ObjectKind::Snake;
    game.run.caveObjects[3].hurt = 1;
    game.run.blasts[0] = BlastSlot{1, ObjectKind::Snake, 0, 3};
    // Each row lists the occupant, then the blast's kind image, then the blast itself, in drawing
    // order. The occupant shows its hurt value before it steps, 1, 2, 3, then back to 0. The blast
    // shows half its frame counter, so counters 0 to 3 give images 0, 0, 1, 1.
    const std::vector<int> frames[] = {
        {KindImage(ObjectKind::Snake, 1), KindImage(ObjectKind::Snake, 0), kBlastBase + 0},
        {KindImage(ObjectKind::Snake, 2), KindImage(ObjectKind::Snake, 0), kBlastBase + 0},
        {KindImage(ObjectKind::Snake, 3), KindImage(ObjectKind::Snake, 1), kBlastBase + 1},
        {KindImage(ObjectKind::Snake, 0), KindImage(ObjectKind::Snake, 1), kBlastBase + 1},
        {KindImage(ObjectKind::Snake, 0)},  // the blast is freed on its fifth visit
    };
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f + 1);
        // Empties only the log, so the hurt and blast counters go on from the previous frame.
        fake.Clear();
        DrawCorridor();
        const std::vector<Draw> draws = SlotDraws();
        EXPECT_EQ(Images(draws), frames[f]);
        for (const Draw& d : draws) ExpectRect(d.rect, {252, 172, 388, 308});  // scale 17
    }
    EXPECT_EQ(game.run.blasts[0].active, 0);
    EXPECT_EQ(game.run.caveObjects[3].hurt, 0);
}

// The hurt counter steps by slot and not by what is drawn, so the animation of an object removed
// halfway still moves on. At depth 8 slots 0 to 7 step and slot 10 keeps its value.
TEST(Corridor, HurtAdvancesInEverySlotInViewOnly) {
    SetUpView(8);
    game.run.caveObjects[2].hurt = 2;   // slot 2 holds no object now: still advanced
    game.run.caveObjects[10].hurt = 1;  // beyond the view
    DrawCorridor();
    EXPECT_EQ(game.run.caveObjects[2].hurt, 3);
    EXPECT_EQ(game.run.caveObjects[10].hurt, 1);
    EXPECT_TRUE(SlotDraws().empty());
}

TEST(Corridor, BlastOfAKilledFoeIsDrawnInItsSlotWithItsOwnKind) {
    SetUpView(20);
    game.run.caveObjects[5].x = 2;
    game.run.caveObjects[5].y = 1;
    game.run.caveObjects[5].kind = ObjectKind::Bat;  // what the slot names now; the blast is a Kinoko's
    // Frame 2 gives image 1 of both the kind and the blast. Only the kind comes from the blast;
    // the position is that of the object in slot 5: scale 15 puts (2, 1) at (350, 255), with a
    // reach of 60.
    game.run.blasts[4] = BlastSlot{1, ObjectKind::Kinoko, 2, 5};
    DrawCorridor();
    const std::vector<Draw> draws = SlotDraws();
    EXPECT_EQ(Images(draws), (std::vector<int>{KindImage(ObjectKind::Kinoko, 1), kBlastBase + 1}));
    for (const Draw& d : draws) ExpectRect(d.rect, {290, 195, 410, 315});  // centre (350, 255)
    EXPECT_EQ(game.run.blasts[4].frame, 3);
}

// A slot handles one blast per frame, the lowest index first. Freeing the first uses up the slot's
// turn on the fifth frame, so the second starts on the sixth.
TEST(Corridor, TwoBlastsOnOneSlotPlayOneAfterTheOther) {
    SetUpView(20);
    game.run.blasts[1] = BlastSlot{1, ObjectKind::Slime, 0, 3};
    game.run.blasts[6] = BlastSlot{1, ObjectKind::Skull, 0, 3};
    const std::vector<int> frames[] = {
        {KindImage(ObjectKind::Slime, 0), kBlastBase + 0},
        {KindImage(ObjectKind::Slime, 0), kBlastBase + 0},
        {KindImage(ObjectKind::Slime, 1), kBlastBase + 1},
        {KindImage(ObjectKind::Slime, 1), kBlastBase + 1},
        {},  // the first is freed; nothing is drawn for the slot
        {KindImage(ObjectKind::Skull, 0), kBlastBase + 0},
    };
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f + 1);
        fake.Clear();
        DrawCorridor();
        EXPECT_EQ(Images(SlotDraws()), frames[f]);
        // Holds through the fifth frame, the one that frees the first blast; a waiting blast must
        // not lose any of its own frames.
        if (f < 5) {
            EXPECT_EQ(game.run.blasts[6].frame, 0) << "the later blast waits";
        }
    }
    EXPECT_EQ(game.run.blasts[1].active, 0);
    EXPECT_EQ(game.run.blasts[6].frame, 1);
}

// A blast's counter moves only when its slot is visited. Position 10 lies outside depth 8, so the
// blast stays active at frame 1 and later plays from there, with image 0.
TEST(Corridor, BlastOutOfViewWaitsForTheLight) {
    SetUpView(8);
    game.run.blasts[0] = BlastSlot{1, ObjectKind::Fire, 1, 10};
    DrawCorridor();
    EXPECT_TRUE(SlotDraws().empty());
    EXPECT_EQ(game.run.blasts[0].active, 1);
    EXPECT_EQ(game.run.blasts[0].frame, 1);

    fake.Clear();
    // Only the depth changes, so the same blast carries over. The checks above must come first,
    // since SlotDraws would split the old log by the new depth.
    game.run.viewDepth = 20;
    DrawCorridor();
    EXPECT_EQ(Images(SlotDraws()), (std::vector<int>{KindImage(ObjectKind::Fire, 0), kBlastBase + 0}));
    EXPECT_EQ(game.run.blasts[0].frame, 2);
}

TEST(Corridor, SpeedLinesRunOutwardFromTwoDrawsEach) {
    SetUpView(20);
    game.run.shieldActive = 1;
    // Each pair is a start point, and its line ends twice as far from the centre (320, 240): (100,
    // 50) runs to (-120, -140). The list includes the limits 640 and 480, and the centre itself,
    // whose line has no length.
    const int points[10][2] = {{100, 50}, {640, 480}, {320, 240}, {0, 0},     {1, 479},
                               {639, 1},  {330, 200}, {7, 9},     {500, 400}, {320, 0}};
    for (const auto& p : points) {
        fake.randoms.push_back(p[0]);
        fake.randoms.push_back(p[1]);
    }
    DrawCorridor();
    const std::vector<FakeCall> draws = fake.CallsOf("SysRandom");
    // Twenty draws are two for each of ten lines, x before y; any other use of random numbers in
    // the view would shift the scripted pairs.
    ASSERT_EQ(draws.size(), 20u);
    for (size_t k = 0; k < draws.size(); ++k) EXPECT_EQ(draws[k].args[0], k % 2 == 0 ? 640 : 480);
    const std::vector<FakeCall> lines = fake.CallsOf("GfxDrawLine");
    ASSERT_EQ(lines.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        const int x = points[k][0];
        const int y = points[k][1];
        EXPECT_EQ(lines[k].args, (std::vector<int>{x, y, 2 * x - 320, 2 * y - 240, kWhite, 1}));
    }
    // The lines come after the brightness is back at full.
    const std::vector<std::string> ops = fake.Ops();
    int lastBrightness = -1;
    int firstLine = -1;
    for (int i = 0; i < static_cast<int>(ops.size()); ++i) {
        if (ops[i] == "GfxSetBrightness") lastBrightness = i;
        if (ops[i] == "GfxDrawLine" && firstLine < 0) firstLine = i;
    }
    // Comparing the last brightness call with the first line places every line after every
    // brightness change.
    EXPECT_LT(lastBrightness, firstLine);
    ExpectFullBrightness();
}

TEST(Corridor, ShieldFrameCyclesOnlyWhileTheShieldLastsInPlay) {
    SetUpView(20);
    game.run.shieldActive = 1;
    // Each shielded frame draws twenty numbers, so a constant source stands in for a script; the
    // lines themselves do not matter here.
    fake.randomSource = [](int) { return 0; };
    // The frame steps after each draw and runs through five values, so 4 is followed by 0.
    const int cycle[] = {1, 2, 3, 4, 0, 1};
    for (int want : cycle) {
        DrawCorridor();
        EXPECT_EQ(game.run.shieldFrame, want);
    }
    // Outside play: no lines, no draws (none are scripted), the shield icon stays put.
    fake.randomSource = nullptr;
    for (SceneId scene : {SceneId::Ready, SceneId::GameOver}) {
        fake.Clear();
        game.scene.id = scene;
        DrawCorridor();
        EXPECT_EQ(fake.Count("GfxDrawLine"), 0);
        EXPECT_EQ(game.run.shieldFrame, 1);
    }
}

TEST(Corridor, HitFlashCoversFiveFramesInPlayOnly) {
    SetUpView(20);
    game.run.damageFlash = 1;
    for (int f = 1; f <= 6; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        fake.Clear();
        DrawCorridor();
        // The flag alone starts the flash. The frame counter reads 1 to 4 after the first four
        // draws, and the fifth still paints the box but clears both flag and counter, so the sixth
        // draws none.
        const bool black = f <= 5;
        ASSERT_EQ(fake.Count("GfxDrawBox"), black ? 1 : 0);
        if (black) {
            EXPECT_EQ(fake.calls.back().op, "GfxDrawBox") << "the flash is the last thing drawn";
            EXPECT_EQ(fake.calls.back().args, (std::vector<int>{0, 0, 640, 480, kBlack, 1}));
        }
        EXPECT_EQ(game.run.damageFlash, f < 5 ? 1 : 0);
        EXPECT_EQ(game.run.damageFlashFrame, f < 5 ? f : 0);
        ExpectFullBrightness();
    }

    // A contact that ended the run: no black frame, the flag stays set.
    SetUpView(20);
    // Set after SetUpView, which puts the scene back to Playing.
    game.scene.id = SceneId::GameOver;
    game.run.damageFlash = 1;
    DrawCorridor();
    EXPECT_EQ(fake.Count("GfxDrawBox"), 0);
    EXPECT_EQ(game.run.damageFlash, 1);
    EXPECT_EQ(game.run.damageFlashFrame, 0);
}

TEST(Corridor, CalmerFlashDarkensByHalfForTheSameFiveFrames) {
    SetUpView(20);
    game.program.settings.calmerFlashes = 1;
    game.run.damageFlash = 1;
    for (int f = 1; f <= 6; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        fake.Clear();
        DrawCorridor();
        const std::vector<std::string> ops = fake.Ops();
        if (f <= 5) {
            // Guards the step back of three from the end, which is undefined on a shorter log.
            ASSERT_GE(ops.size(), 3u);
            // The order matters: half alpha, 128 of 255, is set before the box, and opaque
            // blending is restored after it, or whatever is drawn next would be blended too.
            const std::vector<FakeCall> last(fake.calls.end() - 3, fake.calls.end());
            EXPECT_EQ(last[0].op, "GfxSetBlendMode");
            EXPECT_EQ(last[0].args, (std::vector<int>{kBlendAlpha, 128}));
            EXPECT_EQ(last[1].args, (std::vector<int>{0, 0, 640, 480, kBlack, 1}));
            EXPECT_EQ(last[2].args, (std::vector<int>{kBlendOpaque, 255}));
        } else {
            EXPECT_EQ(fake.Count("GfxDrawBox"), 0);
        }
    }
}

}  // namespace
