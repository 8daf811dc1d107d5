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
        for (CaveObject& obj : game.run.caveObjects) obj.row = kNoRow;
        for (int r = 0; r < kWallRows; ++r) game.cave.rowWall[r] = 5000 + r;
        game.assets.sndShot = kShot;
        game.assets.sndDamage = kDamage;
        game.assets.sndItem = kItem;
        fake.playing = {{kShot, 0}, {kDamage, 0}, {kItem, 0}};
        game.scene.id = SceneId::Playing;
        game.scene.entered = 1;
        game.scene.inputEnabled = 1;
        game.run.viewDepth = 20;
        game.run.playerRow = kStart;
        game.run.hitPoints = 100;
        ResetRowWindow();
    }

    // Puts an object into slot k with the damage and hit points it is placed with.
    static void Place(int k, int row, ObjectKind kind, Category category = Category::Foe) {
        static const int damage[kKindCount] = {0, 0, 10, 12, 15, 20, 40, 25, 999};
        game.run.caveObjects[k] =
            CaveObject{0, 0, row, damage[KindIndex(kind)], kind == ObjectKind::Snake ? 2 : 1, category, kind, 0};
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
        for (const BlastSlot& b : game.run.blasts) n += b.active;
        return n;
    }
};

TEST_F(EncountersTest, StartOfRunWindowShowsRows0To19AndFreesTheBlasts) {
    for (RowSlot& slot : game.cave.rowWindow) slot = RowSlot{77, 0, 42, 33, Category::Foe};
    for (BlastSlot& b : game.run.blasts) b = BlastSlot{1, ObjectKind::Snake, 2, 6};
    ResetRowWindow();
    for (int j = 0; j < kWindowRows; ++j) {
        EXPECT_EQ(game.cave.rowWindow[j].row, j);
        EXPECT_EQ(game.cave.rowWindow[j].wallImage, 5000 + j);
        EXPECT_EQ(game.cave.rowWindow[j].category, Category::None);
        EXPECT_EQ(game.cave.rowWindow[j].objectIndex, 42);  // left as it was
        EXPECT_EQ(game.cave.rowWindow[j].damage, 33);
    }
    for (const BlastSlot& b : game.run.blasts) {
        EXPECT_EQ(b.active, 0);
        EXPECT_EQ(b.kind, ObjectKind::Denti);
    }
    EXPECT_TRUE(fake.calls.empty());
}

// Which objects an attack frame removes or hurts, and what a miss costs.
TEST_F(EncountersTest, AttackHitsTheNearestOccupiedRowsOnly) {
    struct Obj {
        int offset;  // row - playerRow
        ObjectKind kind;
        Category category;
    };
    struct Case {
        const char* name;
        int viewDepth;
        Flag attack;
        Flag shield;
        std::vector<Obj> objects;             // slots 0, 1, ...
        std::vector<Category> categoryAfter;  // by slot
        std::vector<int> hitPointsAfter;      // by slot
        int darkAfter;                        // darkSeconds starts at 5
        int blastsAfter;
    };
    const Category F = Category::Foe, L = Category::Light, H = Category::Heal, N = Category::None;
    const Case cases[] = {
        // clang-format off
        {"key hits only the nearer of two", 20, 1, 0,
         {{5, ObjectKind::Kinoko, F}, {2, ObjectKind::Slime, F}}, {F, N}, {1, 0}, 5, 1},
        {"key skips a removed object on the row", 20, 1, 0,
         {{3, ObjectKind::Kinoko, N}, {3, ObjectKind::Slime, F}, {4, ObjectKind::Spider, F}}, {N, N, F}, {1, 0, 1}, 5, 1},
        {"key misses: nothing within the view costs a second of light", 8, 1, 0,
         {{8, ObjectKind::Kinoko, F}, {0, ObjectKind::Slime, N}}, {F, N}, {1, 1}, 6, 0},
        {"key takes an item and its effect is lost", 20, 1, 0,
         {{3, ObjectKind::Denti, L}, {6, ObjectKind::Hati, H}}, {N, H}, {0, 1}, 5, 1},
        {"key hurts a Snake, which stays", 20, 1, 0,
         {{1, ObjectKind::Snake, F}}, {F}, {1}, 5, 1},
        {"no key, no shield: nothing", 20, 0, 0,
         {{1, ObjectKind::Kinoko, F}}, {F}, {1}, 5, 0},
        {"shield hits every occupied row of the 12 nearest", 20, 0, 1,
         {{0, ObjectKind::Kinoko, F}, {5, ObjectKind::Snake, F}, {11, ObjectKind::Denti, L}, {12, ObjectKind::Slime, F}}, {N, F, N, F},
         {0, 1, 0, 1}, 5, 3},
        {"shield stops at the view depth", 8, 0, 1,
         {{7, ObjectKind::Kinoko, F}, {8, ObjectKind::Slime, F}}, {N, F}, {0, 1}, 5, 1},
        {"shield and key: the key is spent on the first hit, no miss", 20, 1, 1,
         {{4, ObjectKind::Kinoko, F}, {15, ObjectKind::Slime, F}}, {N, F}, {0, 1}, 5, 1},
        {"shield and key, nothing near: the key reaches past the shield", 20, 1, 1,
         {{15, ObjectKind::Slime, F}}, {N}, {0}, 5, 1},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        game.run.viewDepth = c.viewDepth;
        game.run.attackPressed = c.attack;
        game.run.shieldActive = c.shield;
        game.run.darkSeconds = 5;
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
            EXPECT_EQ(game.run.caveObjects[k].category, c.categoryAfter[k]) << "slot " << k;
            EXPECT_EQ(game.run.caveObjects[k].hitPoints, c.hitPointsAfter[k]) << "slot " << k;
            const bool hurtExpected = c.hitPointsAfter[k] == 1 && c.objects[k].kind == ObjectKind::Snake;
            EXPECT_EQ(game.run.caveObjects[k].hurt, hurtExpected ? 1 : 0) << "slot " << k;
        }
        EXPECT_EQ(game.run.darkSeconds, c.darkAfter);
        EXPECT_EQ(ActiveBlasts(), c.blastsAfter);
        EXPECT_EQ(Plays(), c.blastsAfter > 0 ? std::vector<int>{kShot} : std::vector<int>{});
        EXPECT_EQ(game.run.hitPoints, 100);
    }
}

// A Snake takes one hit per frame: hurt on the first, removed by the second.
TEST_F(EncountersTest, SnakeNeedsTwoHits) {
    Place(0, kStart + 4, ObjectKind::Snake);
    game.run.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(game.run.caveObjects[0].category, Category::Foe);
    EXPECT_EQ(game.run.caveObjects[0].hitPoints, 1);
    EXPECT_EQ(game.run.caveObjects[0].hurt, 1);
    EXPECT_EQ(game.cave.rowWindow[4].category, Category::Foe);

    game.run.caveObjects[0].hurt = 3;  // the corridor view is animating it
    Frame({1});
    EXPECT_EQ(game.run.caveObjects[0].category, Category::None);
    EXPECT_EQ(game.run.caveObjects[0].hurt, 3);
    EXPECT_EQ(game.cave.rowWindow[4].category, Category::None);  // still found, shown removed
    EXPECT_EQ(game.cave.rowWindow[4].objectIndex, 0);
    EXPECT_EQ(ActiveBlasts(), 2);
}

TEST_F(EncountersTest, BlastsTakeTheFirstFreeSlotAndGatherByKind) {
    struct Case {
        const char* name;
        std::vector<BlastSlot> before;  // blasts 0.. (the rest free)
        ObjectKind hitKind;
        std::vector<BlastSlot> after;
    };
    const BlastSlot freeSlot{0, ObjectKind::Slime, 4, 9};
    const Case cases[] = {
        // clang-format off
        {"first free slot, other kinds stay",
         {{1, ObjectKind::Slime, 2, 9}, freeSlot, {1, ObjectKind::Kinoko, 1, 7}},
         ObjectKind::Kinoko,
         {{1, ObjectKind::Slime, 2, 9}, {1, ObjectKind::Kinoko, 0, 3}, {1, ObjectKind::Kinoko, 1, 3}}},
        {"full table: no blast, same kind still moved",
         {{1, ObjectKind::Slime, 1, 9}, {1, ObjectKind::Kinoko, 2, 8}, {1, ObjectKind::Slime, 3, 7}, {1, ObjectKind::Slime, 0, 6}, {1, ObjectKind::Slime, 1, 5},
          {1, ObjectKind::Slime, 2, 4}, {1, ObjectKind::Slime, 3, 2}, {1, ObjectKind::Kinoko, 0, 1}, {1, ObjectKind::Slime, 1, 0}, {1, ObjectKind::Slime, 2, 9}},
         ObjectKind::Kinoko,
         {{1, ObjectKind::Slime, 1, 9}, {1, ObjectKind::Kinoko, 2, 3}, {1, ObjectKind::Slime, 3, 7}, {1, ObjectKind::Slime, 0, 6}, {1, ObjectKind::Slime, 1, 5},
          {1, ObjectKind::Slime, 2, 4}, {1, ObjectKind::Slime, 3, 2}, {1, ObjectKind::Kinoko, 0, 3}, {1, ObjectKind::Slime, 1, 0}, {1, ObjectKind::Slime, 2, 9}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (size_t i = 0; i < c.before.size(); ++i) game.run.blasts[i] = c.before[i];
        Place(0, kStart + 3, c.hitKind);
        game.run.attackPressed = 1;
        Frame({1});
        EXPECT_EQ(game.run.caveObjects[0].category, Category::None);  // hit even without a blast
        for (size_t i = 0; i < c.after.size(); ++i) {
            const BlastSlot& b = game.run.blasts[i];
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
        ObjectKind kind;
        Category category;
        int hitPoints, speed, progress, tick, dark;
        int hitPointsAfter, speedAfter, progressAfter, tickAfter, darkAfter;
        int sound;  // 0: none
        bool gameOver;
    };
    const Category F = Category::Foe, L = Category::Light, H = Category::Heal;
    const Case cases[] = {
        {"Kinoko at speed 3, progress 1", ObjectKind::Kinoko, F, 100, 3, 1, 7, 4, 90, 0, 0, 7, 4, kDamage, false},
        {"Slime at speed 10", ObjectKind::Slime, F, 50, 10, 9, 7, 4, 38, 5, 7, 7, 4, kDamage, false},
        {"Spider stops the player dead", ObjectKind::Spider, F, 50, 10, 9, 7, 4, 35, 0, 0, 0, 4, kDamage, false},
        {"Fire puts out the light", ObjectKind::Fire, F, 50, 10, 9, 7, 4, 25, 5, 7, 7, 30, kDamage, false},
        {"Bat", ObjectKind::Bat, F, 50, 10, 9, 7, 4, 30, 5, 7, 7, 4, kDamage, false},
        {"Kinoko takes the last 10", ObjectKind::Kinoko, F, 10, 10, 9, 7, 4, 0, 5, 7, 7, 4, kDamage, true},
        {"Skull ends any run", ObjectKind::Skull, F, 100, 16, 15, 7, 4, 0, 11, 13, 7, 4, kDamage, true},
        {"light item in the dark", ObjectKind::Denti, L, 50, 10, 9, 7, 30, 50, 10, 9, 7, 0, kItem, false},
        {"heal at 95 stops at 100", ObjectKind::Hati, H, 95, 10, 9, 7, 4, 100, 10, 9, 7, 4, kItem, false},
        {"heal at 50", ObjectKind::Hati, H, 50, 10, 9, 7, 4, 60, 10, 9, 7, 4, kItem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Place(3, kStart, c.kind, c.category);
        game.run.hitPoints = c.hitPoints;
        game.run.speed = c.speed;
        game.run.rowProgress = c.progress;
        game.run.speedTick = c.tick;
        game.run.darkSeconds = c.dark;
        game.run.damageFlashFrame = 3;
        game.scene.frame = 5;
        game.cave.rowWindow[0] = RowSlot{kStart, 0, 3, game.run.caveObjects[3].damage, c.category};
        Frame({1});  // the refresh finds the removed object again
        EXPECT_EQ(game.run.caveObjects[3].category, Category::None);
        EXPECT_EQ(game.run.hitPoints, c.hitPointsAfter);
        EXPECT_EQ(game.run.speed, c.speedAfter);
        EXPECT_EQ(game.run.rowProgress, c.progressAfter);
        EXPECT_EQ(game.run.speedTick, c.tickAfter);
        EXPECT_EQ(game.run.darkSeconds, c.darkAfter);
        EXPECT_EQ(Plays(), std::vector<int>{c.sound});
        const bool foe = c.category == F;
        EXPECT_EQ(game.run.damageFlash, foe ? 1 : 0);
        EXPECT_EQ(game.run.damageFlashFrame, foe ? 0 : 3);
        EXPECT_EQ(game.scene.id, c.gameOver ? SceneId::GameOver : SceneId::Playing);
        EXPECT_EQ(game.scene.inputEnabled, c.gameOver ? 0 : 1);
        EXPECT_EQ(game.scene.frame, c.gameOver ? 0 : 5);
        // The refresh still runs after a lost run.
        EXPECT_EQ(game.cave.rowWindow[0].objectIndex, 3);
        EXPECT_EQ(game.cave.rowWindow[0].category, Category::None);
        EXPECT_EQ(game.cave.rowWindow[19].row, kStart + 19);
    }
}

TEST_F(EncountersTest, ContactWithAnEmptyNearestRowDoesNothing) {
    game.cave.rowWindow[0] = RowSlot{kStart, 0, 0, 999, Category::None};
    Place(0, kStart + 30, ObjectKind::Skull);
    game.run.speed = 4;
    Frame({});
    EXPECT_EQ(game.run.hitPoints, 100);
    EXPECT_EQ(game.run.speed, 4);
    EXPECT_EQ(game.run.caveObjects[0].category, Category::Foe);
    EXPECT_EQ(fake.Count("SndPlay"), 0);
}

// The contact comes from the window as the last refresh left it: a foe strikes even when the
// player has moved on past it, or when this frame's attack removes it.
TEST_F(EncountersTest, ContactComesFromThePreviousRefresh) {
    Place(0, kStart + 1, ObjectKind::Skull);
    Frame({1});
    EXPECT_EQ(game.cave.rowWindow[1].category, Category::Foe);
    game.run.playerRow = kStart + 1;
    Frame({1});
    EXPECT_EQ(game.cave.rowWindow[0].category, Category::Foe);
    EXPECT_EQ(game.run.hitPoints, 100);

    game.run.attackPressed = 1;
    game.run.playerRow = kStart + 2;
    Frame({});
    EXPECT_EQ(game.run.caveObjects[0].category, Category::None);
    EXPECT_EQ(ActiveBlasts(), 0);  // the attack looked from the row ahead and missed
    EXPECT_EQ(game.run.hitPoints, 0);
    EXPECT_EQ(game.scene.id, SceneId::GameOver);

    // The same, with the attack landing on the foe in the frame of the contact.
    SetUp();
    Place(0, kStart, ObjectKind::Kinoko);
    Frame({1});
    game.run.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(ActiveBlasts(), 1);
    EXPECT_EQ(game.run.blasts[0].windowPos, 0);
    EXPECT_EQ(game.run.caveObjects[0].category, Category::None);
    EXPECT_EQ(game.run.hitPoints, 90);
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
        // clang-format off
        {"shot silent", kShot, 0, true},      {"shot playing", kShot, 1, false},
        {"shot invalid", kShot, -2, false},   {"damage silent", kDamage, 0, true},
        {"damage playing", kDamage, 1, false}, {"item silent", kItem, 0, true},
        {"item playing", kItem, 1, false},    {"item invalid", kItem, -2, false},
        // clang-format on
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
            Place(0, kStart + 2, ObjectKind::Kinoko);
            game.run.attackPressed = 1;
        } else {
            Place(0, kStart, c.sound == kItem ? ObjectKind::Hati : ObjectKind::Kinoko,
                  c.sound == kItem ? Category::Heal : Category::Foe);
            game.cave.rowWindow[0] = RowSlot{kStart, 0, 0, 10, game.run.caveObjects[0].category};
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
    game.run.viewDepth = 12;
    for (int j = 0; j < kWindowRows; ++j) game.cave.rowWindow[j] = RowSlot{-1, -1, 150 + j, 60 + j, Category::Foe};
    game.cave.rowWindow[0].category = Category::None;  // no contact in this frame
    Place(4, kStart + 9, ObjectKind::Bat);
    Place(7, kStart + 1, ObjectKind::Kinoko, Category::None);  // removed, still found
    Place(2, kStart + 5, ObjectKind::Denti, Category::Light);
    Place(3, kStart + 12, ObjectKind::Skull);  // beyond the view
    Place(9, kStart + 5, ObjectKind::Slime);   // second on row 5: never found
    Frame({1, 3, 2});
    std::vector<std::vector<int>> draws;
    for (const FakeCall& c : fake.CallsOf("SysRandom")) draws.push_back(c.args);
    EXPECT_EQ(draws, (std::vector<std::vector<int>>{{4, 1}, {4, 3}, {4, 2}}));

    const struct {
        int pos, objectIndex, damage;
        Category category;
    } expected[] = {
        {0, 150, 60, Category::None}, {1, 7, 10, Category::None}, {2, 152, 62, Category::None},
        {5, 2, 0, Category::Light},   {9, 4, 20, Category::Foe},  {11, 161, 71, Category::None},
    };
    for (const auto& e : expected) {
        const RowSlot& slot = game.cave.rowWindow[e.pos];
        EXPECT_EQ(slot.row, kStart + e.pos) << "pos " << e.pos;
        EXPECT_EQ(slot.wallImage, 5000 + kStart + e.pos) << "pos " << e.pos;
        EXPECT_EQ(slot.objectIndex, e.objectIndex) << "pos " << e.pos;
        EXPECT_EQ(slot.damage, e.damage) << "pos " << e.pos;
        EXPECT_EQ(slot.category, e.category) << "pos " << e.pos;
    }
    for (int j = 12; j < kWindowRows; ++j) {
        EXPECT_EQ(game.cave.rowWindow[j].row, -1) << "pos " << j;  // not refreshed
        EXPECT_EQ(game.cave.rowWindow[j].category, Category::Foe) << "pos " << j;
    }
}

// A Bat two or more rows ahead creeps one row on a draw of 0; other kinds never move.
TEST_F(EncountersTest, BatsCreepTowardsThePlayer) {
    struct Case {
        ObjectKind kind;
        int pos;
        int draw;
        int rowAfter;  // offset from playerRow
    };
    const Case cases[] = {
        // clang-format off
        {ObjectKind::Bat, 2, 0, 1},    {ObjectKind::Bat, 2, 1, 2},    {ObjectKind::Bat, 1, 0, 1},     {ObjectKind::Bat, 0, 0, 0},
        {ObjectKind::Bat, 19, 0, 18},  {ObjectKind::Bat, 7, 4, 7},    {ObjectKind::Kinoko, 5, 0, 5},  {ObjectKind::Snake, 5, 0, 5},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(KindIndex(c.kind)) + " at " + std::to_string(c.pos) + " draw " +
                     std::to_string(c.draw));
        SetUp();
        Place(0, kStart + c.pos, c.kind);
        Frame({c.draw});
        EXPECT_EQ(game.run.caveObjects[0].row, kStart + c.rowAfter);
        // Shown where it stood this frame, and met once only in this frame.
        EXPECT_EQ(game.cave.rowWindow[c.pos].objectIndex, 0);
        EXPECT_EQ(game.cave.rowWindow[c.pos].category, Category::Foe);
        if (c.pos > 0) {
            EXPECT_EQ(game.cave.rowWindow[c.pos - 1].category, Category::None);
        }
    }
}

// A Bat creeps onto an occupied row: the lower index is shown and met, even once removed;
// the Bat stays there unseen and harmless, but an attack can still hit it.
TEST_F(EncountersTest, TwoObjectsOnOneRowAfterABatCreeps) {
    Place(0, kStart + 3, ObjectKind::Kinoko);
    Place(1, kStart + 4, ObjectKind::Bat);
    Frame({1, 0});
    ASSERT_EQ(game.run.caveObjects[1].row, kStart + 3);

    Frame({1});  // one draw: only the first object of the row is found
    EXPECT_EQ(game.cave.rowWindow[3].objectIndex, 0);
    EXPECT_EQ(game.cave.rowWindow[4].category, Category::None);

    game.run.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(game.run.caveObjects[0].category, Category::None);
    EXPECT_EQ(game.run.caveObjects[1].category, Category::Foe);
    EXPECT_EQ(game.cave.rowWindow[3].objectIndex, 0);
    EXPECT_EQ(game.cave.rowWindow[3].category, Category::None);

    // The player reaches the row: the removed Kinoko is what the window holds, so no contact.
    game.run.attackPressed = 0;
    game.run.playerRow = kStart + 3;
    Frame({1});
    Frame({1});
    EXPECT_EQ(game.run.hitPoints, 100);
    EXPECT_EQ(game.run.caveObjects[1].category, Category::Foe);

    game.run.attackPressed = 1;
    Frame({1});
    EXPECT_EQ(game.run.caveObjects[1].category, Category::None);
    EXPECT_EQ(game.run.blasts[0].kind, ObjectKind::Kinoko);
    EXPECT_EQ(game.run.blasts[1].kind, ObjectKind::Bat);
    EXPECT_EQ(game.run.blasts[1].windowPos, 0);
    EXPECT_EQ(game.run.hitPoints, 100);
}

// The frame that reaches row 4000 hands over to the escape: only position 0 is refreshed,
// the contact of that frame still applies, and no creep draw is made.
TEST_F(EncountersTest, ExitFrameEndsTheStage) {
    game.run.playerRow = kExitRow - 1;
    Place(0, kExitRow - 1 + 5, ObjectKind::Bat);
    Place(1, kExitRow - 1, ObjectKind::Denti, Category::Light);
    Frame({1, 1});
    game.run.darkSeconds = 12;
    RowSlot before[kWindowRows];
    std::memcpy(before, game.cave.rowWindow, sizeof before);

    game.run.playerRow = kExitRow;
    fake.Clear();
    Frame({});
    EXPECT_EQ(fake.Count("SysRandom"), 0);
    EXPECT_EQ(game.scene.id, SceneId::Escape);
    EXPECT_EQ(game.scene.entered, 0);
    EXPECT_EQ(game.run.darkSeconds, 0);  // the light item met in this frame
    EXPECT_EQ(game.run.caveObjects[1].category, Category::None);
    EXPECT_EQ(game.cave.rowWindow[0].row, kExitRow);
    EXPECT_EQ(game.cave.rowWindow[0].wallImage, 5000 + kExitRow);
    EXPECT_EQ(game.cave.rowWindow[0].category, Category::None);
    EXPECT_EQ(game.cave.rowWindow[0].objectIndex, 1);
    EXPECT_EQ(std::memcmp(before + 1, game.cave.rowWindow + 1, sizeof before - sizeof before[0]), 0);
    EXPECT_EQ(game.run.caveObjects[0].row, kExitRow - 1 + 5);
}

}  // namespace
