"""harness.py -- drives the real game in a virtual X server: start, answer the box, keys, screenshots.

Facts this relies on (measured on Debian 12): Xvfb picks its own display number with -displayfd;
-noreset keeps SDL on the X driver after the box closes; the box gets no focus without a window
manager, so it is focused before Enter is sent; xdotool cannot search Japanese titles, so windows
are found by process id or as the one new viewable window; a key must be held about a frame.
"""
import os
import shutil
import signal
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(cmd, env=None, timeout=10, check=True, cwd=None):
    """Runs a command and returns its stdout as text."""
    result = subprocess.run(cmd, env=env, timeout=timeout, capture_output=True, text=True, cwd=cwd)
    if check and result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), result.stderr.strip()))
    return result.stdout


class Display:
    """A private Xvfb server (and, if asked, a window manager)."""

    def __init__(self, size="1024x768x24", window_manager=False):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        number = number.decode().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        # The game's language when none is set (Japanese), whatever the machine's settings.
        self.env.pop("LANGUAGE", None)
        self.env.pop("LC_MESSAGES", None)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.env["SDL_AUDIODRIVER"] = "dummy"
        # Every game journals its session into the player's runs folder: the games of a test keep
        # theirs in a folder of the test's own, never the player's.
        self.data_home = tempfile.mkdtemp(prefix="haroka-data-")
        self.env["XDG_DATA_HOME"] = self.data_home
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(1.0)

    def windows(self):
        """Ids of the viewable top-level windows."""
        # Searching by name misses windows whose only title is UTF-8: match any class instead.
        out = run(["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--class", ""], env=self.env,
                  check=False)
        return [int(w) for w in out.split()]

    def close(self):
        if self.wm:
            self.wm.kill()
            self.wm.wait()
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.data_home, ignore_errors=True)


def game_binary():
    return os.environ.get("HAROKA_BINARY") or os.path.join(os.getcwd(), "game", "haroka")


def make_workdir(with_assets=True):
    """A scratch working directory holding copies of the generated img/ and snd/."""
    work = tempfile.mkdtemp(prefix="haroka-run-")
    if with_assets:
        assets = os.path.dirname(game_binary())
        for folder in ("img", "snd"):
            shutil.copytree(os.path.join(assets, folder), os.path.join(work, folder))
    return work


class Game:
    """One run of the real binary."""

    def __init__(self, display, workdir, env_extra=None, binary=None, args=(), first_start=False):
        self.display = display
        self.workdir = workdir
        env = dict(display.env)
        # The player's settings of this run alone, never those of whoever runs the tests.
        env["XDG_CONFIG_HOME"] = os.path.join(workdir, "config")
        env.update(env_extra or {})
        # A game started with no settings file is the player's first start, which holds the key
        # list up for a few seconds: every other run starts as a later one, with a settings file
        # that sets nothing (a test's own file, or whatever it put there, stays as it is).
        settings = os.path.join(env["XDG_CONFIG_HOME"], "haroka", "settings.ini")
        if not first_start and not os.path.lexists(settings):
            os.makedirs(os.path.dirname(settings), exist_ok=True)
            with open(settings, "w") as f:
                f.write("# a later start\n")
        self.before = set(display.windows())
        self.launched = time.monotonic()
        self.proc = subprocess.Popen([binary or game_binary()] + list(args), cwd=workdir, env=env,
                                     start_new_session=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = None
        self.ended = None  # when wait() saw it end

    def new_window(self, timeout=10, exclude=()):
        """Waits for a new viewable window that stays viewable for 300 ms."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc.poll() is not None:
                return None
            fresh = [w for w in self.display.windows() if w not in self.before and w not in exclude]
            if fresh:
                time.sleep(0.3)
                still = [w for w in fresh if w in self.display.windows()]
                if still:
                    return still[-1]
            time.sleep(0.05)
        return None

    def answer_box(self, key="Return"):
        """Finds the full-screen question box and answers it."""
        box = self.new_window()
        if box is None:
            raise RuntimeError("no question box appeared")
        run(["timeout", "5", "xdotool", "windowfocus", "--sync", str(box), "key", key],
            env=self.display.env, check=False)
        self.box = box
        return box

    def find_window(self, timeout=15):
        """The game's own window (by process id), viewable for 300 ms."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc.poll() is not None:
                return None
            out = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                      env=self.display.env, check=False)
            ids = [int(w) for w in out.split()]
            if ids:
                time.sleep(0.3)
                out = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                          env=self.display.env, check=False)
                if ids[-1] in [int(w) for w in out.split()]:
                    self.window = ids[-1]
                    run(["xdotool", "windowfocus", "--sync", str(self.window)], env=self.display.env,
                        check=False, timeout=5)
                    return self.window
            time.sleep(0.05)
        return None

    def start(self):
        """Answers the box with Enter (a window) and waits for the game window."""
        self.answer_box("Return")
        if self.find_window() is None:
            raise RuntimeError("the game window did not appear")
        return self.window

    def key(self, name, hold=0.1, after=0.1):
        run(["xdotool", "keydown", "--window", str(self.window), name], env=self.display.env, check=False)
        time.sleep(hold)
        run(["xdotool", "keyup", "--window", str(self.window), name], env=self.display.env, check=False)
        time.sleep(after)

    def key_down(self, name):
        run(["xdotool", "keydown", "--window", str(self.window), name], env=self.display.env, check=False)

    def key_up(self, name):
        run(["xdotool", "keyup", "--window", str(self.window), name], env=self.display.env, check=False)

    def geometry(self):
        out = run(["xdotool", "getwindowgeometry", "--shell", str(self.window)], env=self.display.env)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def title(self):
        out = run(["xprop", "-id", str(self.window), "_NET_WM_NAME", "WM_NAME"],
                  env=dict(self.display.env, LC_ALL="C.UTF-8"), check=False)
        return out

    def screenshot(self, path):
        """Captures the window into a PNG at `path` and returns it as a Picture. Tests running side
        by side may give the same path: each captures into a file of its own and reads it, and
        only then puts it at `path`, so a test never reads another's picture."""
        fd, own = tempfile.mkstemp(prefix=".shot-", suffix=".png", dir=os.path.dirname(path) or ".")
        os.close(fd)
        try:
            run(["timeout", "10", "import", "-window", str(self.window), own], env=self.display.env,
                timeout=15)
            picture = Picture(own)
            os.replace(own, path)
        finally:
            if os.path.exists(own):
                os.remove(own)
        picture.path = path
        return picture

    def wait(self, timeout=10):
        """Waits for the game to end; its exit status (255 for -1), or None on time-out."""
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        if self.ended is None:
            self.ended = time.monotonic()
        return status

    def ended_within(self, seconds):
        """True when the game had ended, as wait() saw it, within `seconds` of its launch."""
        return self.ended is not None and self.ended - self.launched <= seconds

    def errors(self):
        """What the ended game wrote on standard error."""
        return self.proc.stderr.read().decode("utf-8", "replace")

    def kill(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()

    def rss_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0


class GamesInOneFolder:
    """A test case's mixin: a display of its own and one working folder that every game it
    launches shares (a session's kept runs seen by the next), all ended and removed after it."""

    def setUp(self):
        self.display = Display()
        self.workdir = make_workdir()
        self.games = []

    def tearDown(self):
        for game in self.games:
            game.kill()
        shutil.rmtree(self.workdir, ignore_errors=True)
        self.display.close()

    def launch(self, *args):
        game = Game(self.display, self.workdir, args=args)
        self.games.append(game)
        return game


def attack_chain(display, *first, until=None):
    """Presses the keys named in first, in order, then Z five times, one press every 4 frames:
    about 20 frames in all. With `until`, the presses stop as soon as until() holds (it is asked
    every 10 ms), and a key cut short is let go."""
    chain = []
    for key in first:
        chain += ["keydown", key, "sleep", "0.034", "keyup", key]
    chain += ["keydown", "z", "sleep", "0.034", "keyup", "z", "sleep", "0.033"] * 5
    if until is None:
        run(["xdotool"] + chain, env=display.env, timeout=30, check=False)
        return
    presses = subprocess.Popen(["xdotool"] + chain, env=display.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while presses.poll() is None:
        if until() or time.monotonic() > deadline:
            presses.kill()
            presses.wait()
            run(["xdotool"] + [word for key in list(first) + ["z"] for word in ("keyup", key)],
                env=display.env, check=False)
            return
        time.sleep(0.01)


RECORD = "クリアデータ.txt"


def play_to_exit(game, spend_shields, limit=1500):
    """Plays until the clear record appears: Up held, Z pressed every 4 frames (67 ms), and
    either Down every 200 frames (keeping all shields: slower, so every foe is struck in
    time) or X every 500 frames (spending the shields at top speed). A lost run returns to
    the title, where the same Z presses start the next run. Measured over the game logic,
    both ways reach the exit in about 98 runs of 100. Returns the seconds it took.

    The record is written as the escape begins, which takes Z from its 22nd frame: the presses
    stop as soon as the record appears (a chain played to its end, stretched past 21 frames on a
    busy machine, took the escape on to the ending before the caller's own Z)."""
    record = os.path.join(game.workdir, RECORD)
    start = time.time()
    game.key_down("Up")
    chains = 0
    while not os.path.exists(record):
        if game.proc.poll() is not None:
            raise RuntimeError("the game ended during play")
        if time.time() - start > limit:
            raise RuntimeError("the scripted player never reached the exit")
        chains += 1
        first = []
        if spend_shields and chains % 25 == 0:
            first.append("x")
        if not spend_shields and chains % 10 == 0:
            first.append("Down")
        attack_chain(game.display, *first, until=lambda: os.path.exists(record))
    game.key_up("Up")
    return time.time() - start


def top_differs(a, b):
    """Pixels that differ between two screenshots above the title's ticker strip (0..400)."""
    n = 0
    for y in range(0, 400, 4):
        for x in range(0, 640, 4):
            pa, pb = a.pixel(x, y), b.pixel(x, y)
            if max(abs(pa[k] - pb[k]) for k in range(3)) > 8:
                n += 1
    return n


class Picture:
    """Pixels of a screenshot, read through ImageMagick as raw RGB."""

    def __init__(self, path):
        self.path = path
        info = run(["identify", "-format", "%w %h", path])
        self.width, self.height = (int(v) for v in info.split())
        self.data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                                   check=True, timeout=15).stdout

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def mean(self, x1, y1, x2, y2):
        """Mean brightness (0..255) of a rectangle, right and bottom exclusive."""
        total = 0
        count = 0
        for y in range(y1, y2):
            row = (y * self.width) * 3
            for x in range(x1, x2):
                i = row + x * 3
                total += self.data[i] + self.data[i + 1] + self.data[i + 2]
                count += 3
        return total / count if count else 0

    def differs(self, other, threshold=4):
        """Number of pixels that differ by more than threshold in any channel."""
        n = 0
        for i in range(0, min(len(self.data), len(other.data)), 3):
            if max(abs(self.data[i + k] - other.data[i + k]) for k in range(3)) > threshold:
                n += 1
        return n
