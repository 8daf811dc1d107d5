"""e2e_hints_test.py -- help lines that name the keys in use, in the real game.

Run from the build directory. With attack on Space (the settings file says so), the title adds
a line under its picture's PRESS Z KEY naming Space, and the settings and records screens' help
lines name Space where they said Z; with the game's own keys every line is as it always was.
In Japanese and English; screenshots go to artifacts/e2e/hints-*.png.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")

START_LINE = (0, 292, 640, 316)  # the title's line under PRESS Z KEY
HELP_LINE = (0, 414, 640, 438)   # the screens' help line


def differs_in(a, b, box, threshold=8):
    x1, y1, x2, y2 = box
    n = 0
    for y in range(y1, y2):
        for x in range(x1, x2):
            pa, pb = a.pixel(x, y), b.pixel(x, y)
            if max(abs(pa[k] - pb[k]) for k in range(3)) > threshold:
                n += 1
    return n


class Hints(unittest.TestCase):
    def screens(self, language, settings):
        """The title, settings and records screens of a game started with `settings`."""
        workdir = harness.make_workdir()
        if settings:
            folder = os.path.join(workdir, "config", "haroka")
            os.makedirs(folder)
            with open(os.path.join(folder, "settings.ini"), "w") as f:
                f.write(settings)
        display = harness.Display()  # a server of its own: an old window's id may come back
        game = harness.Game(display, workdir, args=["--window", "--lang", language])
        try:
            self.assertIsNotNone(game.find_window(), "the game window did not appear")
            time.sleep(1.0)
            name = "hints-%s-%s" % (language, "space" if settings else "own")
            os.makedirs(ARTIFACTS, exist_ok=True)
            shots = [game.screenshot(os.path.join(ARTIFACTS, name + "-title.png"))]
            game.key("F1", after=0.5)
            shots.append(game.screenshot(os.path.join(ARTIFACTS, name + "-settings.png")))
            game.key("Escape", after=0.5)
            game.key("F2", after=0.8)
            shots.append(game.screenshot(os.path.join(ARTIFACTS, name + "-records.png")))
            game.key("Escape", after=0.5)
            game.key("F12")
            self.assertEqual(game.wait(), 0)
            return shots
        finally:
            game.kill()
            display.close()

    def test_help_lines_name_attack_bound_to_space(self):
        for language in ("ja", "en"):
            own = self.screens(language, None)
            space = self.screens(language, "key_attack = Space\n")
            title, settings, records = (differs_in(a, b, box) for a, b, box in
                                        zip(own, space, (START_LINE, HELP_LINE, HELP_LINE)))
            self.assertGreater(title, 100, "%s: the title names the key that starts" % language)
            self.assertGreater(settings, 100, "%s: the settings help names Space" % language)
            self.assertGreater(records, 100, "%s: the records help names Space" % language)
            # Nothing else changes: the ticker moves, so only the picture above it is compared.
            above = differs_in(own[0], space[0], (0, 0, 640, START_LINE[1]))
            self.assertLess(above, 50, "%s: the title's picture stays" % language)


if __name__ == "__main__":
    unittest.main()
