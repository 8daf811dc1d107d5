"""e2e_marks_test.py -- what the game shows beside its own picture, in the real window: a replay
says so (over the picture's top left and in the window's title) while it plays, with --replay
and from the records screen, and no more once it is left; M puts a mute mark in the bottom right
corner and takes it away; the title follows a language chosen on the settings screen at once.

Run from the build directory, like e2e_test.py. Screenshots go to artifacts/e2e/.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")
JOURNALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays")

# Where the notice's words begin and the mute mark's end (the boxes' margin and padding,
# common/overlay.h), a stretch of their characters; the marks darken what is under them to a quarter.
NOTICE_TEXT = (7, 7, 60, 23)
MUTE_WORD = (612, 458, 633, 474)


def shot(game, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return game.screenshot(os.path.join(ARTIFACTS, name + ".png"))


def marked(picture, box):
    """True when the box holds white ink on a darkened ground: a mark's words or icon."""
    x1, y1, x2, y2 = box
    ink = 0
    for y in range(y1, y2):
        for x in range(x1, x2):
            p = picture.pixel(x, y)
            if min(p) >= 250:
                ink += 1
            elif max(p) > 64:
                return False
    return ink >= 10


def window_name(game):
    """The window's UTF-8 name, as a window manager shows it."""
    out = game.title()
    for line in out.splitlines():
        if line.startswith("_NET_WM_NAME"):
            return line.split("=", 1)[1].strip().strip('"')
    return None


class Marks(harness.GamesInOneFolder, unittest.TestCase):
    def launch(self, *args):
        game = super().launch(*args)
        self.assertIsNotNone(game.find_window(), "the game window did not appear")
        return game

    def press_through_server(self, key):
        # Pressed and released through the server, not the window: a replay's window is gone by
        # the release, which the server would otherwise keep down.
        harness.run(["xdotool", "keydown", key, "sleep", "0.1", "keyup", key], env=self.display.env, check=False)

    def test_a_replay_says_so_until_it_is_left(self):
        # --replay: the notice over the picture and after the title, in the run's language.
        game = self.launch("--window", "--replay", os.path.join(JOURNALS, "light-out.hj"))
        time.sleep(1.5)
        self.assertTrue(marked(shot(game, "marks-replay"), NOTICE_TEXT), "the replay notice is shown")
        self.assertEqual(window_name(game), "ハロカ — リプレイ中　Ｘ・Ｅｓｃ：終わる")
        self.press_through_server("Escape")
        self.assertEqual(game.wait(), 0)

        # A session with a run given up, kept; then its replay watched from the records screen
        # of the next.
        game = self.launch("--window")
        time.sleep(1.0)
        title = shot(game, "marks-title")
        self.assertFalse(marked(title, NOTICE_TEXT), "no notice in play")
        self.assertEqual(window_name(game), "ハロカ")
        game.key("z", after=2.5)
        game.key_down("Tab")
        time.sleep(0.3)
        game.key_up("Tab")
        deadline = time.time() + 30
        while harness.top_differs(shot(game, "marks-now"), title) >= 40:
            self.assertLess(time.time(), deadline, "the title never came back")
            time.sleep(0.5)
        self.press_through_server("Escape")
        self.assertEqual(game.wait(), 0)
        game = self.launch("--window", "--records")
        time.sleep(1.0)
        records = shot(game, "marks-records")
        self.assertFalse(marked(records, NOTICE_TEXT))
        game.key("z", after=0.5)
        game.window = None
        self.assertIsNotNone(game.find_window(), "the chosen run is not shown")
        time.sleep(1.0)
        self.assertTrue(marked(shot(game, "marks-records-replay"), NOTICE_TEXT), "the notice over the watched run")
        self.assertEqual(window_name(game), "ハロカ — リプレイ中　Ｘ・Ｅｓｃ：終わる")
        self.press_through_server("x")
        time.sleep(1.0)
        game.window = None
        self.assertIsNotNone(game.find_window(), "not back on the records screen")
        time.sleep(1.0)
        back = shot(game, "marks-records-back")
        self.assertLess(harness.top_differs(back, records), 40, "the records screen again")
        self.assertFalse(marked(back, NOTICE_TEXT), "the notice went with the replay")
        self.assertEqual(window_name(game), "ハロカ")
        game.key("F12")
        self.assertEqual(game.wait(timeout=20), 0)

    def test_mute_mark_while_muted(self):
        game = self.launch("--window", "--lang", "en")
        time.sleep(1.0)
        self.assertFalse(marked(shot(game, "marks-unmuted"), MUTE_WORD))
        game.key("m", after=0.4)
        self.assertTrue(marked(shot(game, "marks-muted"), MUTE_WORD), "the mute mark is shown")
        game.key("z", after=2.0)  # in play too
        self.assertTrue(marked(shot(game, "marks-muted-playing"), MUTE_WORD))
        game.key("m", after=0.4)
        self.assertFalse(marked(shot(game, "marks-unmuted-playing"), MUTE_WORD), "gone once unmuted")
        game.key("Escape")
        self.assertEqual(game.wait(), 0)

    def test_title_follows_the_language_chosen_on_the_settings_screen(self):
        game = self.launch("--window", "--lang", "ja")
        time.sleep(1.0)
        self.assertEqual(window_name(game), "ハロカ")
        game.key("F1", after=0.4)
        for _ in range(15):  # the language line
            game.key("Down")
        game.key("Right", after=0.4)
        shot(game, "marks-language-english")
        self.assertEqual(window_name(game), "Haroka")
        game.key("Left", after=0.4)
        self.assertEqual(window_name(game), "ハロカ")
        game.key("F12")
        self.assertEqual(game.wait(), 0)


if __name__ == "__main__":
    unittest.main()
