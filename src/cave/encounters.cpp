// encounters.cpp -- the row window: attacks, contacts, refresh and the exit
#include "game/game_state.h"
#include "cave/cave.h"
#include "platform/platform.h"

enum {
    kShieldRows = 12,          // the shield attacks this many nearest rows
    kContactSpeedLoss = 5,     // speed lost when running into a foe
    kContactProgressLoss = 2,  // rowProgress lost when running into a foe
    kHealAmount = 10,          // hit points given by a heal item
    kBatCreepDrawMax = 4,      // a Bat creeps when SysRandom(4) is 0
    kBatCreepMinPos = 2,       // a Bat creeps only from this window position on
};

// Starts `sound` once from its beginning unless it is already sounding.
static void PlayIfSilent(int sound) {
    if (SndIsPlaying(sound) == 0) SndPlay(sound, PlayOnce, kFromStart);
}

// Index of the first object on `row` that has not been removed, or -1.
static int FindLiveObject(int row) {
    for (int k = 0; k < kCaveObjectCount; ++k) {
        const CaveObject& obj = game.run.caveObjects[k];
        if (obj.row == row && obj.category != Category::None) return k;
    }
    return -1;
}

// Index of the first object on `row`, removed or not, or -1.
static int FindAnyObject(int row) {
    for (int k = 0; k < kCaveObjectCount; ++k) {
        if (game.run.caveObjects[k].row == row) return k;
    }
    return -1;
}

// One hit on object `k` standing at window position `pos`: damage, blast, sound.
static void HitObject(int k, int pos) {
    CaveObject& obj = game.run.caveObjects[k];
    PlayIfSilent(game.assets.sndShot);
    obj.hitPoints -= 1;
    if (obj.hitPoints <= 0) {
        obj.category = Category::None;
    } else {
        obj.hurt = 1;
    }
    for (BlastSlot& blast : game.run.blasts) {
        if (blast.active == 0) {
            blast.kind = obj.kind;
            blast.frame = 0;
            blast.windowPos = pos;
            blast.active = 1;
            break;
        }
    }
    // Running blasts of the same kind jump to this hit.
    for (BlastSlot& blast : game.run.blasts) {
        if (blast.active != 0 && blast.kind == obj.kind) blast.windowPos = pos;
    }
}

// The attack key hits the nearest occupied row; the shield hits every near occupied row.
static void ResolveAttacks() {
    bool armed = true;
    for (int i = 0; i < game.run.viewDepth; ++i) {
        const bool byKey = game.run.attackPressed != 0 && armed;
        const bool byShield = game.run.shieldActive != 0 && i < kShieldRows;
        if (!byKey && !byShield) continue;
        const int k = FindLiveObject(game.run.playerRow + i);
        if (k < 0) continue;
        HitObject(k, i);
        armed = false;
    }
    if (game.run.attackPressed != 0 && armed) game.run.darkSeconds += 1;  // a miss costs light
}

// What the player runs into on the nearest row, as the previous refresh saw it.
static void ResolveContact() {
    const RowSlot& slot = game.cave.rowWindow[0];
    if (slot.category == Category::None) return;
    CaveObject& obj = game.run.caveObjects[slot.objectIndex];
    switch (slot.category) {
    case Category::Foe:
        game.run.hitPoints -= slot.damage;
        game.run.speed -= kContactSpeedLoss;
        if (game.run.speed < 0) game.run.speed = 0;
        game.run.rowProgress -= kContactProgressLoss;
        if (game.run.rowProgress < 0) game.run.rowProgress = 0;
        game.run.damageFlash = 1;
        game.run.damageFlashFrame = 0;
        obj.category = Category::None;
        if (obj.kind == ObjectKind::Spider) {
            game.run.speed = 0;
            game.run.speedTick = 0;
            game.run.rowProgress = 0;
        } else if (obj.kind == ObjectKind::Fire) {
            game.run.darkSeconds = kDarkLimitSeconds;  // a Fire puts the light out
        }
        PlayIfSilent(game.assets.sndDamage);
        if (game.run.hitPoints <= 0) {
            game.run.hitPoints = 0;
            game.scene.id = SceneId::GameOver;
            game.scene.inputEnabled = 0;
            game.scene.frame = 0;
        }
        break;
    case Category::Light:
        game.run.darkSeconds = 0;
        obj.category = Category::None;
        PlayIfSilent(game.assets.sndItem);
        break;
    case Category::Heal:
        game.run.hitPoints += kHealAmount;
        if (game.run.hitPoints > kMaxHitPoints) game.run.hitPoints = kMaxHitPoints;
        obj.category = Category::None;
        PlayIfSilent(game.assets.sndItem);
        break;
    default:
        break;
    }
}

// Fills the visible window positions from the cave, or hands over to the escape at the exit.
static void RefreshWindow() {
    for (int j = 0; j < game.run.viewDepth; ++j) {
        RowSlot& slot = game.cave.rowWindow[j];
        slot.row = game.run.playerRow + j;
        slot.wallImage = game.cave.rowWall[slot.row];
        slot.category = Category::None;
        if (game.cave.rowWindow[0].row == kExitRow) {
            game.scene.id = SceneId::Escape;
            game.scene.entered = 0;
            return;
        }
        const int k = FindAnyObject(slot.row);
        if (k < 0) continue;
        CaveObject& obj = game.run.caveObjects[k];
        const int creep = SysRandom(kBatCreepDrawMax);
        if (obj.kind == ObjectKind::Bat && j >= kBatCreepMinPos && creep == 0) obj.row -= 1;
        slot.objectIndex = k;
        slot.damage = obj.damage;
        slot.category = obj.category;
    }
}

void ResetRowWindow() {
    for (int j = 0; j < kWindowRows; ++j) {
        RowSlot& slot = game.cave.rowWindow[j];
        slot.row = j;
        slot.wallImage = game.cave.rowWall[j];
        slot.category = Category::None;
    }
    for (BlastSlot& blast : game.run.blasts) {
        blast.active = 0;
        blast.kind = ObjectKind::Denti;
    }
}

void UpdateEncounters() {
    ResolveAttacks();
    ResolveContact();
    RefreshWindow();
}
