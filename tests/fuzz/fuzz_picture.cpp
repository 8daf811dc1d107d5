// fuzz_picture.cpp -- any bytes as a picture file, loaded as the game loads its pictures: whole,
// and cut into the 32 x 32 cells of a sprite sheet
#include "fuzz_platform.h"
#include "platform/platform.h"

enum { kReleaseEvery = 80 };  // inputs between releases: each takes up to five handles

static int inputs = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartPlatform();
    const char* path = FuzzFile(data, size);
    GfxLoadImage(path, 0);
    int cells[4] = {};
    GfxLoadImageGrid(path, 4, 4, 1, 32, 32, cells, 0);
    if (++inputs % kReleaseEvery == 0) FuzzReleasePictures();
    return 0;
}
