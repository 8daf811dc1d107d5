"""e2e_desktop_test.py -- the real game on a desktop: the command line, the pause while another
window has the focus, Alt+Enter, and full screen at two screen sizes (screenshots kept in
artifacts/e2e of the build directory).

Run from the build directory, like e2e_test.py.
"""
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")
STATUS_USAGE = 2
CLOCK = (532, 76, 640, 92)      # the TIME value of the status panel
CORRIDOR = (0, 0, 480, 480)     # left of the status panel


class Game(harness.Game):
    """One run of the real binary with options on its command line."""

    def __init__(self, display, workdir, options):
        super().__init__(display, workdir, args=options)


def shot(game, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return game.screenshot(os.path.join(ARTIFACTS, name + ".png"))


def wait_for_title(game, timeout=15):
    """Waits until the title's ticker moves: start-up is over and keys are read."""
    os.makedirs(ARTIFACTS, exist_ok=True)
    path = os.path.join(ARTIFACTS, "starting.png")
    deadline = time.time() + timeout
    last = game.screenshot(path)
    while time.time() < deadline:
        time.sleep(0.2)
        now = game.screenshot(path)
        if now.differs(last) > 0:
            return True
        last = now
    return False


def region_differs(a, b, box):
    """Pixels of a rectangle that differ between two screenshots."""
    x1, y1, x2, y2 = box
    n = 0
    for y in range(y1, y2):
        for x in range(x1, x2):
            if a.pixel(x, y) != b.pixel(x, y):
                n += 1
    return n


class Desktop(unittest.TestCase):
    def setUp(self):
        self.display = None
        self.games = []
        self.others = []

    def tearDown(self):
        for game in self.games:
            game.kill()
            shutil.rmtree(game.workdir, ignore_errors=True)
        for proc in self.others:
            proc.kill()
            proc.wait()
        if self.display:
            self.display.close()

    def open_display(self, size="1024x768x24", window_manager=True):
        self.display = harness.Display(size, window_manager)

    def launch(self, *options):
        game = Game(self.display, harness.make_workdir(), options)
        self.games.append(game)
        return game

    def activate(self, window):
        harness.run(["xdotool", "windowactivate", "--sync", str(window)], env=self.display.env, check=False,
                    timeout=5)
        time.sleep(0.3)

    def find_class(self, name, timeout=10):
        """A viewable window of the given class."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = harness.run(["xdotool", "search", "--onlyvisible", "--class", name], env=self.display.env,
                              check=False)
            if out.split():
                return int(out.split()[-1])
            time.sleep(0.1)
        return None

    def test_command_line(self):
        binary = harness.game_binary()
        result = subprocess.run([binary, "--help"], capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 0)
        self.assertIn("--fullscreen", result.stdout)
        result = subprocess.run([binary, "--version"], capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith("haroka "))
        for bad in (["--no-such-option"], ["--window", "--fullscreen"], ["--record"]):
            result = subprocess.run([binary] + bad, capture_output=True, text=True, timeout=10)
            self.assertEqual(result.returncode, STATUS_USAGE, bad)
            self.assertIn("--fullscreen", result.stderr, bad)
            self.assertEqual(result.stdout, "", bad)

        # --window: the game's own window comes at once, with no question box before it.
        self.open_display(window_manager=False)
        game = self.launch("--window")
        self.assertIsNotNone(game.find_window())
        self.assertEqual([w for w in self.display.windows() if w not in game.before], [game.window])
        self.assertEqual(game.geometry(), (640, 480))
        self.assertTrue(wait_for_title(game))
        game.key("Escape")
        self.assertEqual(game.wait(), 0)

    def test_full_screen_keeps_the_shape_with_black_bars(self):
        for size, picture in (("1920x1080", (240, 0, 1440, 1080)), ("1366x768", (171, 0, 1024, 768))):
            self.open_display(size + "x24")
            game = self.launch("--fullscreen")
            self.assertIsNotNone(game.find_window())
            width, height = (int(v) for v in size.split("x"))
            self.assertEqual(game.geometry(), (width, height))
            self.assertTrue(wait_for_title(game))
            full = shot(game, "fullscreen-" + size)
            x, y, w, h = picture
            self.assertEqual(full.mean(0, 0, x, height), 0, "the left bar is black")
            self.assertEqual(full.mean(x + w, 0, width, height), 0, "the right bar is black")
            self.assertGreater(full.mean(x, y, x + w, y + h * 5 // 6), 10, "the title picture fills the rest")
            game.key("Escape")
            self.assertEqual(game.wait(), 0)
            self.display.close()
            self.display = None

    def test_alt_enter_switches_between_window_and_full_screen(self):
        self.open_display()
        game = self.launch("--window")
        self.assertIsNotNone(game.find_window())
        self.activate(game.window)
        self.assertTrue(wait_for_title(game))
        for expected in ((1024, 768), (640, 480), (1024, 768)):
            game.key("alt+Return")
            time.sleep(1.0)
            self.assertEqual(game.geometry(), expected)
        shot(game, "alt-enter-full-screen")
        game.key("Escape")
        self.assertEqual(game.wait(), 0)

    def test_stands_still_while_another_window_has_the_focus(self):
        self.open_display()
        game = self.launch("--window")
        self.assertIsNotNone(game.find_window())
        self.activate(game.window)
        self.assertTrue(wait_for_title(game))
        game.key("z")
        time.sleep(2.0)  # the fade and the ready picture
        game.key("Down")
        game.key("x")  # a shield: about ten seconds of music, speed lines while it lasts
        time.sleep(1.0)
        running = shot(game, "focus-shield")
        self.assertGreater(region_differs(running, shot(game, "focus-shield-2"), CORRIDOR), 200, "no shield")

        other = subprocess.Popen(["xlogo"], env=self.display.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.others.append(other)
        logo = self.find_class("xlogo")
        self.assertIsNotNone(logo, "no other window appeared")
        self.activate(logo)
        time.sleep(0.5)
        away_a = shot(game, "focus-away-1")
        time.sleep(12.0)  # longer than the shield's music
        away_b = shot(game, "focus-away-2")
        self.assertEqual(away_a.differs(away_b, threshold=0), 0, "the picture moved without the focus")

        self.activate(game.window)
        back_a = shot(game, "focus-back-1")
        time.sleep(0.3)
        back_b = shot(game, "focus-back-2")
        self.assertGreater(region_differs(back_a, back_b, CORRIDOR), 200, "the shield's speed lines are gone")
        time.sleep(1.5)
        later = shot(game, "focus-back-3")
        self.assertGreater(region_differs(away_b, later, CLOCK), 0, "the clock did not go on")
        self.assertEqual(game.proc.poll(), None)
        game.key("Escape")
        self.assertEqual(game.wait(), 0)


if __name__ == "__main__":
    unittest.main()
