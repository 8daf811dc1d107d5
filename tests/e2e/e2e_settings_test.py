"""e2e_settings_test.py -- the settings screen of the real game, driven with real keys.

Run from the build directory. F1 on the title opens the screen; attack is bound to Space and
the run started with it; the binding is found in the settings file and kept by the next start;
M mutes the output (SDL's disk audio driver writes what would be heard) while the game's music
still plays. Screenshots go to artifacts/e2e/.
"""
import os
import struct
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")


def shot(game, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return game.screenshot(os.path.join(ARTIFACTS, name + ".png"))


def loudest(path, start):
    """The largest sample (16-bit) of the disk audio output from byte `start` on."""
    with open(path, "rb") as f:
        f.seek(start)
        data = f.read()
    data = data[: len(data) // 2 * 2]
    samples = struct.unpack("<%dh" % (len(data) // 2), data)
    return max((abs(s) for s in samples), default=0)


class Settings(unittest.TestCase):
    def setUp(self):
        self.display = harness.Display()
        self.workdir = harness.make_workdir()
        self.settings = os.path.join(self.workdir, "config", "haroka", "settings.ini")

    def tearDown(self):
        self.display.close()

    def launch(self, env=None):
        game = harness.Game(self.display, self.workdir, env, args=["--window"])
        self.assertIsNotNone(game.find_window(), "the game window did not appear")
        time.sleep(1.0)
        return game

    def test_bind_attack_to_space_and_keep_it(self):
        game = self.launch()
        try:
            title = shot(game, "settings-title")
            game.key("F1", after=0.4)
            screen = shot(game, "settings-screen")
            # The screen is the title's picture darkened, under the lines of settings.
            self.assertLess(screen.mean(0, 0, 640, 480), title.mean(0, 0, 640, 400))
            for _ in range(2):
                game.key("Down")
            game.key("z", after=0.3)
            shot(game, "settings-choosing")
            game.key("space", after=0.3)
            shot(game, "settings-bound")
            game.key("x", after=0.4)  # X is still the shield: back to the title
            with open(self.settings) as f:
                self.assertIn("key_attack = Space\n", f.read())
            back = shot(game, "settings-back-to-title")
            self.assertGreater(back.mean(0, 0, 640, 400), screen.mean(0, 0, 640, 400))
            game.key("z", after=1.0)  # Z attacks no more: the title stays
            self.assertLess(abs(shot(game, "settings-z-ignored").mean(0, 0, 640, 400) - back.mean(0, 0, 640, 400)), 8)
            game.key("space", after=2.0)  # Space starts the run: the title fades to the cave
            self.assertGreater(shot(game, "settings-run-started").differs(back), 20)
            game.key("Escape")
            self.assertEqual(game.wait(), 0)
        finally:
            game.kill()

        self.display.close()
        self.display = harness.Display()  # a fresh server: the old window's id may come back
        again = self.launch()
        try:
            again.key("F1", after=0.4)
            shot(again, "settings-kept")
            again.key("Escape", after=0.4)  # Esc goes back from the screen, and quits on the title
            self.assertIsNone(again.wait(timeout=0.5), "Esc on the settings screen ended the game")
            again.key("Escape")
            self.assertEqual(again.wait(), 0)
        finally:
            again.kill()
        with open(self.settings) as f:
            self.assertIn("key_attack = Space\n", f.read())

    def test_bad_settings_files_never_stop_the_game(self):
        folder = os.path.dirname(self.settings)
        os.makedirs(folder)
        cases = [
            ("bad lines", "key_shield = Z\nvolume = 3\nmusic_volume = 99\nno equals\nmute = on\n",
             ["haroka: settings.ini:2: unknown setting", "haroka: settings.ini:3: value out of range",
              "haroka: settings.ini:4: not a 'name = value' line",
              "haroka: settings.ini: two actions on one key: the later takes its default"]),
            ("a folder", None, ["haroka: settings.ini cannot be read; the defaults are used"]),
            ("a pipe", "fifo", ["haroka: settings.ini cannot be read; the defaults are used"]),
        ]
        for name, text, lines in cases:
            with self.subTest(name):
                if os.path.isdir(self.settings):
                    os.rmdir(self.settings)
                elif os.path.lexists(self.settings):
                    os.remove(self.settings)
                if text is None:
                    os.mkdir(self.settings)
                elif text == "fifo":
                    os.mkfifo(self.settings)
                else:
                    with open(self.settings, "w") as f:
                        f.write(text)
                game = self.launch()
                try:
                    time.sleep(0.5)
                    game.key("Escape")
                    self.assertEqual(game.wait(), 0)
                    self.assertEqual(game.errors().splitlines(), lines)
                finally:
                    game.kill()
                self.display.close()
                self.display = harness.Display()

    def test_mute_silences_the_output_while_the_music_plays(self):
        output = os.path.join(self.workdir, "audio.raw")
        game = self.launch({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": output, "SDL_DISKAUDIODELAY": "10"})
        try:
            time.sleep(1.0)
            self.assertGreater(loudest(output, 0), 1000, "the title's music was not heard")
            game.key("m", after=0.5)
            muted_from = os.path.getsize(output)
            time.sleep(1.5)
            self.assertEqual(loudest(output, muted_from), 0, "sound was heard while muted")
            with open(self.settings) as f:
                self.assertIn("mute = on\n", f.read())
            game.key("m", after=1.0)
            self.assertGreater(loudest(output, muted_from + 2 * 44100 * 4), 1000, "the music did not come back")
            game.key("Escape")
            self.assertEqual(game.wait(), 0)
        finally:
            game.kill()


if __name__ == "__main__":
    unittest.main()
