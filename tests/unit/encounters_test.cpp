// encounters_test.cpp -- attacks, contacts, the row window refresh and the exit
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "cave/cave.h"
#include "fake_platform.h"
#include "platform/platform.h"

namespace {

const int kShot = 11;
const int kDamage = 12;
const int kItem = 13;
const int kStart = 100;  // playerRow of most tests

class EncountersTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        for (CaveObject& obj : game.caveObjects) obj.row = kNoRow;
        for (int r = 0; r < kWallRows; ++r) game.rowWall[r] = 5000 + r;
        game.sndShot = kShot;
        game.sndDamage = kDamage;
        game.sndItem = kItem;
        fake.playing = {{kShot, 0}, {kDamage, 0}, {kItem, 0}};
        game.sceneId = Playing;
        game.sceneEntered = 1;
        game.inputEnabled = 1;
        game.viewDepth = 20;
        game.playerRow = kStart;
        game.hitPoints = 100;
        ResetRowWindow();
    }

    // Puts an object into slot k with the damage and hit points it is placed with.
    static void Place(int k, int row, int kind, int category = kCategoryFoe) {
        static const int damage[kKindCount] = {0, 0, 10, 12, 15, 20, 40, 25, 999};
        game.caveObjects[k] = CaveObject{0, 0, row, damage[kind], kind == Snake ? 2 : 1,
                                         category, kind, 0};
    }

    // One frame of play whose refresh draws `creep` in order (one per found row).
    static void Frame(std::vector<int> creep) {
        for (int r : creep) fake.randoms.push_back(r);
        UpdateEncounters();
        EXPECT_TRUE(fake.randoms.empty()) << fake.randoms.size() << " creep draws not made";
    }

    static std::vector<int> Plays() {
        std::vector<int> out;
        for (const FakeCall& c : fake.CallsOf("SndPlay")) {
            EXPECT_EQ(c.args[1], PlayOnce);
            EXPECT_EQ(c.args[2], 1);
            out.push_back(c.args[0]);
        }
        return out;
    }

    static int ActiveBlasts() {
        int n = 0;
        for (const BlastSlot& b : game.blasts) n += b.active;
        return n;
    }
};

TEST_F(EncountersTest, StartOfRunWindowShowsRows0To19AndFreesTheBlasts) {
    for (RowSlot& slot : game.rowWindow) slot = RowSlot{77, 0, 42, 33, kCategoryFoe};
    for (BlastSlot& b : game.blasts) b = BlastSlot{1, Snake, 2, 6};
    ResetRowWindow();
    for (int j = 0; j < kWindowRows; ++j) {
        EXPECT_EQ(game.rowWindow[j].row, j);
        EXPECT_EQ(game.rowWindow[j].wallImage, 5000 + j);
        EXPECT_EQ(game.rowWindow[j].category, kCategoryNone);
        EXPECT_EQ(game.rowWindow[j].objectIndex, 42);  // left as it was
        EXPECT_EQ(game.rowWindow[j].damage, 33);
    }
    for (const BlastSlot& b : game.blasts) {
        EXPECT_EQ(b.active, 0);
        EXPECT_EQ(b.kind, 0);
    }
    EXPECT_TRUE(fake.calls.empty());
}

// Which objects an attack frame removes or hurts, and what a miss costs.
TEST_F(EncountersTest, AttackHitsTheNearestOccupiedRowsOnly) {
    struct Obj {
        int offset;  // row - playerRow
        int kind;
        int category;
    };
    struct Case {
        const char* name;
        int viewDepth;
        Flag attack;
        Flag shield;
        std::vector<Obj> objects;          // slots 0, 1, ...
        std::vector<int> categoryAfter;    // by slot
        std::vector<int> hitPointsAfter;   // by slot
        int darkAfter;                     // darkSeconds starts at 5
        int blastsAfter;
    };
    const int F = kCategoryFoe, L = kCategoryLight, H = kCategoryHeal, N = kCategoryNone;
    const Case cases[] = {
        {"key hits only the nearer of two", 20, 1, 0,
         {{5, Kinoko, F}, {2, Slime, F}}, {F, N}, {1, 0}, 5, 1},
        {"key skips a removed object on the row", 20, 1, 0,
         {{3, Kinoko, N}, {3, Slime, F}, {4, Spider, F}}, {N, N, F}, {1, 0, 1}, 5, 1},
        {"key misses: nothing within the view costs a second of light", 8, 1, 0,
         {{8, Kinoko, F}, {0, Slime, N}}, {F, N}, {1, 1}, 6, 0},
        {"key takes an item and its effect is lost", 20, 1, 0,
         {{3, Denti, L}, {6, Hati, H}}, {N, H}, {0, 1}, 5, 1},
        {"key hurts a Snake, which stays", 20, 1, 0,
         {{1, Snake, F}}, {F}, {1}, 5, 1},
        {"no key, no shield: nothing", 20, 0, 0,
         {{1, Kinoko, F}}, {F}, {1}, 5, 0},
        {"shield hits every occupied row of the 12 nearest", 20, 0, 1,
         {{0, Kinoko, F}, {5, Snake, F}, {11, Denti, L}, {12, Slime, F}}, {N, F, N, F},
         {0, 1, 0, 1}, 5, 3},
        {"shield stops at the view depth", 8, 0, 1,
         {{7, Kinoko, F}, {8, Slime, F}}, {N, F}, {0, 1}, 5, 1},
        {"shield and key: the key is spent on the first hit, no miss", 20, 1, 1,
         {{4, Kinoko, F}, {15, Slime, F}}, {N, F}, {0, 1}, 5, 1},
        {"shield and key, nothing near: the key reaches past the shield", 20, 1, 1,
         {{15, Slime, F}}, {N}, {0}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        game.viewDepth = c.viewDepth;
        game.attackPressed = c.attack;
        game.shieldActive = c.shield;
        game.darkSeconds = 5;
        std::vector<int> creep;
        for (size_t k = 0; k < c.objects.size(); ++k) {
            Place(int(k), kStart + c.objects[k].offset, c.objects[k].kind, c.objects[k].category);
        }
        // The refresh draws once per row that holds an object within the view.
        for (int j = 0; j < c.viewDepth; ++j) {
            for (const Obj& o : c.objects) {
                if (o.offset == j) {
                    creep.push_back(1);
                    break;
                }
            }
        }
        Frame(creep);
        for (size_t k = 0; k < c.objects.size(); ++k) {
            EXPECT_EQ(game.caveObjects[k].category, c.categoryAfter[k]) << "slot " << k;
            EXPECT_EQ(game.caveObjects[k].hitPoints, c.hitPointsAfter[k]) << "slot " << k;
            const bool hurtExpected = c.hitPointsAfter[k] == 1 && c.objects[k].kind == Snake;
            EXPECT_EQ(game.caveObjects[k].hurt, hurtExpected ? 1 : 0) << "slot " << k;
        }
        EXPECT_EQ(game.darkSeconds, c.darkAfter);
        EXPECT_EQ(ActiveBlasts(), c.blastsAfter);
        EXPECT_EQ(Plays(), c.blastsAfter > 0 ? std::vector<int>{kShot} : std::vector<int>{});
        EXPECT_EQ(game.hitPoints, 100);
    }
}

// A Snake takes one hit per frame: hurt on the first, removed by the second.
TEST_F(EncountersTest, SnakeNeedsTwoHits) {
    Place(0, kStart + 4, Snake);
    game.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(game.caveObjects[0].category, kCategoryFoe);
    EXPECT_EQ(game.caveObjects[0].hitPoints, 1);
    EXPECT_EQ(game.caveObjects[0].hurt, 1);
    EXPECT_EQ(game.rowWindow[4].category, kCategoryFoe);

    game.caveObjects[0].hurt = 3;  // the corridor view is animating it
    Frame({1});
    EXPECT_EQ(game.caveObjects[0].category, kCategoryNone);
    EXPECT_EQ(game.caveObjects[0].hurt, 3);
    EXPECT_EQ(game.rowWindow[4].category, kCategoryNone);  // still found, shown removed
    EXPECT_EQ(game.rowWindow[4].objectIndex, 0);
    EXPECT_EQ(ActiveBlasts(), 2);
}

TEST_F(EncountersTest, BlastsTakeTheFirstFreeSlotAndGatherByKind) {
    struct Case {
        const char* name;
        std::vector<BlastSlot> before;  // blasts 0.. (the rest free)
        int hitKind;
        std::vector<BlastSlot> after;
    };
    const BlastSlot freeSlot{0, Slime, 4, 9};
    const Case cases[] = {
        {"first free slot, other kinds stay",
         {{1, Slime, 2, 9}, freeSlot, {1, Kinoko, 1, 7}},
         Kinoko,
         {{1, Slime, 2, 9}, {1, Kinoko, 0, 3}, {1, Kinoko, 1, 3}}},
        {"full table: no blast, same kind still moved",
         {{1, Slime, 1, 9}, {1, Kinoko, 2, 8}, {1, Slime, 3, 7}, {1, Slime, 0, 6}, {1, Slime, 1, 5},
          {1, Slime, 2, 4}, {1, Slime, 3, 2}, {1, Kinoko, 0, 1}, {1, Slime, 1, 0}, {1, Slime, 2, 9}},
         Kinoko,
         {{1, Slime, 1, 9}, {1, Kinoko, 2, 3}, {1, Slime, 3, 7}, {1, Slime, 0, 6}, {1, Slime, 1, 5},
          {1, Slime, 2, 4}, {1, Slime, 3, 2}, {1, Kinoko, 0, 3}, {1, Slime, 1, 0}, {1, Slime, 2, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (size_t i = 0; i < c.before.size(); ++i) game.blasts[i] = c.before[i];
        Place(0, kStart + 3, c.hitKind);
        game.attackPressed = 1;
        Frame({1});
        EXPECT_EQ(game.caveObjects[0].category, kCategoryNone);  // hit even without a blast
        for (size_t i = 0; i < c.after.size(); ++i) {
            const BlastSlot& b = game.blasts[i];
            const BlastSlot& e = c.after[i];
            EXPECT_EQ(b.active, e.active) << "blast " << i;
            EXPECT_EQ(b.kind, e.kind) << "blast " << i;
            EXPECT_EQ(b.frame, e.frame) << "blast " << i;
            EXPECT_EQ(b.windowPos, e.windowPos) << "blast " << i;
        }
    }
}

// The nearest row's occupant, as the previous refresh left it, meets the player.
TEST_F(EncountersTest, ContactWithTheNearestRow) {
    struct Case {
        const char* name;
        int kind;
        int category;
        int hitPoints, speed, progress, tick, dark;
        int hitPointsAfter, speedAfter, progressAfter, tickAfter, darkAfter;
        int sound;  // 0: none
        bool gameOver;
    };
    const int F = kCategoryFoe, L = kCategoryLight, H = kCategoryHeal;
    const Case cases[] = {
        {"Kinoko at speed 3, progress 1", Kinoko, F, 100, 3, 1, 7, 4, 90, 0, 0, 7, 4, kDamage, false},
        {"Slime at speed 10", Slime, F, 50, 10, 9, 7, 4, 38, 5, 7, 7, 4, kDamage, false},
        {"Spider stops the player dead", Spider, F, 50, 10, 9, 7, 4, 35, 0, 0, 0, 4, kDamage, false},
        {"Fire puts out the light", Fire, F, 50, 10, 9, 7, 4, 25, 5, 7, 7, 30, kDamage, false},
        {"Bat", Bat, F, 50, 10, 9, 7, 4, 30, 5, 7, 7, 4, kDamage, false},
        {"Kinoko takes the last 10", Kinoko, F, 10, 10, 9, 7, 4, 0, 5, 7, 7, 4, kDamage, true},
        {"Skull ends any run", Skull, F, 100, 16, 15, 7, 4, 0, 11, 13, 7, 4, kDamage, true},
        {"light item in the dark", Denti, L, 50, 10, 9, 7, 30, 50, 10, 9, 7, 0, kItem, false},
        {"heal at 95 stops at 100", Hati, H, 95, 10, 9, 7, 4, 100, 10, 9, 7, 4, kItem, false},
        {"heal at 50", Hati, H, 50, 10, 9, 7, 4, 60, 10, 9, 7, 4, kItem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Place(3, kStart, c.kind, c.category);
        game.hitPoints = c.hitPoints;
        game.speed = c.speed;
        game.rowProgress = c.progress;
        game.speedTick = c.tick;
        game.darkSeconds = c.dark;
        game.damageFlashFrame = 3;
        game.sceneFrame = 5;
        game.rowWindow[0] = RowSlot{kStart, 0, 3, game.caveObjects[3].damage, c.category};
        Frame({1});  // the refresh finds the removed object again
        EXPECT_EQ(game.caveObjects[3].category, kCategoryNone);
        EXPECT_EQ(game.hitPoints, c.hitPointsAfter);
        EXPECT_EQ(game.speed, c.speedAfter);
        EXPECT_EQ(game.rowProgress, c.progressAfter);
        EXPECT_EQ(game.speedTick, c.tickAfter);
        EXPECT_EQ(game.darkSeconds, c.darkAfter);
        EXPECT_EQ(Plays(), std::vector<int>{c.sound});
        const bool foe = c.category == F;
        EXPECT_EQ(game.damageFlash, foe ? 1 : 0);
        EXPECT_EQ(game.damageFlashFrame, foe ? 0 : 3);
        EXPECT_EQ(game.sceneId, c.gameOver ? GameOver : Playing);
        EXPECT_EQ(game.inputEnabled, c.gameOver ? 0 : 1);
        EXPECT_EQ(game.sceneFrame, c.gameOver ? 0 : 5);
        // The refresh still runs after a lost run.
        EXPECT_EQ(game.rowWindow[0].objectIndex, 3);
        EXPECT_EQ(game.rowWindow[0].category, kCategoryNone);
        EXPECT_EQ(game.rowWindow[19].row, kStart + 19);
    }
}

TEST_F(EncountersTest, ContactWithAnEmptyNearestRowDoesNothing) {
    game.rowWindow[0] = RowSlot{kStart, 0, 0, 999, kCategoryNone};
    Place(0, kStart + 30, Skull);
    game.speed = 4;
    Frame({});
    EXPECT_EQ(game.hitPoints, 100);
    EXPECT_EQ(game.speed, 4);
    EXPECT_EQ(game.caveObjects[0].category, kCategoryFoe);
    EXPECT_EQ(fake.Count("SndPlay"), 0);
}

// The contact comes from the window as the last refresh left it: a foe strikes even when the
// player has moved on past it, or when this frame's attack removes it.
TEST_F(EncountersTest, ContactComesFromThePreviousRefresh) {
    Place(0, kStart + 1, Skull);
    Frame({1});
    EXPECT_EQ(game.rowWindow[1].category, kCategoryFoe);
    game.playerRow = kStart + 1;
    Frame({1});
    EXPECT_EQ(game.rowWindow[0].category, kCategoryFoe);
    EXPECT_EQ(game.hitPoints, 100);

    game.attackPressed = 1;
    game.playerRow = kStart + 2;
    Frame({});
    EXPECT_EQ(game.caveObjects[0].category, kCategoryNone);
    EXPECT_EQ(ActiveBlasts(), 0);  // the attack looked from the row ahead and missed
    EXPECT_EQ(game.hitPoints, 0);
    EXPECT_EQ(game.sceneId, GameOver);

    // The same, with the attack landing on the foe in the frame of the contact.
    SetUp();
    Place(0, kStart, Kinoko);
    Frame({1});
    game.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(ActiveBlasts(), 1);
    EXPECT_EQ(game.blasts[0].windowPos, 0);
    EXPECT_EQ(game.caveObjects[0].category, kCategoryNone);
    EXPECT_EQ(game.hitPoints, 90);
    EXPECT_EQ(Plays(), (std::vector<int>{kShot, kDamage}));
}

// Effects start only when their sound is silent (SndIsPlaying 0), never over themselves.
TEST_F(EncountersTest, SoundsStartOnlyWhenSilent) {
    struct Case {
        const char* name;
        int sound;
        int state;  // what SndIsPlaying answers; -2: the handle is unknown (-1)
        bool started;
    };
    const Case cases[] = {
        {"shot silent", kShot, 0, true},      {"shot playing", kShot, 1, false},
        {"shot invalid", kShot, -2, false},   {"damage silent", kDamage, 0, true},
        {"damage playing", kDamage, 1, false}, {"item silent", kItem, 0, true},
        {"item playing", kItem, 1, false},    {"item invalid", kItem, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.state == -2) {
            fake.playing.erase(c.sound);
        } else {
            fake.playing[c.sound] = c.state;
        }
        if (c.sound == kShot) {
            Place(0, kStart + 2, Kinoko);
            game.attackPressed = 1;
        } else {
            Place(0, kStart, c.sound == kItem ? Hati : Kinoko,
                  c.sound == kItem ? kCategoryHeal : kCategoryFoe);
            game.rowWindow[0] = RowSlot{kStart, 0, 0, 10, game.caveObjects[0].category};
        }
        Frame({1});
        const auto asked = fake.CallsOf("SndIsPlaying");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].args[0], c.sound);
        EXPECT_EQ(Plays(), c.started ? std::vector<int>{c.sound} : std::vector<int>{});
    }
}

// The refresh: rows and walls of the visible positions, objects found whatever their
// category, one SysRandom(4) per found row in window order, nothing beyond the view.
TEST_F(EncountersTest, RefreshFillsTheVisibleRowsAndDrawsOncePerFoundRow) {
    game.viewDepth = 12;
    for (int j = 0; j < kWindowRows; ++j) game.rowWindow[j] = RowSlot{-1, -1, 150 + j, 60 + j, 1};
    game.rowWindow[0].category = kCategoryNone;  // no contact in this frame
    Place(4, kStart + 9, Bat);
    Place(7, kStart + 1, Kinoko, kCategoryNone);  // removed, still found
    Place(2, kStart + 5, Denti, kCategoryLight);
    Place(3, kStart + 12, Skull);                 // beyond the view
    Place(9, kStart + 5, Slime);                  // second on row 5: never found
    Frame({1, 3, 2});
    std::vector<std::vector<int>> draws;
    for (const FakeCall& c : fake.CallsOf("SysRandom")) draws.push_back(c.args);
    EXPECT_EQ(draws, (std::vector<std::vector<int>>{{4, 1}, {4, 3}, {4, 2}}));

    const struct {
        int pos, objectIndex, damage, category;
    } expected[] = {
        {0, 150, 60, kCategoryNone}, {1, 7, 10, kCategoryNone}, {2, 152, 62, kCategoryNone},
        {5, 2, 0, kCategoryLight},   {9, 4, 20, kCategoryFoe},  {11, 161, 71, kCategoryNone},
    };
    for (const auto& e : expected) {
        const RowSlot& slot = game.rowWindow[e.pos];
        EXPECT_EQ(slot.row, kStart + e.pos) << "pos " << e.pos;
        EXPECT_EQ(slot.wallImage, 5000 + kStart + e.pos) << "pos " << e.pos;
        EXPECT_EQ(slot.objectIndex, e.objectIndex) << "pos " << e.pos;
        EXPECT_EQ(slot.damage, e.damage) << "pos " << e.pos;
        EXPECT_EQ(slot.category, e.category) << "pos " << e.pos;
    }
    for (int j = 12; j < kWindowRows; ++j) {
        EXPECT_EQ(game.rowWindow[j].row, -1) << "pos " << j;  // not refreshed
        EXPECT_EQ(game.rowWindow[j].category, 1) << "pos " << j;
    }
}

// A Bat two or more rows ahead creeps one row on a draw of 0; other kinds never move.
TEST_F(EncountersTest, BatsCreepTowardsThePlayer) {
    struct Case {
        int kind;
        int pos;
        int draw;
        int rowAfter;  // offset from playerRow
    };
    const Case cases[] = {
        {Bat, 2, 0, 1},    {Bat, 2, 1, 2},    {Bat, 1, 0, 1},     {Bat, 0, 0, 0},
        {Bat, 19, 0, 18},  {Bat, 7, 4, 7},    {Kinoko, 5, 0, 5},  {Snake, 5, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.pos) +
                     " draw " + std::to_string(c.draw));
        SetUp();
        Place(0, kStart + c.pos, c.kind);
        Frame({c.draw});
        EXPECT_EQ(game.caveObjects[0].row, kStart + c.rowAfter);
        // Shown where it stood this frame, and met once only in this frame.
        EXPECT_EQ(game.rowWindow[c.pos].objectIndex, 0);
        EXPECT_EQ(game.rowWindow[c.pos].category, kCategoryFoe);
        if (c.pos > 0) {
            EXPECT_EQ(game.rowWindow[c.pos - 1].category, kCategoryNone);
        }
    }
}

// A Bat creeps onto an occupied row: the lower index is shown and met, even once removed;
// the Bat stays there unseen and harmless, but an attack can still hit it.
TEST_F(EncountersTest, TwoObjectsOnOneRowAfterABatCreeps) {
    Place(0, kStart + 3, Kinoko);
    Place(1, kStart + 4, Bat);
    Frame({1, 0});
    ASSERT_EQ(game.caveObjects[1].row, kStart + 3);

    Frame({1});  // one draw: only the first object of the row is found
    EXPECT_EQ(game.rowWindow[3].objectIndex, 0);
    EXPECT_EQ(game.rowWindow[4].category, kCategoryNone);

    game.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(game.caveObjects[0].category, kCategoryNone);
    EXPECT_EQ(game.caveObjects[1].category, kCategoryFoe);
    EXPECT_EQ(game.rowWindow[3].objectIndex, 0);
    EXPECT_EQ(game.rowWindow[3].category, kCategoryNone);

    // The player reaches the row: the removed Kinoko is what the window holds, so no contact.
    game.attackPressed = 0;
    game.playerRow = kStart + 3;
    Frame({1});
    Frame({1});
    EXPECT_EQ(game.hitPoints, 100);
    EXPECT_EQ(game.caveObjects[1].category, kCategoryFoe);

    game.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(game.caveObjects[1].category, kCategoryNone);
    EXPECT_EQ(game.blasts[0].kind, Kinoko);
    EXPECT_EQ(game.blasts[1].kind, Bat);
    EXPECT_EQ(game.blasts[1].windowPos, 0);
    EXPECT_EQ(game.hitPoints, 100);
}

// The frame that reaches row 4000 hands over to the escape: only position 0 is refreshed,
// the contact of that frame still applies, and no creep draw is made.
TEST_F(EncountersTest, ExitFrameEndsTheStage) {
    game.playerRow = kExitRow - 1;
    Place(0, kExitRow - 1 + 5, Bat);
    Place(1, kExitRow - 1, Denti, kCategoryLight);
    Frame({1, 1});
    game.darkSeconds = 12;
    RowSlot before[kWindowRows];
    std::memcpy(before, game.rowWindow, sizeof before);

    game.playerRow = kExitRow;
    fake.Clear();
    Frame({});
    EXPECT_EQ(fake.Count("SysRandom"), 0);
    EXPECT_EQ(game.sceneId, Escape);
    EXPECT_EQ(game.sceneEntered, 0);
    EXPECT_EQ(game.darkSeconds, 0);  // the light item met in this frame
    EXPECT_EQ(game.caveObjects[1].category, kCategoryNone);
    EXPECT_EQ(game.rowWindow[0].row, kExitRow);
    EXPECT_EQ(game.rowWindow[0].wallImage, 5000 + kExitRow);
    EXPECT_EQ(game.rowWindow[0].category, kCategoryNone);
    EXPECT_EQ(game.rowWindow[0].objectIndex, 1);
    EXPECT_EQ(std::memcmp(before + 1, game.rowWindow + 1, sizeof before - sizeof before[0]), 0);
    EXPECT_EQ(game.caveObjects[0].row, kExitRow - 1 + 5);
}

}  // namespace
