// posix_files.h -- the file system shared by the layers that have POSIX files: the desktop's, and
// the browser's files in memory
#pragma once

// Writes `length` bytes as the whole file `name` (relative to the working directory), safely: a
// failed write keeps the earlier file whole. 0 once the bytes are in place, -1 otherwise.
int ReplaceFileSafely(const char* name, const char* bytes, int length);

// The same for a file of the game's own (the runs folder's index): never written through a
// link, a link of its name replaced by the file; what is no plain file there is refused.
int ReplaceOwnFileSafely(const char* name, const char* bytes, int length);

// True when `name` is the name of a staging file that replacing the file `of` (a name without
// folders) makes beside it, and leaves behind when the write is cut short.
bool IsStagingName(const char* name, const char* of);

// The player's own folder of the game below an XDG base folder, into `path` (`size` bytes):
// $<variable>/haroka/<below>, or $HOME/<fallback>/haroka/<below> when the variable is unset or
// relative (an empty `below`: the game's folder itself). With `make` it is created first,
// private to the player. 0; -1 with errno ENOENT (and an empty path) when neither names an
// absolute folder, ENAMETOOLONG, or the errno of making it.
int PlayerFolder(const char* variable, const char* fallback, const char* below, bool make, char* path, int size);

// Creates the folder at path and every missing folder above it, private to the player; 0 when it
// exists afterwards.
int MakeFolders(char* path);

// The runs folder at `path` instead of the player's (SysRunFolder in platform_runs_folder.h): the
// libretro core's, inside the frontend's save directory; an empty path is no folder at all, and
// nullptr the player's again. Made with its parents, private to the player, when asked to.
void PlaceRunFolder(const char* path);

// True while a replayed run runs in its scratch folder (EnterScratchFolder in platform_launch.h):
// what it writes is no file of the player's.
bool InScratchFolder();

// The player's settings file ($XDG_CONFIG_HOME/haroka/settings.ini): up to `size` bytes of it
// read into `text`; their count, 0 when there is no file, -1 when it cannot be read.
int LoadSettingsFile(char* text, int size);

// Replaces the settings file safely, making its folder first; 0 or -1.
int SaveSettingsFile(const char* text, int length);
