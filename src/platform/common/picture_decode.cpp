// picture_decode.cpp -- PNG and BMP files decoded by stb_image after the shared header checks
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

#include "platform/common/picture_decode.h"
#include "platform/common/picture_file.h"

// Takes the size twice, from the header through PictureFileSize and from stb_image's result, and
// writes to the output only when the two agree, so a refused file leaves the caller's picture as
// it was.
bool DecodePictureFile(const unsigned char* file, std::size_t size, DecodedPicture* out) {
    bool png = false;
    std::int64_t w = 0, h = 0;
    if (!PictureFileSize(file, size, &png, &w, &h)) return false;
    int gotW = 0, gotH = 0, channels = 0;
    unsigned char* rgb = stbi_load_from_memory(file, static_cast<int>(size), &gotW, &gotH, &channels, 3);
    if (rgb == nullptr) return false;
    const bool whole = gotW == w && gotH == h;
    if (whole) {
        out->w = gotW;
        out->h = gotH;
        out->pixels.resize(static_cast<std::size_t>(gotW) * gotH);
        for (std::size_t i = 0; i < out->pixels.size(); ++i) {
            // Packs three bytes into one word with the top byte zero: 0x12, 0x34, 0x56 become
            // 0x00123456.
            out->pixels[i] = static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                             static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
        }
    }
    // Freed on a size mismatch too, since the pixels have been copied out by now.
    stbi_image_free(rgb);
    return whole;
}
