#!/usr/bin/env python3
"""full_speed_frames.py -- a journal played below full speed holds the frames of a run at full
speed with the same keys: its settings are set to 100 % (every key, random draw and frame hash
as recorded) and the copy checks frame for frame; its run is then no longer marked assisted.

Usage: full_speed_frames.py BINARY JOURNAL
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def settings_span(data):
    """Where the header's settings text lies: (start of its length field, start, end)."""
    pos = 11 + data[10] + 8  # tag, format, holdings, version's length, version, seed
    if data[9] & 0x40:
        pos += 2  # the language
    if not data[9] & 0x80:
        raise SystemExit("the journal holds no settings")
    length = data[pos] + 256 * data[pos + 1]
    return pos, pos + 2, pos + 2 + length


def check(binary, journal, work):
    out = subprocess.run([os.path.abspath(binary), "--check", journal], cwd=work, capture_output=True, text=True,
                         timeout=300)
    return out.returncode, out.stdout


def main():
    binary, journal = sys.argv[1], os.path.abspath(sys.argv[2])
    data = open(journal, "rb").read()
    field, start, end = settings_span(data)
    settings = data[start:end].decode("ascii")
    speed = re.search(r"^game_speed = (\d+)$", settings, re.M)
    if speed is None or speed.group(1) == "100":
        raise SystemExit("%s was not played below full speed" % journal)
    full = re.sub(r"^game_speed = \d+$", "game_speed = 100", settings, flags=re.M).encode("ascii")
    copy = data[:field] + bytes([len(full) % 256, len(full) // 256]) + full + data[end:]
    work = tempfile.mkdtemp(prefix="haroka-full-speed-")
    try:
        game = os.path.dirname(os.path.abspath(binary))
        for folder in ("img", "snd"):
            os.symlink(os.path.join(game, folder), os.path.join(work, folder))
        path = os.path.join(work, "full-speed.hj")
        with open(path, "wb") as f:
            f.write(copy)
        status, slow = check(binary, journal, work)
        print(slow, end="")
        if status != 0 or "speed %s %%" % speed.group(1) not in slow:
            raise SystemExit("the journal itself does not check as played at %s %%" % speed.group(1))
        status, fast = check(binary, path, work)
        print(fast, end="")
        if status != 0:
            raise SystemExit("at full speed the same keys gave other frames")
        frames = re.search(r"^ok: \d+ frames$", slow, re.M).group(0)
        if frames not in fast or " speed " in fast:
            raise SystemExit("at full speed: %r, below it: %r" % (fast, slow))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
