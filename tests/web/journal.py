"""journal.py -- the frame fingerprints of a run's journal, and the fingerprint of a picture.

Both follow the game's own definitions (the journal's layout and its 64-bit frame hash), so a
picture read from the browser's canvas can be compared with the frame the desktop drew.
"""

MASK = (1 << 64) - 1
PRIME1 = 0x9E3779B185EBCA87
PRIME2 = 0xC2B2AE3D27D4EB4F
PRIME3 = 0x165667B19E3779F9
TAG = b"HAROKAJ\x1a"


def _rotate(v, bits):
    return ((v << bits) | (v >> (64 - bits))) & MASK


def _round(lane, word):
    return (_rotate((lane + word * PRIME2) & MASK, 31) * PRIME1) & MASK


def _mix(h):
    h ^= h >> 33
    h = (h * PRIME2) & MASK
    h ^= h >> 29
    h = (h * PRIME3) & MASK
    return h ^ (h >> 32)


def hash_rgb(rgb):
    """The frame hash of a picture given as bytes R, G, B row by row."""
    pixels = [rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2] for i in range(0, len(rgb), 3)]
    lanes = [(PRIME1 + PRIME2) & MASK, PRIME2, 0, (-PRIME1) & MASK]
    count = len(pixels)
    i = 0
    while i + 8 <= count:
        for k in range(4):
            lanes[k] = _round(lanes[k], pixels[i + 2 * k] | pixels[i + 2 * k + 1] << 32)
        i += 8
    h = (_rotate(lanes[0], 1) + _rotate(lanes[1], 7) + _rotate(lanes[2], 12) + _rotate(lanes[3], 18) + count) & MASK
    for p in pixels[i:]:
        h = _round(h, p)
    return _mix(h)


def language(path):
    """The code of the language a journal's run was played in ("ja" when it does not say)."""
    with open(path, "rb") as f:
        data = f.read()
    if not data[9] & 0x40:
        return "ja"
    start = 11 + data[10] + 8
    return data[start:start + 2].decode()


def frame_hashes(path):
    """The picture hash of every frame a journal holds, frame 1 first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != TAG:
        raise ValueError("%s: not a journal" % path)
    pos = 11 + data[10] + 8  # tag, version, holds, version text, seed
    if data[9] & 0x40:
        pos += 2  # the language the run was played in
    if data[9] & 0x80:
        pos += 2 + data[pos] + 256 * data[pos + 1]  # the player's settings it was played with
    frames = []
    while pos < len(data):
        event = data[pos]
        pos += 1
        if 0x40 <= event <= 0x7E:
            pos += event - 0x40
        elif event == 0x7F:
            pos += 1 + data[pos]
        elif event in (0xC0, 0xC1):
            frames.append(int.from_bytes(data[pos:pos + 8], "little"))
            pos += 8 if event == 0xC0 else 12
        elif not (event <= 0x3F or 0x80 <= event <= 0x82 or event in (0xC2, 0xC3)):
            raise ValueError("%s: unknown event 0x%02x at %d" % (path, event, pos - 1))
    return frames
