"""e2e_runs_test.py -- every run remembered, with real keys: a run lost by its hit points and a
run given up, each a session of the game started without options, are found with --runs; the
last is watched with --replay last and the best checked with --check best; the records screen
(F2) lists them, shows the chosen one, and comes back after it.

Run from the build directory, like e2e_test.py.
"""
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")


def shot(game, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    return game.screenshot(os.path.join(ARTIFACTS, name + ".png"))


class Runs(harness.GamesInOneFolder, unittest.TestCase):

    def command(self, *args, timeout=120):
        return subprocess.run([harness.game_binary()] + list(args), env=self.display.env, cwd=self.workdir,
                              capture_output=True, text=True, timeout=timeout)

    def session(self, name, play):
        """One session as a player starts it (no option: the question box, Enter for a window):
        Z on the title, `play` until the run is lost and the title is back, then Esc."""
        game = self.launch()
        game.start()
        time.sleep(1.5)
        title = shot(game, name + "-title")
        self.assertGreater(title.mean(0, 0, 640, 400), 10, "the title shows")
        game.key("z")
        time.sleep(1.5)  # the fade and the ready picture
        play(game)
        deadline = time.time() + 180
        while harness.top_differs(shot(game, name + "-now"), title) >= 40:
            self.assertLess(time.time(), deadline, "the run was never lost")
            self.assertIsNone(game.proc.poll(), "the game ended during play")
            time.sleep(0.5)
        game.key_up("Up")
        time.sleep(0.5)
        game.key("Escape")
        self.assertEqual(game.wait(timeout=30), 0)
        self.assertEqual(game.errors(), "")
        # The game ends on Esc's press, before its release reaches the window: released here, or
        # the server holds it down and the next game misses its first Esc.
        harness.run(["xdotool", "keyup", "Escape"], env=self.display.env, check=False)

    def test_lost_and_given_up_runs_listed_replayed_and_checked(self):
        # Up held and never an attack: the foes take the hit points.
        self.session("runs-hit-points", lambda game: game.key_down("Up"))

        # A few seconds of play with attacks, then Tab.
        def give_up(game):
            game.key_down("Up")
            for _ in range(3):
                harness.attack_chain(self.display)
            game.key_up("Up")
            game.key("Tab")
        self.session("runs-give-up", give_up)

        listed = self.command("--runs")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        print(listed.stdout)
        lines = listed.stdout.splitlines()
        self.assertIn("Runs kept in %s: 2," % os.path.join(self.display.data_home, "haroka", "runs"), lines[0])
        runs = [line.split() for line in lines[2:]]
        self.assertEqual([run[2] for run in runs], ["give-up", "game-over"], "newest first")
        given_up, lost = runs
        self.assertEqual(lost[4], "0", "no hit point left")
        self.assertEqual(given_up[4], "0", "a run given up loses its hit points")
        self.assertGreater(int(lost[6]), int(given_up[6]), "the lost run went further")
        self.assertEqual([run[7] for run in runs], ["100%", "100%"], "played at full speed")
        self.assertEqual(given_up[10], "last")
        self.assertEqual(lost[10], "best")
        for run in runs:
            self.assertTrue(os.path.isfile(run[11]), run[11])
            self.assertRegex(os.path.basename(run[11]), r"^\d{8}-\d{6}_(give-up|game-over)_t\d{4}_hp0_s\d_r\d+\.hj$")

        # The last run watched in the window: it plays to its end and the replay ends there.
        replay = self.launch("--window", "--replay", "last")
        self.assertIsNotNone(replay.find_window())
        # The recorded session fades to black between its title and its run: a shot or two may
        # fall there.
        deadline = time.time() + 10
        while shot(replay, "runs-replay-last").mean(0, 0, 640, 480) <= 10 and time.time() < deadline:
            time.sleep(0.3)
        self.assertGreater(shot(replay, "runs-replay-last").mean(0, 0, 640, 480), 10, "the replay shows the run")
        self.assertEqual(replay.wait(timeout=120), 0)
        self.assertEqual(replay.errors(), "")

        checked = self.command("--check", "best")
        self.assertEqual(checked.returncode, 0, checked.stderr)
        self.assertRegex(checked.stdout, r"^ok: \d+ frames\nrun: game-over  TIME \d\d:\d\d  HP 0  shields 3  row %s\n"
                         % re.escape(lost[6]))
        missing = self.command("--check", "best-best")
        self.assertEqual(missing.returncode, 2)
        self.assertIn("no run is kept as 'best-best'", missing.stderr)
        # Watching and checking keep no run of their own.
        self.assertEqual(len(self.command("--runs").stdout.splitlines()), 4)

        # The records screen (F2 on the title) lists both; Z watches the chosen one in the game's
        # own window, and Esc comes back to the screen.
        # A fresh server (the old windows' ids may come back), with the same kept runs.
        fresh = harness.Display()
        shutil.copytree(self.display.data_home, fresh.data_home, dirs_exist_ok=True)
        self.display.close()
        self.display = fresh
        game = self.launch("--window")
        self.assertIsNotNone(game.find_window())
        time.sleep(1.0)
        title = shot(game, "records-title")
        game.key("F2", after=0.4)
        records = shot(game, "records-screen")
        self.assertLess(records.mean(0, 0, 640, 400), title.mean(0, 0, 640, 400), "the title darkened behind")
        game.key("z", after=0.5)
        game.window = None
        self.assertIsNotNone(game.find_window(), "the chosen run is not shown")
        # The watched session begins on its own title, as long as its player stayed there.
        deadline = time.time() + 15
        watched = shot(game, "records-watching")
        while harness.top_differs(watched, title) <= 40 and time.time() < deadline:
            time.sleep(0.3)
            watched = shot(game, "records-watching")
        self.assertGreater(harness.top_differs(watched, title), 40, "the run shows, not the title")
        # Esc pressed and released through the server, not the window: the window it was pressed
        # in is gone by the release, which the server would otherwise keep down.
        harness.run(["xdotool", "keydown", "Escape", "sleep", "0.1", "keyup", "Escape"], env=self.display.env,
                    check=False)
        time.sleep(1.0)
        game.window = None
        self.assertIsNotNone(game.find_window(), "not back on the records screen")
        time.sleep(1.0)
        back = shot(game, "records-back")
        self.assertLess(harness.top_differs(back, records), 40, "the records screen again")
        game.key("Escape", after=0.5)  # back to the title
        self.assertIsNone(game.wait(timeout=0.5))
        game.key("F12")
        self.assertEqual(game.wait(timeout=20), 0)
        # Sessions spent watching kept runs are no runs of their own.
        self.assertEqual(len(self.command("--runs").stdout.splitlines()), 4)


if __name__ == "__main__":
    unittest.main()
