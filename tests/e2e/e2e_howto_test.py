"""e2e_howto_test.py -- a new player's first start and the how-to-play screen, in the real game.

Run from the build directory. A first start (no settings file yet) holds the key list up until a
key is pressed or about six seconds have passed, then writes the settings file, so that the next
start goes to the title at once; F3 on the title opens how to play, whose pages turn with the
arrows and whose last page shows the keys as bound. Screenshots go to artifacts/e2e/ (howto-*),
in Japanese and English, for a person to look at.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")
KEY_LIST_LINE = (96, 280, 320, 296)  # the first start's give-up line under the four keys
PAGE_TEXT = (64, 62, 576, 400)       # the how-to-play screen's lines


def shot(game, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return game.screenshot(os.path.join(ARTIFACTS, "howto-" + name + ".png"))


def is_title(picture):
    return picture.mean(0, 0, 640, 400) > 10


class HowTo(unittest.TestCase):
    def setUp(self):
        self.display = harness.Display()
        self.workdir = harness.make_workdir()
        self.settings = os.path.join(self.workdir, "config", "haroka", "settings.ini")
        self.games = []

    def tearDown(self):
        for game in self.games:
            game.kill()
        self.display.close()

    def launch(self, args=(), first_start=False):
        """The game on a fresh server (an old window's id may come back), the games before it ended."""
        for game in self.games:
            game.kill()
        self.display.close()
        self.display = harness.Display()
        game = harness.Game(self.display, self.workdir, args=["--window"] + list(args), first_start=first_start)
        self.games.append(game)
        self.assertIsNotNone(game.find_window(), "the game window did not appear")
        return game

    def test_first_start_holds_the_key_list_until_a_key_or_six_seconds(self):
        for language, leave in (("ja", "key"), ("en", "time")):
            with self.subTest(language=language):
                if os.path.lexists(self.settings):
                    os.remove(self.settings)
                game = self.launch(["--lang", language], first_start=True)
                time.sleep(1.0)
                held = shot(game, "first-start-" + language)
                self.assertFalse(is_title(held), "the title came before the key list was left")
                self.assertGreater(held.mean(*KEY_LIST_LINE), 5, "the first start's lines are missing")
                self.assertFalse(os.path.exists(self.settings))
                if leave == "key":
                    game.key("a", after=1.0)
                else:
                    time.sleep(6.5)
                self.assertTrue(is_title(shot(game, "after-first-start-" + language)), "the key list stayed")
                # Leaving the list keeps the settings, so that the next start is a later one.
                self.assertTrue(os.path.exists(self.settings))
                game.key("Escape")
                self.assertEqual(game.wait(), 0)

        # A later start: the title at once, the start-up screen's four keys only.
        game = self.launch()
        start = time.monotonic()
        while not is_title(shot(game, "later-start")) and time.monotonic() - start < 5:
            pass
        print("later start: the title seen %.2f s after the window" % (time.monotonic() - start))
        self.assertLess(time.monotonic() - start, 1.0, "a later start held the key list")
        game.key("Escape")
        self.assertEqual(game.wait(), 0)

    def test_how_to_play_pages_and_back_to_the_title(self):
        os.makedirs(os.path.dirname(self.settings))
        with open(self.settings, "w") as f:
            f.write("key_attack = Space\n")  # the keys page and the help line name the key in use
        for language in ("ja", "en"):
            with self.subTest(language=language):
                game = self.launch(["--lang", language])
                time.sleep(1.0)
                title = shot(game, "title-" + language)
                self.assertTrue(is_title(title))
                game.key("F3", after=0.4)
                pages = [shot(game, "page1-" + language)]
                for n in (2, 3):
                    game.key("Right", after=0.3)
                    pages.append(shot(game, "page%d-%s" % (n, language)))
                game.key("Right", after=0.3)  # round to the first page again
                pages.append(shot(game, "page1-again-" + language))
                # The title's picture darkened under the text, a different text on each page.
                for page in pages:
                    self.assertLess(page.mean(0, 0, 640, 480), title.mean(0, 0, 640, 400))
                    self.assertGreater(page.mean(*PAGE_TEXT), 2)
                self.assertGreater(pages[0].differs(pages[1]), 500)
                self.assertGreater(pages[1].differs(pages[2]), 500)
                self.assertEqual(pages[0].differs(pages[3]), 0)
                game.key("Left", after=0.3)  # back a page: the keys
                self.assertEqual(shot(game, "page3-again-" + language).differs(pages[2]), 0)
                game.key("Escape", after=0.5)  # Esc goes back to the title, which goes on
                self.assertIsNone(game.wait(timeout=0.3), "Esc on how to play ended the game")
                self.assertTrue(is_title(shot(game, "back-" + language)))
                game.key("F3", after=0.4)
                game.key("x", after=0.5)  # X, the shield's key, goes back too
                self.assertTrue(is_title(shot(game, "back-x-" + language)))
                game.key("F3", after=0.4)
                game.key("F12")  # F12 quits from the screen
                self.assertEqual(game.wait(), 0)


if __name__ == "__main__":
    unittest.main()
