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

    def test_no_sample_clips_in_a_run_with_attacks_and_a_shield(self):
        """A run with Up held, an attack every 0.3 s and a shield, every volume at its loudest:
        SDL's disk output holds no sample at full scale, and the title's music is as loud as
        before."""
        output = os.path.join(self.workdir, "audio.raw")
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as f:
            f.write("music_volume = 10\neffects_volume = 10\n")
        game = self.launch({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": output, "SDL_DISKAUDIODELAY": "10"})
        try:
            time.sleep(3.0)
            title_end = os.path.getsize(output)
            game.key("z", after=1.0)
            game.key_down("Up")
            for i in range(60):
                game.key("z", hold=0.05, after=0.25)
                if i == 20:
                    game.key("x", hold=0.05, after=0.25)
            game.key_up("Up")
            game.key("Escape")
            self.assertEqual(game.wait(), 0)
        finally:
            game.kill()
        report = audio_report(output, title_end)
        print("audio: " + report["line"])
        self.assertGreater(report["loudest"], 3000, "nothing was heard")
        self.assertEqual(report["clipped"], 0, report["line"])
        # The title's music peaks at about -7 dBFS over its first seconds, as before the limiter;
        # mixed with headroom that was never given back it would peak 12 dB lower. (That a voice
        # alone keeps its exact level is the limiter's unit test.)
        self.assertGreater(report["title_peak_dbfs"], -10.0, report["line"])


def audio_report(path, title_end):
    """Samples at full scale (and in how many bursts) over the whole disk output, its loudest
    sample, and the title music's peak in dBFS (the output up to byte `title_end`)."""
    import math
    with open(path, "rb") as f:
        data = f.read()
    data = data[: len(data) // 4 * 4]
    samples = struct.unpack("<%dh" % (len(data) // 2), data)
    clipped = bursts = 0
    last = -44100
    for i, s in enumerate(samples):
        if s >= 32767 or s <= -32768:
            clipped += 1
            if i - last > 4410:
                bursts += 1
            last = i
    title = samples[: title_end // 2]
    title_peak = max((abs(s) for s in title), default=1)
    loudest = max((abs(s) for s in samples), default=0)
    dbfs = 20 * math.log10(max(title_peak, 1) / 32768.0)
    line = "%d samples at full scale in %d bursts over %.1f s; loudest %d; the title's music peaks at %.1f dBFS" % (
        clipped, bursts, len(samples) / 2 / 44100.0, loudest, dbfs)
    return {"clipped": clipped, "bursts": bursts, "loudest": loudest, "title_peak_dbfs": dbfs, "line": line}


if __name__ == "__main__":
    unittest.main()
