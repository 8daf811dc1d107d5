// assets.cpp -- the asset catalogue, loaded at start-up, and the cave's wall pictures
#include "game/assets.h"

#include "game/game_state.h"
#include "platform/platform.h"

// Drives all start-up loading from one constant table, whose entries pair a file path with the
// address of the handle fields in the game record that receive the result. LoadAssets walks the
// table in order, LoadAsset picks the platform call by entry type, and the handles land directly
// in game.assets. Only then are the cave's walls dealt out, because rowWall holds copies of those
// handles.
enum {
    kSoundVoices = 3,  // voices of every sound: a sound may overlap itself twice
    kSheetCells = 4,   // cells of a sprite sheet, in one row of 32 x 32
    kSpriteSize = 32,
    // Must equal columns times rows (2 x 3) and the length of imgWall, since the grid loader is
    // given this count along with the array.
    kWallCells = 6,  // wall rings: 2 across, 3 down, 320 x 240 each
    kWallSheetColumns = 2,
    kWallSheetRows = 3,
    kWallWidth = 320,
    kWallHeight = 240,
    kPadButtonSize = 16,  // a pad button's picture, one cell of a help line
};

#define SOUND(path, field)                                                                                             \
    { path, AssetType::Sound, 1, 0, 0, 0, 0, &game.assets.field }
#define PICTURE(path, field)                                                                                           \
    { path, AssetType::Picture, 1, 0, 0, 0, 0, &game.assets.field }
// Unlike SOUND and PICTURE, this takes the handle array itself, which needs room for kSheetCells
// handles.
#define SPRITES(path, handles)                                                                                         \
    { path, AssetType::Sheet, kSheetCells, kSheetCells, 1, kSpriteSize, kSpriteSize, handles }

// Constant-initialised (addresses in the record only), so other files may read it before main.
const AssetEntry kAssetCatalogue[] = {
    SOUND("./snd/shot.wav", sndShot),
    SOUND("./snd/dmg.wav", sndDamage),
    SOUND("./snd/item.wav", sndItem),
    SOUND("./snd/hologhost.mp3", bgmCave),
    SOUND("./snd/heisa2.mp3", bgmPrologue),
    SOUND("./snd/kaihou.mp3", bgmEscape),
    SOUND("./snd/starlight.mp3", bgmShield),
    PICTURE("./img/haroka.png", imgTitle),
    PICTURE("./img/gameover.bmp", imgGameOver),
    PICTURE("./img/ready.bmp", imgReady),
    PICTURE("./img/gameend.png", imgGameEnd),
    PICTURE("./img/bestend.png", imgBestEnd),
    {"./img/map.bmp", AssetType::Sheet, kWallCells, kWallSheetColumns, kWallSheetRows, kWallWidth, kWallHeight,
     game.assets.imgWall},
    PICTURE("./img/hikari.bmp", imgLight),
    SPRITES("./img/dentis2.bmp", game.assets.imgKind[KindIndex(ObjectKind::Denti)]),
    SPRITES("./img/hatis.bmp", game.assets.imgKind[KindIndex(ObjectKind::Hati)]),
    SPRITES("./img/kinokos.bmp", game.assets.imgKind[KindIndex(ObjectKind::Kinoko)]),
    SPRITES("./img/slimes.bmp", game.assets.imgKind[KindIndex(ObjectKind::Slime)]),
    SPRITES("./img/spiders.bmp", game.assets.imgKind[KindIndex(ObjectKind::Spider)]),
    SPRITES("./img/bats.bmp", game.assets.imgKind[KindIndex(ObjectKind::Bat)]),
    SPRITES("./img/snakes.bmp", game.assets.imgKind[KindIndex(ObjectKind::Snake)]),
    SPRITES("./img/fires.bmp", game.assets.imgKind[KindIndex(ObjectKind::Fire)]),
    SPRITES("./img/skulls.bmp", game.assets.imgKind[KindIndex(ObjectKind::Skull)]),
    SPRITES("./img/dentis.bmp", game.assets.imgBattery),
    SPRITES("./img/stars.bmp", game.assets.imgShield),
    SPRITES("./img/bombs.bmp", game.assets.imgBlast),
    {"./img/padbuttons.bmp", AssetType::Sheet, kPadPictures, kPadFaceButtons, kPadPictures / kPadFaceButtons,
     kPadButtonSize, kPadButtonSize, game.assets.imgPad},
};
// Counted here because the header declares the array without a length; a new entry is loaded with
// no other change.
const int kAssetCatalogueSize = sizeof kAssetCatalogue / sizeof kAssetCatalogue[0];

#undef SOUND
#undef PICTURE
#undef SPRITES

static void LoadAsset(const AssetEntry& a) {
    switch (a.type) {
    case AssetType::Sound:
        *a.handles = SndLoad(a.path, kSoundVoices, -1);
        break;
    case AssetType::Picture:
        *a.handles = GfxLoadImage(a.path, 0);
        break;
    case AssetType::Sheet:
        GfxLoadImageGrid(a.path, a.cells, a.columns, a.rows, a.cellWidth, a.cellHeight, a.handles, 0);
        break;
    }
}

// Covers 4020 rows, not 4000, because the window looks up to 19 rows past the player: at row 4000
// it can still index row 4019.
static void AssignWalls() {
    for (int r = 0; r < kWallRows; ++r) game.cave.rowWall[r] = game.assets.imgWall[SysRandom(5)];
    // Has to follow the loop, which also gives this row a random wall. With 20 rows in view the
    // light first appears at playerRow 3981 (3981 + 19 = 4000).
    game.cave.rowWall[kExitRow] = game.assets.imgLight;
}

// ResetGameState zeroes both the handles and rowWall, so this has to run after it, not before.
void LoadAssets() {
    GfxSetTransparentColor(0, 0, 0);
    for (int i = 0; i < kAssetCatalogueSize; ++i) LoadAsset(kAssetCatalogue[i]);
    // Run before the loop, this would copy handles that are not yet filled in.
    AssignWalls();
}
