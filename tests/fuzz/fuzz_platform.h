// fuzz_platform.h -- the real SDL layer started once, headless, for the fuzz targets; inputs
// handed to the loaders as files
#pragma once

#include <cstddef>
#include <cstdint>

// Starts the platform as the game does, on SDL's dummy drivers; aborts when it cannot.
void FuzzStartPlatform();

// Puts `data` into an in-memory file and returns its path (valid until the next call).
const char* FuzzFile(const std::uint8_t* data, std::size_t size);

// Releases every picture and sound, so that the handle tables never fill up.
void FuzzReleasePictures();
void FuzzReleaseSounds();
