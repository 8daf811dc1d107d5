// cave_layout.cpp -- places the run's foes and items along the cave
#include "game/game_state.h"
#include "cave/cave.h"
#include "platform/platform.h"

// Distances walked by the placement; every one of them makes four draws.
enum {
    kFirstDistance = 20,
    kLastDistance = 4019,
    kLastPlacedDistance = 3992,  // nothing stands beyond this row
    kSpacingRows = 7,            // rows kept clear after a dropped attempt
    kAttemptOdds = 30,           // a free distance gets an attempt when SysRandom(30) is 0
    kOffsetXSpan = 24,           // x = SysRandom(24) - 12
    kOffsetYSpan = 16,           // y = SysRandom(16) - 8
    kUnusedDrawMax = 3,          // the fourth draw of every distance
    kConversionDrawMax = 5,      // 1 makes a light item, 2 a heal item
};

// Band kind of a band that stays clear: its attempts are dropped.
static constexpr ObjectKind kDroppedKind = static_cast<ObjectKind>(-1);

// One band of distances and the kind it gives: `kinds[0]` when `drawMax` is 0, otherwise
// `kinds[SysRandom(drawMax)]`.
struct Band {
    int first;            // first distance of the band
    int last;             // last distance of the band
    int drawMax;          // 0: no draw; 1, 2 or 3: one SysRandom(drawMax) chooses the kind
    ObjectKind kinds[4];  // kinds by draw; kDroppedKind for a band that stays clear
};

// The kinds of the cave by depth, deeper bands holding harder foes.
static const Band kBands[] = {
    {20, 300, 0, {ObjectKind::Kinoko}},
    {301, 539, 1, {ObjectKind::Kinoko, ObjectKind::Slime}},
    {540, 540, 0, {ObjectKind::Kinoko}},
    {541, 599, 0, {kDroppedKind}},
    {600, 600, 0, {ObjectKind::Kinoko}},
    {601, 779, 0, {ObjectKind::Bat}},
    {780, 800, 0, {ObjectKind::Kinoko}},
    {801, 809, 0, {kDroppedKind}},
    {810, 820, 0, {ObjectKind::Kinoko}},
    {821, 999, 1, {ObjectKind::Snake, ObjectKind::Kinoko}},
    {1001, 1020, 0, {ObjectKind::Kinoko}},
    {1021, 1099, 0, {ObjectKind::Bat}},
    {1100, 1100, 0, {ObjectKind::Kinoko}},
    {1101, 1399, 2, {ObjectKind::Spider, ObjectKind::Slime, ObjectKind::Kinoko}},
    {1400, 1410, 0, {ObjectKind::Kinoko}},
    {1411, 1419, 0, {kDroppedKind}},
    {1420, 1450, 0, {ObjectKind::Kinoko}},
    {1451, 1749, 1, {ObjectKind::Snake, ObjectKind::Spider}},
    {1750, 1820, 0, {ObjectKind::Kinoko}},
    {1821, 1879, 0, {kDroppedKind}},
    {1880, 1900, 0, {ObjectKind::Kinoko}},
    {1901, 1999, 0, {ObjectKind::Bat}},
    {2001, 2020, 1, {ObjectKind::Fire, ObjectKind::Kinoko}},
    {2021, 2199, 0, {ObjectKind::Bat}},
    {2200, 2220, 0, {ObjectKind::Kinoko}},
    {2221, 2499, 0, {ObjectKind::Spider}},
    {2500, 2500, 0, {ObjectKind::Kinoko}},
    {2501, 2949, 2, {ObjectKind::Fire, ObjectKind::Slime, ObjectKind::Snake}},
    {2950, 3020, 0, {ObjectKind::Kinoko}},
    {3021, 3099, 0, {ObjectKind::Bat}},
    {3100, 3200, 0, {ObjectKind::Kinoko}},
    {3201, 3349, 0, {ObjectKind::Skull}},
    {3350, 3400, 0, {ObjectKind::Kinoko}},
    {3401, 3699, 3, {ObjectKind::Spider, ObjectKind::Slime, ObjectKind::Kinoko, ObjectKind::Snake}},
    {3700, 3700, 0, {ObjectKind::Kinoko}},
    {3701, 3849, 1, {ObjectKind::Fire, ObjectKind::Skull}},
    {3850, 3900, 0, {ObjectKind::Kinoko}},
    {3901, 3989, 0, {ObjectKind::Skull}},
    {3991, 3992, 0, {ObjectKind::Kinoko}},
};

// Distances that always hold a Skull, and those that always hold a light item.
static const int kSkullDistances[] = {1000, 2000, 3000, 3990};
static const int kLightDistances[] = {500, 800, 1400, 1800, 2300, 2900, 3200, 3500, 3800};
static const int kSkullDistanceCount = sizeof kSkullDistances / sizeof kSkullDistances[0];
static const int kLightDistanceCount = sizeof kLightDistances / sizeof kLightDistances[0];

// Contact damage by kind (items do no damage).
static const int kKindDamage[kKindCount] = {0, 0, 10, 12, 15, 20, 40, 25, 999};

enum { kSnakeHitPoints = 2 };  // a Snake takes two hits

// True when `distance` is one of the `count` entries of `list`.
static bool IsListed(const int* list, int count, int distance) {
    for (int i = 0; i < count; ++i) {
        if (list[i] == distance) return true;
    }
    return false;
}

// The band holding `distance`, or null outside every band (fixed distances, beyond 3992).
static const Band* FindBand(int distance) {
    for (const Band& band : kBands) {
        if (distance >= band.first && distance <= band.last) return &band;
    }
    return nullptr;
}

// Turns slot `obj` into a light item.
static void MakeLightItem(CaveObject& obj) {
    obj.kind = ObjectKind::Denti;
    obj.damage = 0;
    obj.category = Category::Light;
}

// Chooses the kind of a band attempt in slot `obj`; false when the band drops it.
static bool ChooseBandKind(CaveObject& obj, int distance) {
    const Band* band = FindBand(distance);
    if (band == nullptr || band->kinds[0] == kDroppedKind) return false;
    const int pick = band->drawMax > 0 ? SysRandom(band->drawMax) : 0;
    obj.kind = band->kinds[pick];
    if (obj.kind == ObjectKind::Bat) return true;  // bats always stay foes
    const int convert = SysRandom(kConversionDrawMax);
    if (convert == 1) {
        MakeLightItem(obj);
    } else if (convert == 2) {
        obj.kind = ObjectKind::Hati;
        obj.damage = 0;
        obj.category = Category::Heal;
    }
    return true;
}

void GenerateCave() {
    for (CaveObject& obj : game.run.caveObjects) obj.row = kNoRow;

    int next = 0;
    for (int d = kFirstDistance; d <= kLastDistance; ++d) {
        const int first = SysRandom(kAttemptOdds);
        const int rx = SysRandom(kOffsetXSpan);
        const int ry = SysRandom(kOffsetYSpan);
        SysRandom(kUnusedDrawMax);  // drawn at every distance, never used
        if (next >= kCaveObjectsPlaced) break;

        // Only a dropped attempt left in the slot to fill can lie this close behind d.
        const int gap = d - game.run.caveObjects[next].row;
        if (next >= 2 && gap >= 0 && gap <= kSpacingRows) continue;
        if (d > kLastPlacedDistance) continue;

        const bool skull = IsListed(kSkullDistances, kSkullDistanceCount, d);
        const bool light = IsListed(kLightDistances, kLightDistanceCount, d);
        if (!skull && !light && first != 0) continue;

        CaveObject& obj = game.run.caveObjects[next];
        obj.row = d;
        obj.x = rx - kOffsetXSpan / 2;
        obj.y = ry - kOffsetYSpan / 2;
        obj.hitPoints = 1;
        obj.hurt = 0;
        if (skull) {
            obj.kind = ObjectKind::Skull;
            obj.category = Category::Foe;
        } else if (light) {
            MakeLightItem(obj);
        } else {
            obj.category = Category::Foe;
            if (!ChooseBandKind(obj, d)) continue;  // the slot keeps d as its row
        }
        ++next;
    }

    // Every slot, filled or not, gets the damage of its foe kind; items keep theirs.
    for (CaveObject& obj : game.run.caveObjects) {
        if (obj.kind < ObjectKind::Kinoko || KindIndex(obj.kind) >= kKindCount) continue;
        obj.damage = kKindDamage[KindIndex(obj.kind)];
        if (obj.kind == ObjectKind::Snake) obj.hitPoints = kSnakeHitPoints;
    }
}
