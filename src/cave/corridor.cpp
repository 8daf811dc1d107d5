// corridor.cpp -- draws the cave rings, occupants, blasts, speed lines and hit flash
#include "game/game_state.h"
#include "cave/cave.h"
#include "platform/platform.h"

enum {
    kCentreX = 320,  // vanishing point
    kCentreY = 240,
    kRingUnitX = 32,           // ring half-width per step of scale
    kRingUnitY = 24,           // ring half-height per step of scale
    kFarRingGrowth = 32,       // the farthest ring is drawn larger on every side
    kBrightnessStep = 10,      // brightness gained per ring nearer
    kBlueLift = 5,             // blue sits this far above red and green
    kSpriteUnit = 4,           // sprite half-size per step of scale
    kHurtLastFrame = 3,        // hurt frames run 1, 2, 3, then back to 0
    kBlastLastFrame = 3,       // blast frames 0..3 are drawn; the next visit frees it
    kSpeedLines = 10,          // shield speed lines per frame
    kFlashLastFrame = 4,       // the hit flash shows 5 black frames
    kCalmerFlashAmount = 128,  // calmer flashes: black at half strength
    kOpaqueAmount = 255,
    kTintCutoffRow = 3980,  // from this nearest row on, no ring is tinted
    kFullBrightness = 255,
};

// A tint band: rings beyond `ringAbove` lose one channel while the nearest row is below
// `nearestBelow`.
struct TintBand {
    int ringAbove;
    int nearestBelow;
    int channel;  // 0 red, 1 green, 2 blue
};

// The deeper bands of the cave: no red, then no green, then no blue.
static const TintBand kTintBands[3] = {
    {1000, 2000, 0},
    {2000, 3000, 1},
    {3000, kExitRow, 2},
};

// Scale of ring or slot n: 20 for the nearest, 1 for the farthest.
static int Scale(int n) {
    return kWindowRows - n;
}

// Untinted brightness of ring n: red and green; blue is kBlueLift higher.
static int RingLevel(int n) {
    return kBrightnessStep * (game.run.viewDepth - n);
}

// Sets the brightness of ring n, with the tint band of its row.
static void SetRingBrightness(int n) {
    const int level = RingLevel(n);
    int red = level;
    int green = level;
    int blue = level + kBlueLift;
    int* channels[3] = {&red, &green, &blue};
    const int ringRow = game.cave.rowWindow[n].row;
    const int nearestRow = game.cave.rowWindow[0].row;
    if (nearestRow < kTintCutoffRow) {
        for (const TintBand& band : kTintBands) {
            if (ringRow > band.ringAbove && nearestRow < band.nearestBelow) {
                *channels[band.channel] = 0;
                break;
            }
        }
    }
    GfxSetBrightness(red, green, blue);
}

// Draws the wall of ring n stretched into its rectangle; the farthest ring is enlarged.
static void DrawRing(int n) {
    const int s = Scale(n);
    int x1 = kCentreX - kRingUnitX * s;
    int y1 = kCentreY - kRingUnitY * s;
    int x2 = kCentreX + kRingUnitX * s;
    int y2 = kCentreY + kRingUnitY * s;
    if (n == kWindowRows - 1) {
        x1 -= kFarRingGrowth;
        y1 -= kFarRingGrowth;
        x2 += kFarRingGrowth;
        y2 += kFarRingGrowth;
    }
    GfxDrawImageStretched(x1, y1, x2, y2, game.cave.rowWindow[n].wallImage, kTransparent);
}

// The occupant of slot i with its hurt frame, then the slot's first running blast.
static void DrawSlot(int i) {
    const int s = Scale(i);
    const int level = RingLevel(i);
    GfxSetBrightness(level, level, level + kBlueLift);

    CaveObject& o = game.run.caveObjects[game.cave.rowWindow[i].objectIndex];
    int frame = 0;
    if (o.hurt > 0) {
        frame = o.hurt;
        ++o.hurt;
        if (o.hurt > kHurtLastFrame) o.hurt = 0;
    }

    const int cx = kCentreX + s * o.x;
    const int cy = kCentreY + s * o.y;
    const int half = kSpriteUnit * s;
    const int x1 = cx - half;
    const int y1 = cy - half;
    const int x2 = cx + half;
    const int y2 = cy + half;

    const Category category = game.cave.rowWindow[i].category;
    if (category == Category::Foe || category == Category::Light || category == Category::Heal) {
        GfxDrawImageStretched(x1, y1, x2, y2, game.assets.imgKind[KindIndex(o.kind)][frame], kTransparent);
    }

    for (BlastSlot& b : game.run.blasts) {
        if (b.active == 0 || b.windowPos != i) continue;
        if (b.frame > kBlastLastFrame) {
            b.active = 0;
        } else {
            const int image = b.frame / 2;
            GfxDrawImageStretched(x1, y1, x2, y2, game.assets.imgKind[KindIndex(b.kind)][image], kTransparent);
            GfxDrawImageStretched(x1, y1, x2, y2, game.assets.imgBlast[image], kTransparent);
            ++b.frame;
        }
        break;
    }
}

// Ten white lines running outwards from random points while the shield lasts.
static void DrawSpeedLines() {
    ++game.run.shieldFrame;
    if (game.run.shieldFrame > kShieldHidden) game.run.shieldFrame = 0;
    for (int k = 0; k < kSpeedLines; ++k) {
        const int x = SysRandom(kScreenWidth);
        const int y = SysRandom(kScreenHeight);
        GfxDrawLine(x, y, 2 * x - kCentreX, 2 * y - kCentreY, game.colors.white, kThinLine);
    }
}

// The black screen after a contact, five frames long; with calmer flashes the corridor is
// only darkened by half.
static void DrawHitFlash() {
    ++game.run.damageFlashFrame;
    if (game.run.damageFlashFrame > kFlashLastFrame) {
        game.run.damageFlashFrame = 0;
        game.run.damageFlash = 0;
    }
    if (game.program.settings.calmerFlashes) GfxSetBlendMode(kBlendAlpha, kCalmerFlashAmount);
    GfxDrawBox(0, 0, kScreenWidth, kScreenHeight, game.colors.black, kFilled);
    if (game.program.settings.calmerFlashes) GfxSetBlendMode(kBlendOpaque, kOpaqueAmount);
}

void DrawCorridor() {
    const int depth = game.run.viewDepth;
    for (int n = depth - 1; n >= 0; --n) {
        SetRingBrightness(n);
        DrawRing(n);
    }
    for (int i = depth - 1; i >= 0; --i) DrawSlot(i);
    GfxSetBrightness(kFullBrightness, kFullBrightness, kFullBrightness);
    if (game.run.shieldActive && game.scene.id == SceneId::Playing) DrawSpeedLines();
    if (game.run.damageFlash && game.scene.id == SceneId::Playing) DrawHitFlash();
}
