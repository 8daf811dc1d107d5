// cave_layout_test.cpp -- the placement of foes and items, driven by scripted random numbers
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "game/game_state.h"
#include "cave/cave.h"
#include "fake_platform.h"

namespace {

// A distance whose first draw is 0, with the draws it makes after its four
// (band choice and/or item conversion, in order).
struct Attempt {
    int distance;
    std::vector<int> extra;  // (max, value) pairs flattened: max0, value0, max1, value1, ...
};

// One object expected in the table, in slot order.
struct Placed {
    int row;
    ObjectKind kind;
    Category category;
    int damage;
    int hitPoints;
};

// The position draws of every distance are derived from it so that x and y can be checked.
int DrawX(int d) {
    return d % 25;
}
int DrawY(int d) {
    return d % 17;
}

// Scripts the numbers for distances 20..last (first draw 1 unless an attempt is listed)
// and returns the (max, value) pairs the cave is expected to draw, in order.
std::vector<std::pair<int, int>> ScriptCave(const std::vector<Attempt>& attempts, int last = 4019) {
    std::map<int, std::vector<int>> extra;
    for (const Attempt& a : attempts) extra[a.distance] = a.extra;
    std::vector<std::pair<int, int>> draws;
    for (int d = 20; d <= last; ++d) {
        draws.push_back({30, extra.count(d) ? 0 : 1});
        draws.push_back({24, DrawX(d)});
        draws.push_back({16, DrawY(d)});
        draws.push_back({3, d % 4});
        auto it = extra.find(d);
        if (it == extra.end()) continue;
        for (size_t i = 0; i + 1 < it->second.size(); i += 2) {
            draws.push_back({it->second[i], it->second[i + 1]});
        }
    }
    for (const auto& draw : draws) fake.randoms.push_back(draw.second);
    return draws;
}

std::vector<std::pair<int, int>> RecordedDraws() {
    std::vector<std::pair<int, int>> out;
    for (const FakeCall& c : fake.CallsOf("SysRandom")) out.push_back({c.args[0], c.args[1]});
    return out;
}

void ExpectTable(const std::vector<Placed>& expected) {
    ASSERT_LE(expected.size(), size_t(kCaveObjectCount));
    for (size_t n = 0; n < expected.size(); ++n) {
        const CaveObject& obj = game.run.caveObjects[n];
        const Placed& e = expected[n];
        SCOPED_TRACE("slot " + std::to_string(n) + " row " + std::to_string(e.row));
        EXPECT_EQ(obj.row, e.row);
        EXPECT_EQ(obj.kind, e.kind);
        EXPECT_EQ(obj.category, e.category);
        EXPECT_EQ(obj.damage, e.damage);
        EXPECT_EQ(obj.hitPoints, e.hitPoints);
        EXPECT_EQ(obj.x, DrawX(e.row) - 12);
        EXPECT_EQ(obj.y, DrawY(e.row) - 8);
        EXPECT_EQ(obj.hurt, 0);
    }
    for (size_t n = expected.size(); n < size_t(kCaveObjectCount); ++n) {
        EXPECT_EQ(game.run.caveObjects[n].row, kNoRow) << "slot " << n;
    }
}

const Category kFoe = Category::Foe;
const Category kLight = Category::Light;
const Category kHeal = Category::Heal;

class CaveLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        // Leftovers of an earlier run: only `row` is reset, the damage pass covers the rest.
        for (CaveObject& obj : game.run.caveObjects)
            obj = CaveObject{5, 5, 77, 0, 9, Category::Foe, ObjectKind::Kinoko, 3};
    }
};

// One walk through the whole cave: fixed distances, bands with and without a draw,
// conversions, a dropped band and the rows it blocks, the last rows, and every draw in order.
TEST_F(CaveLayoutTest, ScriptedCaveFollowsThePlanDrawForDraw) {
    const std::vector<Attempt> attempts = {
        {20, {5, 0}},         // Kinoko stays a foe
        {25, {5, 1}},         // Kinoko becomes a light item
        {300, {5, 2}},        // Kinoko becomes a heal item
        {301, {1, 1, 5, 3}},  // Slime by r1, stays a foe
        {500, {}},            // fixed light: first draw 0 changes nothing, no extra draws
        {545, {}},            // dropped band: the attempt is dropped, no draws
        {550, {}},            // 5 rows after the dropped 545: blocked
        {553, {}},            // 8 rows after: dropped again
        {599, {}},            // dropped; blocks 600..606
        {600, {}},
        {606, {}},
        {607, {}},             // Bat band: no conversion draw
        {700, {}},             // Bat
        {809, {}},             // dropped
        {816, {}},             // blocked
        {817, {5, 0}},         // 8 rows after: free again
        {821, {1, 0, 5, 4}},   // Snake by r1
        {1000, {}},            // fixed Skull: never converted
        {1101, {2, 0, 5, 5}},  // Spider by r2
        {2001, {1, 0, 5, 0}},  // Fire by r1
        {3201, {5, 1}},        // band Skull can become a light item
        {3401, {3, 3, 5, 2}},  // Snake by r3 becomes a heal item
        {3701, {1, 1, 5, 0}},  // Skull by r1
        {3990, {}},            // fixed Skull
        {3991, {5, 0}},
        {3992, {5, 2}},
        {3993, {}},  // beyond the last row: nothing, no draws
        {4019, {}},
    };
    const auto expectedDraws = ScriptCave(attempts);
    GenerateCave();

    EXPECT_TRUE(fake.randoms.empty()) << fake.randoms.size() << " scripted numbers left";
    EXPECT_EQ(RecordedDraws(), expectedDraws);
    ExpectTable({
        // clang-format off
        {20, ObjectKind::Kinoko, kFoe, 10, 1},
        {25, ObjectKind::Denti, kLight, 0, 1},
        {300, ObjectKind::Hati, kHeal, 0, 1},
        {301, ObjectKind::Slime, kFoe, 12, 1},
        {500, ObjectKind::Denti, kLight, 0, 1},
        {607, ObjectKind::Bat, kFoe, 20, 1},
        {700, ObjectKind::Bat, kFoe, 20, 1},
        {800, ObjectKind::Denti, kLight, 0, 1},
        {817, ObjectKind::Kinoko, kFoe, 10, 1},
        {821, ObjectKind::Snake, kFoe, 40, 2},
        {1000, ObjectKind::Skull, kFoe, 999, 1},
        {1101, ObjectKind::Spider, kFoe, 15, 1},
        {1400, ObjectKind::Denti, kLight, 0, 1},
        {1800, ObjectKind::Denti, kLight, 0, 1},
        {2000, ObjectKind::Skull, kFoe, 999, 1},
        {2001, ObjectKind::Fire, kFoe, 25, 1},
        {2300, ObjectKind::Denti, kLight, 0, 1},
        {2900, ObjectKind::Denti, kLight, 0, 1},
        {3000, ObjectKind::Skull, kFoe, 999, 1},
        {3200, ObjectKind::Denti, kLight, 0, 1},
        {3201, ObjectKind::Denti, kLight, 0, 1},
        {3401, ObjectKind::Hati, kHeal, 0, 1},
        {3500, ObjectKind::Denti, kLight, 0, 1},
        {3701, ObjectKind::Skull, kFoe, 999, 1},
        {3800, ObjectKind::Denti, kLight, 0, 1},
        {3990, ObjectKind::Skull, kFoe, 999, 1},
        {3991, ObjectKind::Kinoko, kFoe, 10, 1},
        {3992, ObjectKind::Hati, kHeal, 0, 1},
        // clang-format on
    });
}

// A dropped attempt blocks the following rows only once two objects have been placed.
TEST_F(CaveLayoutTest, DroppedAttemptBlocksOnlyFromTheThirdSlotOn) {
    struct Case {
        const char* name;
        std::vector<Attempt> attempts;
        std::vector<Placed> expected;  // the first slots
    };
    const Case cases[] = {
        // clang-format off
        {"one object before: 600 is free",
         {{599, {}}, {600, {5, 0}}},
         {{500, ObjectKind::Denti, kLight, 0, 1}, {600, ObjectKind::Kinoko, kFoe, 10, 1}}},
        {"two objects before: 600 is blocked, 607 is not",
         {{20, {5, 0}}, {599, {}}, {600, {}}, {607, {}}},
         {{20, ObjectKind::Kinoko, kFoe, 10, 1}, {500, ObjectKind::Denti, kLight, 0, 1}, {607, ObjectKind::Bat, kFoe, 20, 1}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto expectedDraws = ScriptCave(c.attempts, 700);
        fake.randomSource = [](int) { return 1; };  // nothing more after 700 but the fixed objects
        GenerateCave();
        auto recorded = RecordedDraws();
        ASSERT_GE(recorded.size(), expectedDraws.size());
        recorded.resize(expectedDraws.size());
        EXPECT_EQ(recorded, expectedDraws);
        for (size_t n = 0; n < c.expected.size(); ++n) {
            EXPECT_EQ(game.run.caveObjects[n].row, c.expected[n].row) << "slot " << n;
            EXPECT_EQ(game.run.caveObjects[n].kind, c.expected[n].kind) << "slot " << n;
        }
        EXPECT_EQ(game.run.caveObjects[c.expected.size()].row, 800);
    }
}

// After 199 placements the next distance still makes its four draws, then placing stops:
// the fixed distances stay empty, slot 199 keeps 9999, and the damage pass covers all slots.
TEST_F(CaveLayoutTest, StopsAfter199Objects) {
    game.run.caveObjects[199].kind = ObjectKind::Snake;
    game.run.caveObjects[199].hitPoints = 1;
    std::vector<Attempt> attempts;
    std::vector<Placed> expected;
    for (int d = 20; d < 20 + kCaveObjectsPlaced; ++d) {
        attempts.push_back({d, {5, 0}});
        expected.push_back({d, ObjectKind::Kinoko, kFoe, 10, 1});
    }
    const int lastPlaced = 20 + kCaveObjectsPlaced - 1;
    const auto expectedDraws = ScriptCave(attempts, lastPlaced + 1);
    GenerateCave();

    EXPECT_TRUE(fake.randoms.empty());
    EXPECT_EQ(RecordedDraws(), expectedDraws);  // nothing drawn beyond lastPlaced + 1
    EXPECT_EQ(expectedDraws.size(), size_t(200 * 4 + kCaveObjectsPlaced));
    ExpectTable(expected);
    EXPECT_EQ(game.run.caveObjects[199].row, kNoRow);
    EXPECT_EQ(game.run.caveObjects[199].damage, 40);
    EXPECT_EQ(game.run.caveObjects[199].hitPoints, 2);
}

// ---- Properties over many random caves ----

struct BandKinds {
    int first;
    int last;
    std::set<ObjectKind> foes;  // kinds a foe of the band can have; empty: the band stays clear
    bool bats;                  // bat band: never converted
};

const BandKinds kBandKinds[] = {
    // clang-format off
    {20, 300, {ObjectKind::Kinoko}, false},           {301, 539, {ObjectKind::Kinoko, ObjectKind::Slime}, false},
    {540, 540, {ObjectKind::Kinoko}, false},          {541, 599, {}, false},
    {600, 600, {ObjectKind::Kinoko}, false},          {601, 779, {ObjectKind::Bat}, true},
    {780, 800, {ObjectKind::Kinoko}, false},          {801, 809, {}, false},
    {810, 820, {ObjectKind::Kinoko}, false},          {821, 999, {ObjectKind::Snake, ObjectKind::Kinoko}, false},
    {1001, 1020, {ObjectKind::Kinoko}, false},        {1021, 1099, {ObjectKind::Bat}, true},
    {1100, 1100, {ObjectKind::Kinoko}, false},        {1101, 1399, {ObjectKind::Spider, ObjectKind::Slime, ObjectKind::Kinoko}, false},
    {1400, 1410, {ObjectKind::Kinoko}, false},        {1411, 1419, {}, false},
    {1420, 1450, {ObjectKind::Kinoko}, false},        {1451, 1749, {ObjectKind::Snake, ObjectKind::Spider}, false},
    {1750, 1820, {ObjectKind::Kinoko}, false},        {1821, 1879, {}, false},
    {1880, 1900, {ObjectKind::Kinoko}, false},        {1901, 1999, {ObjectKind::Bat}, true},
    {2001, 2020, {ObjectKind::Fire, ObjectKind::Kinoko}, false},  {2021, 2199, {ObjectKind::Bat}, true},
    {2200, 2220, {ObjectKind::Kinoko}, false},        {2221, 2499, {ObjectKind::Spider}, false},
    {2500, 2500, {ObjectKind::Kinoko}, false},        {2501, 2949, {ObjectKind::Fire, ObjectKind::Slime, ObjectKind::Snake}, false},
    {2950, 3020, {ObjectKind::Kinoko}, false},        {3021, 3099, {ObjectKind::Bat}, true},
    {3100, 3200, {ObjectKind::Kinoko}, false},        {3201, 3349, {ObjectKind::Skull}, false},
    {3350, 3400, {ObjectKind::Kinoko}, false},        {3401, 3699, {ObjectKind::Spider, ObjectKind::Slime, ObjectKind::Kinoko, ObjectKind::Snake}, false},
    {3700, 3700, {ObjectKind::Kinoko}, false},        {3701, 3849, {ObjectKind::Fire, ObjectKind::Skull}, false},
    {3850, 3900, {ObjectKind::Kinoko}, false},        {3901, 3989, {ObjectKind::Skull}, false},
    {3991, 3992, {ObjectKind::Kinoko}, false},
    // clang-format on
};

const std::map<int, ObjectKind> kFixed = {
    // clang-format off
    {500, ObjectKind::Denti},  {800, ObjectKind::Denti},  {1000, ObjectKind::Skull}, {1400, ObjectKind::Denti}, {1800, ObjectKind::Denti},
    {2000, ObjectKind::Skull}, {2300, ObjectKind::Denti}, {2900, ObjectKind::Denti}, {3000, ObjectKind::Skull}, {3200, ObjectKind::Denti},
    {3500, ObjectKind::Denti}, {3800, ObjectKind::Denti}, {3990, ObjectKind::Skull},
    // clang-format on
};

const int kDamageByKind[kKindCount] = {0, 0, 10, 12, 15, 20, 40, 25, 999};

void CheckCave(const std::string& label) {
    SCOPED_TRACE(label);
    std::set<int> rows;
    int filled = 0;
    while (filled < kCaveObjectCount && game.run.caveObjects[filled].row != kNoRow) ++filled;
    ASSERT_LE(filled, kCaveObjectsPlaced);
    for (int n = filled; n < kCaveObjectCount; ++n) {
        ASSERT_EQ(game.run.caveObjects[n].row, kNoRow) << "gap in the table at slot " << n;
    }
    int previous = -1;
    for (int n = 0; n < filled; ++n) {
        const CaveObject& obj = game.run.caveObjects[n];
        SCOPED_TRACE("row " + std::to_string(obj.row));
        ASSERT_GE(obj.row, 20);
        ASSERT_LE(obj.row, 3992);
        ASSERT_GT(obj.row, previous) << "rows must rise with the slot (and never repeat)";
        previous = obj.row;
        EXPECT_GE(obj.x, -12);
        EXPECT_LE(obj.x, 12);
        EXPECT_GE(obj.y, -8);
        EXPECT_LE(obj.y, 8);
        EXPECT_EQ(obj.hurt, 0);
        if (obj.category == Category::Light) {
            EXPECT_EQ(obj.kind, ObjectKind::Denti);
        } else if (obj.category == Category::Heal) {
            EXPECT_EQ(obj.kind, ObjectKind::Hati);
        } else {
            ASSERT_EQ(obj.category, Category::Foe);
        }
        EXPECT_EQ(obj.damage, kDamageByKind[KindIndex(obj.kind)]);
        EXPECT_EQ(obj.hitPoints, obj.kind == ObjectKind::Snake ? 2 : 1);

        auto fixed = kFixed.find(obj.row);
        if (fixed != kFixed.end()) {
            EXPECT_EQ(obj.kind, fixed->second);
            continue;
        }
        const BandKinds* band = nullptr;
        for (const BandKinds& b : kBandKinds) {
            if (obj.row >= b.first && obj.row <= b.last) band = &b;
        }
        ASSERT_NE(band, nullptr);
        ASSERT_FALSE(band->foes.empty()) << "object in a band that stays clear";
        if (band->bats) {
            EXPECT_EQ(obj.kind, ObjectKind::Bat);
        } else if (obj.category == Category::Foe) {
            EXPECT_TRUE(band->foes.count(obj.kind)) << "kind " << obj.kind;
        }
    }
    // Short of the limit, every fixed distance holds its object.
    if (filled < kCaveObjectsPlaced) {
        for (const auto& f : kFixed) {
            bool found = false;
            for (int n = 0; n < filled; ++n) found = found || game.run.caveObjects[n].row == f.first;
            EXPECT_TRUE(found) << "fixed distance " << f.first << " is empty";
        }
    }
}

// Plain seeded caves, and crowded ones (first draw 0 half the time) that reach the limit
// and drop many band attempts.
TEST_F(CaveLayoutTest, SeededCavesKeepTheirShape) {
    fake.recordRandom = false;
    int reachedLimit = 0;
    for (int crowded = 0; crowded < 2; ++crowded) {
        for (unsigned seed = 1; seed <= 150; ++seed) {
            std::mt19937 rng(seed);
            fake.randomSource = [&rng, crowded](int max) {
                if (crowded && max == 30 && rng() % 2 == 0) return 0;
                return static_cast<int>(rng() % static_cast<unsigned>(max + 1));
            };
            GenerateCave();
            CheckCave((crowded ? "crowded seed " : "seed ") + std::to_string(seed));
            reachedLimit += game.run.caveObjects[kCaveObjectsPlaced - 1].row != kNoRow;
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(reachedLimit, 0) << "the crowded caves should reach the 199-object limit";
}

}  // namespace
