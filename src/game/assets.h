// assets.h -- the asset catalogue: every picture and sound the game loads at start-up
#pragma once

#include <cstdint>

// What an asset file holds.
enum class AssetType {
    Sound,    // a sound or a piece of music (WAV or MP3)
    Picture,  // one picture (PNG or BMP)
    Sheet,    // a sheet of equal cells, row by row, each its own picture
};

// One file of the catalogue and where the record keeps its handles.
struct AssetEntry {
    const char* path;  // relative to the data folder ("./img/...", "./snd/...")
    AssetType type;
    int cells;                  // handles it gives: 1, or the sheet's cell count
    int columns, rows;          // a sheet's cells across and down; 0 otherwise
    int cellWidth, cellHeight;  // a sheet's cell size in pixels; 0 otherwise
    std::int32_t* handles;      // `cells` handle fields of the game record
};

// Every asset, in the order the game loads it.
extern const AssetEntry kAssetCatalogue[];
extern const int kAssetCatalogueSize;

// Loads every asset of the catalogue from the data folder, and gives
// every cave row its wall picture (row 4000 the exit light). No load result is tested.
void LoadAssets();
