// platform_sdl_png.cpp -- the chunk check a PNG file passes before the decoder sees it
//
// The PNG decoder ignores a read that comes back short: a chunk whose length runs past the end
// of the file is "read" from stale memory, and its checksum taken over up to 2 GB of it (seconds
// for a file of 200 bytes). So every chunk up to IEND must lie within the file.
#include "platform/sdl/platform_sdl_internal.h"

enum {
    kSignatureBytes = 8,
    kChunkFrame = 12,  // length, type and checksum around each chunk's data
};

bool PngChunksInFile(SDL_RWops* rw) {
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0) return false;
    for (Sint64 at = kSignatureBytes; at + kChunkFrame <= size;) {
        unsigned char head[8];
        if (SDL_RWseek(rw, at, RW_SEEK_SET) != at || SDL_RWread(rw, head, 1, sizeof head) != sizeof head) return false;
        const Sint64 length = static_cast<Sint64>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        at += kChunkFrame + length;
        if (at > size) return false;
        if (head[4] == 'I' && head[5] == 'E' && head[6] == 'N' && head[7] == 'D')
            return SDL_RWseek(rw, 0, RW_SEEK_SET) == 0;
    }
    return false;
}
