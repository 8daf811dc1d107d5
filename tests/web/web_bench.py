"""web_bench.py -- the figures of the game in headless Chromium; prints them, asserts nothing.

Usage: /usr/bin/python3 web_bench.py SITE_DIR JOURNAL_DIR

- page weight: every file the page downloads (page, script, wasm, packed pictures and sounds);
- load time: from navigating to the page (?window: no question box) to the title on the canvas,
  median of five loads on 127.0.0.1;
- frame composition (draw list composed into the frame and handed to the canvas), measured in
  the page for every frame of the longest test journal replayed at its real pace, which runs
  through the deepest corridor: median, 99th percentile and the heaviest frame;
- frame rate: frames shown per second over that replay, its slowest whole second, and by
  stretches of 10 s (the first left out: the title, while the browser still optimises the
  code): the slowest stretch and the one whose frames took longest to compose, the heaviest
  corridor.
"""
import glob
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import journal  # noqa: E402

SITE = os.path.abspath(sys.argv[1])
JOURNALS = sorted(glob.glob(os.path.join(os.path.abspath(sys.argv[2]), "*.hj")))
LOADS = 5
TITLE_FRAME = 3  # black at start-up, the instructions, then the title
STRETCH_MS = 10000.0


def served_folder():
    folder = tempfile.mkdtemp(prefix="haroka-web-bench-")
    for path in glob.glob(os.path.join(SITE, "*")) + JOURNALS:
        os.symlink(path, os.path.join(folder, os.path.basename(path)))
    return folder


def main():
    weight = {name: os.path.getsize(os.path.join(SITE, name)) for name in sorted(os.listdir(SITE))}
    total = sum(weight.values())
    print("Page weight: %.2f MB (target <= 8 MB)" % (total / 1e6))
    for name, size in weight.items():
        print("  %-12s %9d bytes" % (name, size))

    site = browser.Site(served_folder())
    try:
        loads = []
        for _ in range(LOADS):
            b = browser.Browser()
            try:
                b.open(site.url + "?window")
                b.wait_for("HarokaPage.stats.count >= %d" % TITLE_FRAME, timeout=30)
                loads.append(b.evaluate("HarokaPage.stats.shownAt[%d]" % (TITLE_FRAME - 1)))
            finally:
                b.close()
        print("Load to the title on 127.0.0.1: median %.0f ms, slowest %.0f ms of %d loads (target <= 2000 ms)"
              % (statistics.median(loads), max(loads), LOADS))

        longest = max(JOURNALS, key=lambda j: len(journal.frame_hashes(j)))
        b = browser.Browser()
        try:
            b.open(site.url + "?window&replay=" + os.path.basename(longest))
            b.wait_for("HarokaPage.exitStatus !== null", timeout=3600)
            shown = b.evaluate("Array.from(HarokaPage.stats.shownAt.subarray(0, HarokaPage.stats.count))")
            compose = b.evaluate("Array.from(HarokaPage.stats.composeMs.subarray(0, HarokaPage.stats.count))")
        finally:
            b.close()
    finally:
        site.close()
    # Frames from the title on: the start-up frames wait for the assets.
    shown, compose = shown[TITLE_FRAME - 1:], compose[TITLE_FRAME - 1:]
    ordered = sorted(compose)
    heaviest = max(range(len(compose)), key=compose.__getitem__)
    print("Frame composition in Chromium over %d frames of %s: median %.2f ms, p99 %.2f ms, heaviest %.2f ms "
          "(frame %d)" % (len(compose), os.path.basename(longest), statistics.median(compose),
                          ordered[int(0.99 * (len(ordered) - 1))], compose[heaviest], heaviest + TITLE_FRAME))
    seconds = (shown[-1] - shown[0]) / 1000.0
    per_second = []
    start = 0
    for i, t in enumerate(shown):
        while t - shown[start] > 1000.0:
            start += 1
        if t - shown[0] >= 1000.0:
            per_second.append(i - start)
    print("Frame rate: %.1f fps over the replay (%.0f s), slowest second %d frames (target >= 58 fps; "
          "the game paces itself at 17 ms, 58.8 fps)" % ((len(shown) - 1) / seconds, seconds, min(per_second)))
    # Stretches [first, last] of frames, each spanning 10 s, after the first.
    stretches = []
    first = 0
    for i, t in enumerate(shown):
        if t - shown[first] >= STRETCH_MS:
            stretches.append((first, i - 1))
            first = i - 1
    stretches = stretches[1:]

    def rate(stretch):
        return (stretch[1] - stretch[0]) * 1000.0 / (shown[stretch[1]] - shown[stretch[0]])

    heaviest = max(stretches, key=lambda s: statistics.mean(compose[s[0]:s[1]]))
    print("Frame rate by 10 s stretch: slowest %.1f fps, heaviest corridor (composition %.2f ms a frame) %.1f fps"
          % (min(rate(s) for s in stretches), statistics.mean(compose[heaviest[0]:heaviest[1]]), rate(heaviest)))


if __name__ == "__main__":
    main()
