"""e2e_test.py -- the real game in a virtual X server, driven by real key events.

Run from the build directory (the binary is game/haroka beside the generated img/ and snd/).
Screenshots of every scene are kept in artifacts/e2e/ of the build directory.
"""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")
RECORD = harness.RECORD
STATUS_FAILED = 255  # exit status -1


def shot(game, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return game.screenshot(os.path.join(ARTIFACTS, name + ".png"))


def shot_until(game, name, condition, timeout=5.0):
    """Screenshots until `condition(picture)` holds (a busy machine may be slow to get there)."""
    deadline = time.monotonic() + timeout
    picture = shot(game, name)
    while not condition(picture) and time.monotonic() < deadline:
        time.sleep(0.05)
        picture = shot(game, name)
    return picture


def fnv1a64(data):
    """The 64-bit FNV-1a hash that a check prints of the replayed run's clear record."""
    value = 14695981039346656037
    for byte in data:
        value = ((value ^ byte) * 1099511628211) % (1 << 64)
    return value


def title_shown(picture):
    """The title picture fills the screen above the ticker."""
    return picture.mean(0, 0, 640, 400) > 10


class E2E(unittest.TestCase):
    def setUp(self):
        self.display = harness.Display()
        self.games = []

    def tearDown(self):
        for game in self.games:
            game.kill()
            shutil.rmtree(game.workdir, ignore_errors=True)
        self.display.close()

    def launch(self, with_assets=True, env_extra=None, args=()):
        game = harness.Game(self.display, harness.make_workdir(with_assets), env_extra, args=args)
        self.games.append(game)
        return game

    def test_start_title_and_quit_keys(self):
        for quit_key in ("Escape", "F12"):
            game = self.launch()
            game.start()
            self.assertEqual(game.geometry(), (640, 480))
            self.assertIn("ハロカ", game.title())
            shot_until(game, "title-1", title_shown)
            time.sleep(1.0)  # the ticker starts beyond the right edge: 50 frames until it shows
            first = shot(game, "title-1")
            time.sleep(0.5)
            second = shot(game, "title-2")
            # The title picture fills the screen; the ticker moves along the bottom strip.
            self.assertGreater(first.mean(0, 0, 640, 400), 10)
            self.assertGreater(first.differs(second), 20, "the prologue ticker did not move")
            # Held 0.3 s: a frame on a loaded machine can take longer than the 0.1 s of a quick press.
            game.key(quit_key, hold=0.3)
            self.assertEqual(game.wait(timeout=20), 0)

    def test_second_copy_and_no_display(self):
        first = self.launch()
        first.start()
        # The lock is taken before anything is asked or any file touched: the second copy ends
        # at once, without its question box.
        second = self.launch()
        self.assertEqual(second.wait(timeout=5), STATUS_FAILED)
        self.assertEqual(second.errors(), "haroka: another copy of the game is already running\n")
        self.assertIsNone(second.window)
        self.assertIsNotNone(first.window)
        first.key("Escape")
        self.assertEqual(first.wait(), 0)

        alone = self.launch(env_extra={"DISPLAY": ""}, args=["--window"])
        self.assertEqual(alone.wait(), STATUS_FAILED)
        self.assertEqual(alone.errors(), "haroka: no display to show the game on (DISPLAY names none that opens)\n")

    def test_copies_started_together_beside_a_running_game_all_end_at_once(self):
        first = self.launch(args=["--window"])
        self.assertIsNotNone(first.find_window())
        copies = [self.launch(args=["--window"]) for _ in range(8)]
        for copy in copies:
            self.assertEqual(copy.wait(timeout=5), STATUS_FAILED)
            self.assertEqual(copy.errors(), "haroka: another copy of the game is already running\n")
        self.assertTrue(all(copy.ended_within(1.0) for copy in copies), "a copy took over a second to end")
        self.assertIsNone(first.proc.poll())
        first.key("Escape")
        self.assertEqual(first.wait(), 0)
        # The release went to a window already gone: release Esc for the server too, or the next
        # game would find it held and leave at once.
        harness.run(["xdotool", "keyup", "Escape"], env=self.display.env, check=False)
        # The next copy runs and holds the lock in turn.
        after = self.launch(args=["--window"])
        self.assertIsNotNone(after.find_window())
        refused = self.launch(args=["--window"])
        self.assertEqual(refused.wait(timeout=5), STATUS_FAILED)
        after.key("Escape")
        self.assertEqual(after.wait(), 0)

    def test_ready_play_and_give_up(self):
        game = self.launch()
        game.start()
        shot_until(game, "title", title_shown)
        game.key("z")
        time.sleep(0.45)  # the fade (21 frames) and the first ready frames
        ready = shot(game, "ready")
        time.sleep(0.6)
        game.key_down("Up")
        time.sleep(1.5)
        moving_a = shot(game, "playing-1")
        time.sleep(0.5)
        moving_b = shot(game, "playing-2")
        game.key_up("Up")
        self.assertGreater(moving_a.differs(moving_b), 1000, "the corridor did not change while running")
        self.assertGreater(ready.differs(moving_a), 1000)
        # Stop, then attack the empty dark thirty-five times: every miss costs a second of light,
        # so the view falls to 8 rows and the nearest ring is drawn at 80 instead of 200.
        game.key("Down")
        harness.run(["xdotool"] + ["keydown", "z", "sleep", "0.034", "keyup", "z", "sleep", "0.033"] * 35,
                    env=self.display.env, timeout=30)
        time.sleep(0.2)
        dark = shot(game, "playing-dark")
        # A foe met on the way flashes the screen dark for a few frames: the lighter of the two
        # running shots is the lit corridor.
        light_corner = max(moving_a.mean(0, 300, 100, 480), moving_b.mean(0, 300, 100, 480))
        dark_corner = dark.mean(0, 300, 100, 480)
        self.assertLess(dark_corner, 0.6 * light_corner, "the nearest ring did not darken")
        game.key("x")
        time.sleep(0.3)
        shield = shot(game, "playing-shield")
        self.assertGreater(shield.mean(0, 300, 100, 480), 1.5 * dark_corner, "the shield brings the light back")
        # The game over fades for 21 frames, then the title comes back.
        game.key_down("Tab")
        time.sleep(0.1)
        over = shot(game, "game-over")
        game.key_up("Tab")
        back = shot_until(game, "title-again", lambda picture: picture.differs(over) > 1000 and title_shown(picture))
        self.assertGreater(over.differs(back), 1000)
        # Back on the title: the picture is bright again.
        self.assertGreater(back.mean(0, 0, 640, 400), 10)
        game.key("Escape")
        self.assertEqual(game.wait(), 0)

    def test_without_assets_runs_silent_with_texts(self):
        game = self.launch(with_assets=False)
        game.start()
        time.sleep(1.0)
        picture = shot(game, "no-assets")
        # Nothing but the white prologue ticker along y 440..456.
        self.assertEqual(picture.mean(0, 0, 640, 430), 0)
        self.assertGreater(picture.mean(0, 440, 640, 456), 1)
        game.key("Escape")
        self.assertEqual(game.wait(), 0)

    def test_installed_game(self):
        """Installed under any prefix, the game reads its pictures beside the program whatever
        its working directory, and runs in the player's data folder, made when needed."""
        prefix = tempfile.mkdtemp(prefix="haroka-prefix-")
        home = tempfile.mkdtemp(prefix="haroka-home-")
        harness.run(["cmake", "--install", os.getcwd(), "--prefix", prefix], timeout=60)
        binary = os.path.join(prefix, "games", "haroka")
        with open(os.path.join(prefix, "share", "applications", "haroka.desktop")) as f:
            self.assertIn("Exec=" + binary + "\n", f.read())
        # Without a display the game stops at once, after settling its folders. A relative
        # XDG_DATA_HOME is not the player's and is ignored.
        for data_home, folder in (("", ".local/share/haroka"), ("relative", ".local/share/haroka"),
                                  (os.path.join(home, "new", "data"), "new/data/haroka")):
            shutil.rmtree(os.path.join(home, ".local"), ignore_errors=True)
            game = harness.Game(self.display, tempfile.mkdtemp(), binary=binary,
                                env_extra={"HOME": home, "XDG_DATA_HOME": data_home, "DISPLAY": ""})
            self.games.append(game)
            self.assertEqual(game.wait(), STATUS_FAILED)
            self.assertTrue(os.path.isdir(os.path.join(home, folder)), folder)
        game = harness.Game(self.display, tempfile.mkdtemp(), binary=binary,
                            env_extra={"HOME": home, "XDG_DATA_HOME": ""})
        self.games.append(game)
        game.start()
        time.sleep(0.5)
        title = shot(game, "installed-title")
        self.assertGreater(title.mean(0, 0, 640, 400), 10)
        # The clear record is written in the working directory.
        self.assertEqual(os.readlink("/proc/%d/cwd" % game.proc.pid), os.path.join(home, ".local", "share", "haroka"))
        game.key("Escape")
        self.assertEqual(game.wait(), 0)
        shutil.rmtree(prefix)
        shutil.rmtree(home)

    def test_memory_steady_during_play(self):
        """Plays (and loses, and plays again) for HAROKA_SOAK_SECONDS (180 by default; the
        benchmark command runs ten minutes): resident memory after the first minute does not
        grow."""
        seconds = int(os.environ.get("HAROKA_SOAK_SECONDS", "180"))
        game = self.launch()
        game.start()
        game.key_down("Up")
        start = time.time()
        samples = []
        chains = 0
        gave_up = start
        while time.time() - start < seconds:
            self.assertIsNone(game.proc.poll(), "the game ended during play")
            chains += 1
            first = []
            if time.time() - gave_up >= 20:
                # Give the run up every 20 s. Tab counts only in play, so a run lasts at most
                # 40 s (2400 frames), never the 4000 frames it takes to reach the exit, whose
                # last screen would end the game.
                first.append("Tab")
                gave_up = time.time()
            if chains % 25 == 0:
                first.append("x")
            harness.attack_chain(self.display, *first)
            elapsed = time.time() - start
            if elapsed >= 60 and (not samples or elapsed - samples[-1][0] >= 30):
                samples.append((elapsed, game.rss_kb()))
        game.key_up("Up")
        print("resident memory (s, KiB):", samples)
        baseline = samples[0][1]
        for elapsed, rss in samples:
            self.assertLessEqual(rss, baseline + 512, "resident memory grew to %d KiB at %d s" % (rss, elapsed))
        game.key("Escape")
        self.assertEqual(game.wait(), 0)

    def read_record(self, game):
        with open(os.path.join(game.workdir, RECORD), "rb") as f:
            data = f.read()
        self.assertTrue(data.endswith(b"\r\n"))
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
        lines = data.split(b"\r\n")[:-1]
        self.assertEqual(len(lines), 6)
        self.assertEqual(lines[4], b"")
        self.assertEqual(lines[5], b"THANK YOU FOR YOUR PLAYING!!")
        return lines

    def check_time_and_hp(self, lines, elapsed):
        minutes, seconds = (int(v) for v in lines[2][len("　TIME ".encode("cp932")):].split(b":"))
        played = minutes * 60 + seconds
        self.assertGreaterEqual(played, 4000 // 60, "a run to the exit takes at least 4000 frames")
        self.assertLessEqual(played, elapsed + 1)
        hp = int(lines[3][len("　HP ".encode("cp932")):])
        self.assertTrue(0 <= hp <= 100)

    def test_full_game_spending_every_shield(self):
        """The one full game played here with real keys, recorded as it is played; the journal
        must then check frame for frame and write the same clear record again."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        journal = os.path.join(ARTIFACTS, "full-game.hj")
        game = self.launch(args=["--record", journal])
        game.start()
        elapsed = harness.play_to_exit(game, spend_shields=True)
        lines = self.read_record(game)
        self.assertEqual(lines[0], "クリアデータ -- BAD END --".encode("cp932"))
        self.assertEqual(lines[1], "　Ｓ × 0".encode("cp932"))
        self.check_time_and_hp(lines, elapsed)
        time.sleep(0.6)
        game.key("z")  # frame 22 or later of the escape: on to the bad ending
        time.sleep(1.0)
        ending = shot(game, "bad-ending")
        self.assertLess(ending.mean(0, 0, 640, 430), 10, "the ending is a black screen")
        self.assertGreater(ending.mean(0, 440, 640, 456), 1, "with its white ticker")
        game.key("z")
        self.assertEqual(game.wait(), 0)

        # The check runs in a scratch folder of its own and says what its record hashed to.
        record = os.path.join(game.workdir, RECORD)
        with open(record, "rb") as played:
            written = played.read()
        check = harness.run([harness.game_binary(), "--check", journal], timeout=300, check=False, cwd=game.workdir)
        self.assertRegex(check, r"^ok: \d{4,} frames\nrun: bad  TIME \d\d:\d\d  HP \d+  shields 0  row 4000\n"
                                r"clear record: [0-9a-f]{16}\n$")
        self.assertEqual(check.split("clear record: ")[1].strip(), "%016x" % fnv1a64(written))
        with open(record, "rb") as after:
            self.assertEqual(after.read(), written, "the check left the player's record alone")

    def test_replay_shows_the_run_and_esc_ends_it(self):
        journals = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays")
        game = self.launch(args=["--window", "--replay", os.path.join(journals, "give-up.hj")])
        self.assertIsNotNone(game.find_window())
        time.sleep(3.0)
        playing = shot(game, "replay-playing")
        self.assertGreater(playing.mean(0, 0, 640, 480), 10, "the replay shows the corridor")
        # The recorded run ends with Esc on the title: the replay ends there by itself.
        self.assertEqual(game.wait(timeout=60), 0)
        self.assertEqual(game.proc.stdout.read(), b"")

        game = self.launch(args=["--window", "--replay", os.path.join(journals, "light-out.hj")])
        self.assertIsNotNone(game.find_window())
        time.sleep(1.0)
        game.key("Escape")
        self.assertEqual(game.wait(), 0)


if __name__ == "__main__":
    unittest.main()
