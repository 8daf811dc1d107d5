// picture_file.cpp -- a picture file's size read from its header, and a decoded grid cut into cells
#include "platform/common/picture_file.h"

#include <cstring>

#include "platform/common/frame.h"

// Bounds a picture's sides from its first bytes, and later deals the decoded pixels out to
// reserved handles cell by cell. No state is kept between calls. PictureFillGrid divides by the
// column count, so its arguments must already satisfy PictureGridValid.
typedef std::int64_t i64;
typedef std::uint32_t u32;

static u32 ReadBe32(const unsigned char* b) {
    return static_cast<u32>(b[0]) << 24 | static_cast<u32>(b[1]) << 16 | static_cast<u32>(b[2]) << 8 | b[3];
}

static u32 ReadLe32(const unsigned char* b) {
    return static_cast<u32>(b[3]) << 24 | static_cast<u32>(b[2]) << 16 | static_cast<u32>(b[1]) << 8 | b[0];
}

bool PictureFileSize(const unsigned char* head, std::size_t got, bool* png, i64* w, i64* h) {
    static const unsigned char kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    *png = false;
    *w = 0;
    *h = 0;
    // 24 bytes reach just past the height at offset 20, so a PNG needs less than
    // kPictureHeaderBytes.
    if (got >= 24 && std::memcmp(head, kPngMagic, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
        *png = true;
        *w = ReadBe32(head + 16);
        *h = ReadBe32(head + 20);
    } else if (got >= kPictureHeaderBytes && head[0] == 'B' && head[1] == 'M') {
        if (ReadLe32(head + 14) == 12) {  // the old OS/2 header: 16-bit sizes
            *w = head[18] | head[19] << 8;
            *h = head[20] | head[21] << 8;
        } else {
            *w = static_cast<std::int32_t>(ReadLe32(head + 18));
            *h = static_cast<std::int32_t>(ReadLe32(head + 22));
            // Negated in 64 bits, where even -2147483648 has a positive counterpart.
            if (*h < 0) *h = -*h;  // stored top-down
        }
    }
    // An unrecognised file still has both sides at 0 and fails here.
    return *w > 0 && *h > 0 && *w <= kMaxPictureSide && *h <= kMaxPictureSide;
}

// The count may fall short of columns times rows, leaving the last cells unused.
bool PictureGridValid(int count, int columns, int rows, int width, int height) {
    return count > 0 && columns > 0 && rows > 0 && width > 0 && height > 0 && count <= kMaxPictures &&
           count <= static_cast<i64>(columns) * rows;
}

bool PictureFillGrid(const u32* pixels, long pitch, int w, int h, int count, int columns, int rows, int width,
                     int height, const int* reserved, int* handles) {
    if (static_cast<i64>(columns) * width > w || static_cast<i64>(rows) * height > h) return false;
    for (int i = 0; i < count; ++i) {
        // With 4 columns of 32 x 48 cells, cell 6 is row 1, column 2: it starts 48 pitches and 64
        // pixels in.
        const u32* cell = pixels + static_cast<i64>((i / columns) * height) * pitch + (i % columns) * width;
        PictureFill(reserved[i], cell, pitch, width, height);
        handles[i] = reserved[i];
    }
    return true;
}
