"""web_bench.py -- the figures of the game in headless Chromium, each printed beside its target;
asserts nothing.

Usage: /usr/bin/python3 web_bench.py SITE_DIR JOURNAL_DIR [FIGURE...]
FIGURE: weight, loads, slow, offline, slowdown, replay (all of them by default), to measure a few.

- weight: every file of the site as it lies on disk, and as the server sends it to a browser that
  takes its precompressed copies (the whole site as transferred);
- load time: from navigating to the page (?window: no question box) to the title on the canvas,
  median of five loads on 127.0.0.1;
- first visit on a slow mobile network (1.6 Mbit/s down, 150 ms round trip, DevTools' network
  emulation): the load to the title, and the bytes transferred before it (the page's resource
  timing);
- second visit with the network off: the load to the title, median of three, once the first
  visit's service worker has kept the site;
- frame composition (draw list composed into the frame and handed to the canvas), measured in
  the page for every frame of a test journal replayed at its real pace: median, 99th percentile
  and the heaviest frame;
- frame rate: frames shown per second over that replay, its slowest whole second, and by
  stretches of 10 s (the first left out: the title, while the browser still optimises the
  code): the slowest stretch and the one whose frames took longest to compose, the heaviest
  corridor. The bad ending's replay at 4x processor slowdown (DevTools' CPU throttling, a
  mid-range phone) in a 1280 x 800 window, where the picture is enlarged 1.29 times and drawn
  sharp, with the frames the sharp picture passed over; then the best ending's journal, to its
  credits, without, in the default window.
"""
import glob
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SITE = os.path.abspath(sys.argv[1])
JOURNALS = sorted(glob.glob(os.path.join(os.path.abspath(sys.argv[2]), "*.hj")))
LOADS = 5
OFFLINE_LOADS = 3
TITLE_FRAME = 3  # black at start-up, the instructions, then the title
STRETCH_MS = 10000.0
VARIANTS = (".br", ".gz")  # the server's precompressed copies, in the order it prefers them
SLOW_NETWORK = {"offline": False, "latency": 150, "downloadThroughput": 200000, "uploadThroughput": 93750}
NO_NETWORK = {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
TITLE_SHOWN = "Haroka.screen.stats.count >= %d" % TITLE_FRAME
TITLE_AT = "Haroka.screen.stats.shownAt[%d]" % (TITLE_FRAME - 1)
# The bytes moved (headers and body as sent) for the page and every file it fetched by `ms`.
BYTES_BY = ("((ms) => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
            ".filter((e) => e.responseEnd <= ms).reduce((sum, e) => sum + e.transferSize, 0))")


def served_folder():
    folder = tempfile.mkdtemp(prefix="haroka-web-bench-")
    for path in glob.glob(os.path.join(SITE, "*")) + JOURNALS:
        os.symlink(path, os.path.join(folder, os.path.basename(path)))
    return folder


def weights():
    plain = sorted(n for n in os.listdir(SITE) if not n.endswith(VARIANTS))
    total = sum(os.path.getsize(os.path.join(SITE, n)) for n in plain)
    print("Site on disk: %.2f MB" % (total / 1e6))
    sent = 0
    for name in plain:
        path = os.path.join(SITE, name)
        copy = next((path + v for v in VARIANTS if os.path.exists(path + v)), path)
        sent += os.path.getsize(copy)
        print("  %-22s %9d bytes, sent %9d (%s)" % (name, os.path.getsize(path), os.path.getsize(copy),
                                                   copy[len(path):] or "plain"))
    print("Whole site as transferred: %.2f MB (target <= 2.5 MB)" % (sent / 1e6))


def loads(site):
    times = []
    for _ in range(LOADS):
        b = browser.Browser()
        try:
            b.open(site.url + "?window")
            b.wait_for(TITLE_SHOWN, timeout=30)
            times.append(b.evaluate(TITLE_AT))
        finally:
            b.close()
    print("Load to the title on 127.0.0.1: median %.0f ms, slowest %.0f ms of %d loads (target <= 2000 ms)"
          % (statistics.median(times), max(times), LOADS))


def slow_first_visit(site):
    b = browser.Browser()
    try:
        b.call("Network.enable")
        b.call("Network.emulateNetworkConditions", **SLOW_NETWORK)
        b.open(site.url + "?window")
        b.wait_for(TITLE_SHOWN, timeout=180)
        title = b.evaluate(TITLE_AT)
        sent = b.evaluate("%s(%f)" % (BYTES_BY, title))
    finally:
        b.close()
    print("First visit, slow mobile network (1.6 Mbit/s, 150 ms): load to the title %.1f s (target <= 5 s), "
          "bytes transferred before it %.2f MB (target <= 1 MB)" % (title / 1000, sent / 1e6))


def offline_second_visit(site):
    b = browser.Browser()
    try:
        b.open(site.url + "?window")
        b.wait_for(TITLE_SHOWN, timeout=30)
        try:
            b.wait_for("navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active))", timeout=60)
        except AssertionError:
            print("Second visit with the network off: fails, no service worker (target <= 1500 ms)")
            return
        b.call("Network.enable")
        b.call("Network.emulateNetworkConditions", **NO_NETWORK)
        times = []
        for _ in range(OFFLINE_LOADS):
            b.open(site.url + "?window")
            b.wait_for(TITLE_SHOWN, timeout=30)
            times.append(b.evaluate(TITLE_AT))
    finally:
        b.close()
    print("Second visit with the network off: load to the title, median %.0f ms, slowest %.0f ms of %d loads "
          "(target <= 1500 ms)" % (statistics.median(times), max(times), OFFLINE_LOADS))


def replay(site, path, slowdown, size=(800, 640)):
    """Replays a journal at its pace in a window of `size` and prints its composition times and
    frame rates."""
    b = browser.Browser(*size)
    try:
        if slowdown > 1:
            b.call("Emulation.setCPUThrottlingRate", rate=slowdown)
        b.open(site.url + "?window&replay=" + os.path.basename(path))
        # Asked seldom: each question takes the page's thread from the game for a while.
        b.wait_for("Haroka.start.exitStatus !== null", timeout=3600, every=2)
        shown = b.evaluate("Array.from(Haroka.screen.stats.shownAt.subarray(0, Haroka.screen.stats.count))")
        compose = b.evaluate("Array.from(Haroka.screen.stats.composeMs.subarray(0, Haroka.screen.stats.count))")
        passed_over = b.evaluate("Haroka.screen.stats.passedOver || 0")
        sharp = b.evaluate("!!Haroka.screen.sharp")
    finally:
        b.close()
    name = os.path.basename(path) + (" at %dx processor slowdown" % slowdown if slowdown > 1 else "")
    name += " in a %d x %d window (%s)" % (size + ("the picture sharp" if sharp else "square pixels",))
    # Frames from the title on: the start-up frames wait for the assets.
    shown, compose = shown[TITLE_FRAME - 1:], compose[TITLE_FRAME - 1:]
    ordered = sorted(compose)
    heaviest = max(range(len(compose)), key=compose.__getitem__)
    print("Frame composition over %d frames of %s: median %.2f ms, p99 %.2f ms, heaviest %.2f ms (frame %d)"
          % (len(compose), name, statistics.median(compose), ordered[int(0.99 * (len(ordered) - 1))],
             compose[heaviest], heaviest + TITLE_FRAME))
    seconds = (shown[-1] - shown[0]) / 1000.0
    per_second = []
    start = 0
    for i, t in enumerate(shown):
        while t - shown[start] > 1000.0:
            start += 1
        if t - shown[0] >= 1000.0:
            per_second.append(i - start)
    print("  frame rate %.1f fps over the replay (%.0f s), slowest second %d frames (target >= 58 fps; "
          "the game waits for 17 ms of its millisecond clock a frame: 58.8 to 60 fps)" % ((len(shown) - 1) / seconds, seconds, min(per_second)))
    print("  frames the sharp picture passed over (its painter still drawing the one before): %d" % passed_over)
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
    print("  by 10 s stretch: slowest %.1f fps, heaviest corridor (composition %.2f ms a frame) %.1f fps "
          "(target >= 58 fps)" % (min(rate(s) for s in stretches), statistics.mean(compose[heaviest[0]:heaviest[1]]),
                                   rate(heaviest)))


def main():
    chosen = set(sys.argv[3:]) or {"weight", "loads", "slow", "offline", "slowdown", "replay"}
    if "weight" in chosen:
        weights()
    site = browser.Site(served_folder())
    try:
        if "loads" in chosen:
            loads(site)
        if "slow" in chosen:
            slow_first_visit(site)
        if "offline" in chosen:
            offline_second_visit(site)
        if "slowdown" in chosen:
            replay(site, next(j for j in JOURNALS if os.path.basename(j) == "bad-ending.hj"), 4, (1280, 800))
        if "replay" in chosen:
            replay(site, next(j for j in JOURNALS if os.path.basename(j) == "best-ending.hj"), 1)
    finally:
        site.close()


if __name__ == "__main__":
    main()
