// fuzz_platform.cpp -- the real SDL layer started once, headless, for the fuzz targets
#include "fuzz_platform.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/sdl/platform_sdl_internal.h"
#include "platform/sdl/platform_sdl_test.h"

// Gives the loader targets a running platform with no screen or speakers, and each input as a file
// path. FuzzStartPlatform has to come first, as it creates the in-memory file that FuzzFile
// refills for every input. The release functions close and reopen one subsystem each.
static int memoryFile = -1;  // the in-memory file the inputs are written to
static char memoryPath[64];  // its path under /proc/self/fd

void FuzzStartPlatform() {
    if (SysGetWindow() != 0) return;
    // Set before SysInit, since SDL reads its driver choice from the environment while it
    // initialises.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char lock[64];
    std::snprintf(lock, sizeof lock, "haroka-fuzz-%d", static_cast<int>(getpid()));
    SysTestSetInstanceName(lock);
    SysSetLogOutput(0);
    ChangeWindowMode(1);
    if (SysInit() != 0) {
        std::fprintf(stderr, "fuzz: the platform does not start on the dummy drivers\n");
        std::abort();
    }
    GfxSetTarget(kBackBuffer);
    GfxSetTransparentColor(0, 0, 0);
    memoryFile = memfd_create("haroka-fuzz-input", MFD_CLOEXEC);
    if (memoryFile < 0) std::abort();
    std::snprintf(memoryPath, sizeof memoryPath, "/proc/self/fd/%d", memoryFile);
}

const char* FuzzFile(const std::uint8_t* data, std::size_t size) {
    // Emptied first: a 10-byte input after a 50-byte one would otherwise keep 40 old bytes at its
    // end.
    if (ftruncate(memoryFile, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = pwrite(memoryFile, data + done, size - done, static_cast<off_t>(done));
        if (written <= 0) std::abort();
        done += static_cast<std::size_t>(written);
    }
    return memoryPath;
}

void FuzzReleasePictures() {
    GfxClose();
    GfxOpen(SysTestWindow());
    GfxSetTransparentColor(0, 0, 0);
}

void FuzzReleaseSounds() {
    SoundClose();
    SoundOpen();
}
