// assets.cpp -- loads every picture and sound at start-up and assigns the cave's wall pictures
#include "game/assets.h"

#include "game/game_state.h"
#include "platform/platform.h"

static const char* const kKindSheets[kKindCount] = {
    "./img/dentis2.bmp", "./img/hatis.bmp",   "./img/kinokos.bmp",
    "./img/slimes.bmp",  "./img/spiders.bmp", "./img/bats.bmp",
    "./img/snakes.bmp",  "./img/fires.bmp",   "./img/skulls.bmp",
};

static void LoadSounds() {
    game.sndShot = SndLoad("./snd/shot.wav", 3, -1);
    game.sndDamage = SndLoad("./snd/dmg.wav", 3, -1);
    game.sndItem = SndLoad("./snd/item.wav", 3, -1);
    game.bgmCave = SndLoad("./snd/hologhost.mp3", 3, -1);
    game.bgmPrologue = SndLoad("./snd/heisa2.mp3", 3, -1);
    game.bgmEscape = SndLoad("./snd/kaihou.mp3", 3, -1);
    game.bgmShield = SndLoad("./snd/starlight.mp3", 3, -1);
}

static void LoadSheet(const char* path, int* handles) {
    GfxLoadImageGrid(path, 4, 4, 1, 32, 32, handles, 0);
}

static void LoadPictures() {
    game.imgTitle = GfxLoadImage("./img/haroka.png", 0);
    game.imgGameOver = GfxLoadImage("./img/gameover.bmp", 0);
    game.imgReady = GfxLoadImage("./img/ready.bmp", 0);
    game.imgGameEnd = GfxLoadImage("./img/gameend.png", 0);
    game.imgBestEnd = GfxLoadImage("./img/bestend.png", 0);
    GfxLoadImageGrid("./img/map.bmp", 6, 2, 3, 320, 240, game.imgWall, 0);
    game.imgLight = GfxLoadImage("./img/hikari.bmp", 0);
    for (int k = 0; k < kKindCount; ++k) LoadSheet(kKindSheets[k], game.imgKind[k]);
    LoadSheet("./img/dentis.bmp", game.imgBattery);
    LoadSheet("./img/stars.bmp", game.imgStar);
    LoadSheet("./img/bombs.bmp", game.imgBlast);
}

static void AssignWalls() {
    for (int r = 0; r < kWallRows; ++r) game.rowWall[r] = game.imgWall[SysRandom(5)];
    game.rowWall[kExitRow] = game.imgLight;
}

void LoadAssets() {
    game.sceneEntered = 0;
    game.inputEnabled = 1;
    game.sceneId = SceneId::Prologue;
    game.sceneFrame = 0;
    GfxSetTransparentColor(0, 0, 0);
    LoadSounds();
    LoadPictures();
    AssignWalls();
}
