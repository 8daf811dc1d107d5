// heavy_frame.cpp -- the heaviest frame of play, set up in the record for the benchmarks
#include "heavy_frame.h"

#include <cstring>

#include "platform/platform.h"

enum {
    kTopSpeed = 16,
    kFoeHitPoints = 1000000,  // hits never clear a row of the heavy frame
};

// Nearest rows of the heavy frame: one short of the tinted depths, then one in each tint band.
static const int kHeavyRows[4] = {500, 1500, 2500, 3500};
// Every kind of foe; the shield's hits spread their blasts over as many slots as kinds.
static const ObjectKind kFoeKinds[7] = {ObjectKind::Kinoko, ObjectKind::Slime, ObjectKind::Spider, ObjectKind::Bat,
                                        ObjectKind::Snake,  ObjectKind::Fire,  ObjectKind::Skull};

// Puts the record into the heaviest frame of play: light full (20 rows), a shield running
// (speed lines, hits on the 12 nearest rows), a foe on every one of the 20 rows in view, all 10
// blasts running, and, with `flash`, the black hit flash. Without the flash the nearest row was
// empty at the last refresh, so that no contact starts one; the refresh fills it again.
void SetUpHeavyFrame(const GameState& loaded, int variant, bool flash) {
    std::memcpy(&game, &loaded, sizeof game);
    game.scene.id = SceneId::Playing;
    game.scene.entered = 1;
    game.scene.inputEnabled = 1;
    game.scene.frame = 0;
    game.run = RunState{};
    game.run.playerRow = kHeavyRows[variant % 4];
    game.run.speed = kTopSpeed;
    game.run.clockMinutes = 12;
    game.run.clockSeconds = 34;
    game.run.shieldActive = 1;
    game.run.shieldFrame = variant % 4;
    game.run.shields = 2;
    game.run.damageFlash = flash ? 1 : 0;
    std::memset(game.input.keys, 0, sizeof game.input.keys);
    std::memset(game.input.prevKeys, 0, sizeof game.input.prevKeys);
    game.input.keys[kKeyUp] = 1;  // Up held: the run goes on at top speed
    game.input.prevKeys[kKeyUp] = 1;

    // Foes on the rows in view and the next two, which the run reaches in this frame.
    for (int k = 0; k < kCaveObjectCount; ++k) {
        CaveObject& o = game.run.caveObjects[k];
        o = CaveObject{};
        o.row = kNoRow;
    }
    for (int k = 0; k < kWindowRows + 2; ++k) {
        CaveObject& o = game.run.caveObjects[k];
        o.row = game.run.playerRow + k;
        o.x = (k * 7 + variant * 5) % 25 - 12;
        o.y = (k * 5 + variant * 3) % 17 - 8;
        o.damage = 0;  // contacts cost no hit points: the run never ends
        o.hitPoints = kFoeHitPoints;
        o.category = Category::Foe;
        o.kind = kFoeKinds[(k + variant) % 7];
        o.hurt = (k + variant) % 4;
    }
    for (int j = 0; j < kWindowRows; ++j) {
        RowSlot& slot = game.cave.rowWindow[j];
        slot.row = game.run.playerRow + j;
        slot.wallImage = game.cave.rowWall[slot.row];
        slot.objectIndex = j;
        slot.damage = 0;
        slot.category = Category::Foe;
    }
    if (!flash) game.cave.rowWindow[0].category = Category::None;
    for (int b = 0; b < kBlastCount; ++b) {
        BlastSlot& blast = game.run.blasts[b];
        blast.active = 1;
        blast.kind = kFoeKinds[b % 7];
        blast.frame = (b + variant) % 4;
        blast.windowPos = (b * 2 + variant) % kWindowRows;
    }
    // The shield lasts as long as its music: keep it sounding.
    if (SndIsPlaying(game.assets.bgmShield) == 0) SndPlay(game.assets.bgmShield, PlayOnce, 1);
}

// True when the frame just drawn was as heavy as set up: still in play at full depth with the
// shield, a foe on every row in view, blasts running, and the flash as asked.
bool FrameWasHeavy(bool flash) {
    if (game.scene.id != SceneId::Playing || game.run.viewDepth != kFullViewDepth || game.run.shieldActive != 1)
        return false;
    for (const RowSlot& slot : game.cave.rowWindow) {
        if (slot.category != Category::Foe) return false;
    }
    int blasts = 0;
    for (const BlastSlot& b : game.run.blasts) blasts += b.active;
    if (blasts == 0) return false;
    // The flash clears its flag only after its fifth frame, so a flash frame leaves it set.
    return (game.run.damageFlash == 1) == flash;
}
