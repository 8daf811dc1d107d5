// game_folders.h -- where the game reads its pictures and sounds and writes its clear record
#pragma once

#include <cstdint>

// The installed game reads its pictures and sounds from its data folder and runs in the
// player's own data folder, where the clear record lands; a game elsewhere (the build tree)
// reads and writes its working directory.
void SettleFolders();

// A replayed run re-enacts the recorded one, clear record included. It runs in a private
// scratch folder instead, so that it never replaces a record of the player's; the pictures and
// sounds are still read from where SettleFolders would read them. 0, or -1 when the folder
// cannot be made.
int EnterScratchFolder();

// Leaves the scratch folder and removes it with what the run wrote. Returns 1 and the 64-bit
// FNV-1a hash of the clear record when the replayed run wrote one, 0 otherwise.
int LeaveScratchFolder(std::uint64_t* recordHash);
