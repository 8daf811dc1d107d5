// picture_file.h -- what every platform layer does around decoding a picture file: the header
// checks before, the cutting of a grid after
#pragma once

#include <cstddef>
#include <cstdint>

enum { kPictureHeaderBytes = 26 };  // enough of a PNG or BMP file to read its size

// The size of a PNG or BMP picture from the first `got` bytes of its file, and which of the
// two it is: true when it is one of them and both sides lie in 1..kMaxPictureSide. A larger
// picture is refused here, before any decoder sees it.
bool PictureFileSize(const unsigned char* head, std::size_t got, bool* png, std::int64_t* w, std::int64_t* h);

// True when a grid of `count` cells, `columns` x `rows` of width x height each, may be asked for.
bool PictureGridValid(int count, int columns, int rows, int width, int height);

// Fills the `reserved` pictures with the cells of a decoded w x h picture (rows `pitch` pixels
// apart), row by row, and writes their handles to `handles`; false, writing nothing, when the
// grid does not fit in the picture.
bool PictureFillGrid(const std::uint32_t* pixels, long pitch, int w, int h, int count, int columns, int rows, int width,
                     int height, const int* reserved, int* handles);
