// picture_decode.h -- a PNG or BMP file decoded whole, for the platform layers that decode
// pictures themselves (the browser and the libretro core; the desktop has SDL_image)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture, 0x00RRGGBB row by row.
struct DecodedPicture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes the PNG or BMP file `file[0..size)`, recognised by its first bytes, into `out`. A
// picture over the size limit is refused from its header (PictureFileSize) before the decoder
// sees it; only the colour channels count (a 32-bit BMP's fourth byte and PNG alpha are
// dropped). False when the file is no such picture or is damaged.
bool DecodePictureFile(const unsigned char* file, std::size_t size, DecodedPicture* out);
