#!/usr/bin/env python3
"""pack_pictures.py -- the pictures as the browser build packs them: every PNG becomes the same
pixels as an uncompressed 24-bit BMP (the site's brotli copy of the packed files then makes it
far smaller than the PNG's own deflate), and the pictures the title does not show are not
packed at all: each is a site file that the page fetches once the title is up, and its packed
file is a note naming it, followed by the picture's header (its size, which the game is told at
load time as on the desktop).

Usage: pack_pictures.py ASSET_IMG_DIR PACKED_DIR SITE_DIR [LATER_NAME...]
LATER_NAME: a file name in ASSET_IMG_DIR; its site file is the stem with .bmp.
The glyph atlas is the browser's own (the characters of the game's texts, from ../web/img
beside ASSET_IMG_DIR, when the generator wrote it), and it and any other file are packed unchanged.
"""
import os
import struct
import sys
import zlib

LATER_NOTE = b"HAROKA LATER "
HEADER_BYTES = 26  # enough of a PNG or BMP to read its size (the game's header check)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_pixels(data):
    """(width, height, rows of RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG; alpha is
    dropped, as the game drops it."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("only 8-bit RGB or RGBA PNGs without interlacing are packed")
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompress(b"".join(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(step, stride):
                row[i] = (row[i] + row[i - step]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                row[i] = (row[i] + ((row[i - step] if i >= step else 0) + previous[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                left = row[i - step] if i >= step else 0
                corner = previous[i - step] if i >= step else 0
                row[i] = (row[i] + paeth(left, previous[i], corner)) & 255
        elif kind != 0:
            raise ValueError("bad PNG filter %d" % kind)
        rows.append(bytes(row) if step == 3 else bytes(b for i, b in enumerate(row) if i % 4 != 3))
        previous = row
    return width, height, rows


def bmp_file(width, height, rows):
    """A 24-bit bottom-up BMP of RGB rows."""
    pad = (4 - width * 3 % 4) % 4
    body = b"".join(bytes(row[i + 2 - 2 * (i % 3)] for i in range(len(row))) + b"\0" * pad
                    for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(body), 0, 0, 14 + len(info)) + info + body


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    source, packed, site, later = sys.argv[1], sys.argv[2], sys.argv[3], set(sys.argv[4:])
    os.makedirs(packed, exist_ok=True)
    os.makedirs(site, exist_ok=True)
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        browsers = os.path.join(os.path.dirname(os.path.abspath(source)), "web", "img", name)
        with open(browsers if name.endswith(".atlas") and os.path.exists(browsers) else path, "rb") as f:
            data = f.read()
        if data[:8] == b"\x89PNG\r\n\x1a\n":
            data = bmp_file(*png_pixels(data))
        if name in later:
            site_name = os.path.splitext(name)[0] + ".bmp"
            write(os.path.join(site, site_name), data)
            data = LATER_NOTE + site_name.encode() + b"\n" + data[:HEADER_BYTES]
        write(os.path.join(packed, name), data)
    missing = later - set(os.listdir(source))
    if missing:
        sys.exit("pack_pictures.py: no such pictures: " + " ".join(sorted(missing)))


if __name__ == "__main__":
    main()
