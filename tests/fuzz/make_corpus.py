#!/usr/bin/env python3
"""make_corpus.py -- writes the fuzz targets' seed files (small pictures, sounds and texts of every
kind the readers take, and sessions of the game) into tests/fuzz/corpus/<target>/; found crashes are
kept there beside them."""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pixel(x, y):
    """A sprite-like picture: black key colour around coloured squares."""
    if (x // 8 + y // 8) % 3 == 0:
        return (0, 0, 0)
    return ((x * 7) & 255, (y * 9) & 255, ((x + y) * 5) & 255)


# --- Pictures ---------------------------------------------------------------------------------

def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(w, h, color_type, depth, rows, palette=None):
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, 0))
    if palette:
        out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    raw = b"".join(b"\x00" + r for r in rows)
    return out + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b"")


def bmp(w, h, bits, top_down=False, os2=False):
    palette = [(i * 3 & 255, i * 5 & 255, i * 7 & 255) for i in range(1 << bits)] if bits <= 8 else []
    stride = (w * bits + 31) // 32 * 4
    rows = []
    for y in range(h):
        if bits == 24:
            row = b"".join(bytes(pixel(x, y)[::-1]) for x in range(w))
        elif bits == 32:
            row = b"".join(bytes(pixel(x, y)[::-1]) + b"\x7f" for x in range(w))
        elif bits == 8:
            row = bytes((x + y) & 255 for x in range(w))
        else:  # 1 bit
            row = bytes(0xAA if (y // 4) % 2 else 0x55 for _ in range((w + 7) // 8))
        rows.append(row.ljust(stride, b"\x00"))
    if not top_down:
        rows.reverse()
    pixels = b"".join(rows)
    if os2:
        info = struct.pack("<IHHHH", 12, w, h, 1, bits)
        pal = b"".join(bytes(c[::-1]) for c in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bits, 0, len(pixels), 2835, 2835,
                           len(palette), 0)
        pal = b"".join(bytes(c[::-1]) + b"\x00" for c in palette)
    offset = 14 + len(info) + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + pal + pixels


def pictures():
    w, h = 128, 32
    rgb_rows = [b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h)]
    put("picture", "sheet_rgb.png", png(w, h, 2, 8, rgb_rows))
    put("picture", "sheet_rgba.png", png(w, h, 6, 8, [b"".join(bytes(pixel(x, y)) + b"\xff" for x in range(w))
                                                     for y in range(h)]))
    put("picture", "small_palette.png", png(8, 8, 3, 4, [bytes([(x * 2) << 4 | (x * 2 + 1) for x in range(4)])
                                                        for _ in range(8)], [(i * 16, 255 - i * 16, 0) for i in range(16)]))
    put("picture", "small_gray16.png", png(4, 4, 0, 16, [bytes(8) for _ in range(4)]))
    put("picture", "sheet_24bit.bmp", bmp(w, h, 24))
    put("picture", "sheet_32bit_top_down.bmp", bmp(w, h, 32, top_down=True))
    put("picture", "small_8bit.bmp", bmp(16, 8, 8))
    put("picture", "small_1bit.bmp", bmp(16, 8, 1))
    put("picture", "small_os2.bmp", bmp(8, 8, 24, os2=True))


# --- Sounds -----------------------------------------------------------------------------------

def wav(tag, channels, rate, bits, data, extra=b"", block=None):
    block = block or max(1, channels * bits // 8)
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\x00"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def mp3_frame(header, length):
    """A silent frame: header then zeros (no side information, no main data)."""
    return bytes(header) + bytes(length - 4)


def sounds():
    s16 = b"".join(struct.pack("<hh", int(8000 * math.sin(i * 0.2)), int(8000 * math.cos(i * 0.2))) for i in range(200))
    put("sound", "pcm16_stereo_44100.wav", wav(1, 2, 44100, 16, s16))
    put("sound", "pcm8_mono_1000.wav", wav(1, 1, 1000, 8, bytes(128 + int(100 * math.sin(i * 0.5)) for i in range(100))))
    put("sound", "float32_mono_22050.wav", wav(3, 1, 22050, 32, b"".join(struct.pack("<f", math.sin(i * 0.1)) for i in range(100))))
    put("sound", "mulaw_mono_8000.wav", wav(7, 1, 8000, 8, bytes(range(0, 256, 2))))
    ext = struct.pack("<HHI", 22, 24, 4) + struct.pack("<I", 1) + bytes.fromhex("00001000800000aa00389b71")
    put("sound", "pcm24_extensible.wav", wav(0xFFFE, 1, 48000, 24, bytes(300), ext, 3))
    ima = struct.pack("<hBB", 0, 0, 0) + bytes((i * 37) & 255 for i in range(252))
    put("sound", "ima_adpcm_mono.wav", wav(0x11, 1, 11025, 4, ima, struct.pack("<HH", 2, 505), 256))
    # MPEG-1 layer III 128 kbit/s 44.1 kHz, 417 bytes a frame; MPEG-2.5 8 kbit/s 8 kHz, 72;
    # MPEG-2 layer II 64 kbit/s 22.05 kHz, 417: a layer the mixer does not know as MP3.
    mpeg1 = b"".join(mp3_frame((0xFF, 0xFB, 0x90, 0xC4), 417) for _ in range(3))
    put("sound", "mpeg1_layer3.mp3", mpeg1)
    title = b"TIT2" + struct.pack(">I", 6) + b"\x00\x00" + b"\x00haro!"
    tag = b"ID3\x03\x00\x00" + bytes([0, 0, 0, 20]) + title.ljust(20, b"\x00")
    put("sound", "id3_tagged.mp3", tag + mpeg1 + b"TAG" + bytes(125))
    put("sound", "mpeg25_8khz.mp3", b"".join(mp3_frame((0xFF, 0xE3, 0x18, 0xC0), 72) for _ in range(4)))
    put("sound", "mpeg2_layer2_not_taken.mp3", b"".join(mp3_frame((0xFF, 0xF5, 0x80, 0xC0), 417) for _ in range(3)))


# --- Texts ------------------------------------------------------------------------------------

def texts():
    utf8 = lambda s: s.encode("utf-8")
    put("text", "title.txt", utf8("クリアデータ -- GOOD END --"))
    put("text", "status.txt", utf8("　Ｓ × 2　TIME 07:05　HP 064"))
    put("text", "halfwidth_kana.txt", utf8("ｱｲｳｴｵ ABC 123"))
    put("text", "every_script.txt", utf8("Ärger ő ł ß Привет 한국어 简体中文 😀"))
    put("text", "lone_lead_byte.txt", b"ABC\xe3\x81")
    put("text", "bad_trail_bytes.txt", b"\xc3\x00\xe3\x7f\xff\xfe\x80\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80")
    put("text", "format_signs.txt", b"%s%n%d%99999999d%*.*f%%")
    put("text", "longer_than_a_line.txt", utf8("ア") * 600)


# --- Sessions of the game --------------------------------------------------------------------

UP, DOWN, Z, X, TAB = 1, 2, 4, 8, 16


def held(keys, frames):
    """Stretches of `keys` held for `frames` frames, 8 at the most each (fuzz_game.cpp)."""
    out = b""
    while frames > 0:
        n = min(frames, 8)
        out += bytes([keys | (n - 1) << 5])
        frames -= n
    return out


def taps(keys, times, rest=3, extra=0):
    """`keys` tapped `times` times, one frame down and `rest` up, with `extra` held throughout."""
    return (held(keys | extra, 1) + held(extra, rest)) * times


def sessions():
    seed = struct.pack("<Q", 20261214)
    start = taps(Z, 1) + held(0, 40)  # Z on the title, the fade and the ready picture
    put("game", "title_only.bin", seed + held(0, 300))
    put("game", "run_up_attacking.bin", seed + start + taps(Z, 1400, extra=UP))
    put("game", "shields_then_give_up.bin", seed + start + (taps(Z, 100, extra=UP) + taps(X, 1, extra=UP)) * 4 +
        held(X | TAB, 1) + held(0, 60))
    put("game", "stopped_in_the_dark.bin", struct.pack("<Q", 7) + start + held(DOWN, 2) + taps(Z, 300) +
        taps(Z, 600, extra=UP))


def settings():
    put("settings", "defaults.ini", b"")
    put("settings", "every_line.ini", b"# mine\r\nkey_up = W\nkey_down = S\nkey_attack = Space\nkey_shield = LeftShift\n"
        b"key_give_up = Backspace\nbutton_up = Y\nbutton_down = none\nbutton_attack = RB\nbutton_shield = LB\n"
        b"button_give_up = Back\nmusic_volume = 4\neffects_volume = 0\nmute = on\ncalmer_flashes = on\n"
        b"scaling = whole\nlanguage = en\n")
    put("settings", "problems.ini", b"key_shield = Z\nbutton_up = A\nvolume=3\nmusic_volume = 99\nno equals here\n"
        b"key_attack = F12\n" + b"x" * 300 + b"\n")


if __name__ == "__main__":
    settings()
    pictures()
    sounds()
    texts()
    sessions()
    sys.exit(0)
