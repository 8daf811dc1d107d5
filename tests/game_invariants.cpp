// game_invariants.cpp -- the record's invariants and the roads between the scenes
#include "game_invariants.h"

// Checks the global game record against fixed ranges, and a scene change against the permitted
// ones. BrokenInvariant tests what must hold in every scene and leaves the run's own fields to
// BrokenRunInvariant when the stage ran. Both stop at the first failure and return its short name.
// Nothing in the record is changed.
static bool Within(int value, int low, int high) {
    return value >= low && value <= high;
}

static bool KindValid(ObjectKind kind) {
    return Within(KindIndex(kind), 0, kKindCount - 1);
}

static bool CategoryValid(Category category) {
    return Within(static_cast<int>(category), 0, 3);
}

// The run's own fields, checked after the stage has run.
static const char* BrokenRunInvariant() {
    const RunState& r = game.run;
    // Only these four steps pass: 18 is refused although it lies between 8 and 20.
    if (r.viewDepth != 20 && r.viewDepth != 16 && r.viewDepth != 12 && r.viewDepth != 8) return "viewDepth";
    if (!Within(r.speed, 0, 16)) return "speed";
    if (!Within(r.rowProgress, 0, 15)) return "rowProgress";
    if (!Within(r.darkSeconds, 0, 31)) return "darkSeconds";
    if (!Within(r.shieldFrame, 0, 4)) return "shieldFrame";
    if (!Within(r.damageFlashFrame, 0, 4)) return "damageFlashFrame";
    // Minutes may reach 60 while seconds stop at 59, so 60:59 passes and 61:00 does not.
    if (!Within(r.clockFrames, 0, 59) || !Within(r.clockSeconds, 0, 59) || !Within(r.clockMinutes, 0, 60)) {
        return "clock";
    }
    if (r.playerRow < 0) return "playerRow";
    // The scene is the one after the frame, so a frame that has just left Playing is not held to
    // this limit.
    if (game.scene.id == SceneId::Playing && r.playerRow > kExitRow) return "playerRow beyond the exit";
    for (const RowSlot& slot : game.cave.rowWindow) {
        if (!Within(slot.objectIndex, 0, kCaveObjectCount - 1)) return "objectIndex";
        if (!CategoryValid(slot.category)) return "slot category";
    }
    for (const BlastSlot& b : game.run.blasts) {
        // Position and kind count only in an active slot; the frame must be in range in idle ones
        // too.
        if (b.active && !Within(b.windowPos, 0, kWindowRows - 1)) return "blast windowPos";
        if (b.active && !KindValid(b.kind)) return "blast kind";
        if (!Within(b.frame, 0, 4)) return "blast frame";
    }
    for (const CaveObject& o : game.run.caveObjects) {
        if (o.row == kNoRow) continue;
        if (!KindValid(o.kind)) return "object kind";
        if (!Within(o.hurt, 0, 3)) return "object hurt";
        if (!CategoryValid(o.category)) return "object category";
    }
    return nullptr;
}

const char* BrokenInvariant(bool ranStage) {
    // Relies on Prologue being the lowest scene value and Credits the highest; a scene added
    // outside them would be refused.
    if (game.scene.id < SceneId::Prologue || game.scene.id > SceneId::Credits) return "scene id";
    if (!Within(game.run.shields, 0, kMaxShields)) return "shields";
    if (!Within(game.run.hitPoints, 0, kMaxHitPoints)) return "hitPoints";
    if (ranStage) {
        if (const char* broken = BrokenRunInvariant()) return broken;
    }
    if (!Within(game.scene.frame, 0, 21)) return "scene frame";
    if (game.narration.prologueX < kTickerEndX || game.narration.escapeX < kTickerEndX ||
        game.narration.endingX < kTickerEndX)
        return "ticker";
    return nullptr;
}

bool RoadAllowed(SceneId from, SceneId to) {
    // Staying put is no change, so the cases below list only real moves. A caller compares the
    // scenes before and after a whole frame: Ready to GameOver at once is refused, though each
    // step alone is allowed.
    if (from == to) return true;
    switch (from) {
    case SceneId::Prologue:
        return to == SceneId::Ready || to == SceneId::Settings || to == SceneId::Records;
    case SceneId::Settings:
    case SceneId::Records:
        return to == SceneId::Prologue;
    case SceneId::Ready:
        return to == SceneId::Playing;
    case SceneId::Playing:
        return to == SceneId::GameOver || to == SceneId::Escape;
    case SceneId::GameOver:
        return to == SceneId::Prologue;
    case SceneId::Escape:
        return to == SceneId::Ending || to == SceneId::Credits;
    default:
        return false;  // the ending and the credits end the program
    }
}
