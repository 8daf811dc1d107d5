"""kept_runs_test.py -- the real game keeping its runs, headless: every session journaled and
named after its end, the index rebuilt when damaged, the folder kept within its bound, and a runs
folder that cannot be used (unwritable, full, missing) costing one line and never the game.

Usage: kept_runs_test.py BINARY   (the game beside its generated img/ and snd/)

Only a session in which a run began is kept: each session that is to be kept runs in a private
Xvfb, where Z on the title begins a run, and is ended a moment later as a window closed by the
system would end it (SIGTERM), in the run's first second (a quit); a session left on the title
runs on SDL's dummy drivers and keeps nothing. The end a run reaches with real keys is the
desktop end-to-end test's.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from later_start import later_start_config  # noqa: E402

BINARY = None
BOUND = 10_000_000          # the runs folder stays under this
JOURNAL_ROOM = 4_000_000    # what it keeps free for the journal being recorded
INDEX_ROOM = 64 * 1024      # and for the index
PLAY_SECONDS = 1.5


def headless_env(data_home, **more):
    # No settings file, wherever the test runs and as whichever user: the defaults, silently.
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=data_home,
               XDG_CONFIG_HOME=later_start_config())
    env.pop("HAROKA_BINARY", None)
    env.update(more)
    return {k: v for k, v in env.items() if v is not None}


class Display:
    """A private Xvfb, in which a session's window takes Z (the display number its own)."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().decode().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.xvfb.kill()
        self.xvfb.wait()


DISPLAY = None  # started by the first session that begins a run


def begin_run(proc, env):
    """Z on the title of the session's window, once it shows: the run begins after the title's fade."""
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline and proc.poll() is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            time.sleep(0.4)  # the window that stays, and the title taking keys
            # Z three times: a loaded machine's title may miss one; the others strike in the run.
            subprocess.run(["timeout", "8", "xdotool", "windowfocus", "--sync", found[-1]]
                           + ["keydown", "z", "sleep", "0.15", "keyup", "z", "sleep", "0.3"] * 3,
                           env=env, capture_output=True)
            return True
        time.sleep(0.05)
    return False


def x11_env(env):
    """`env` for a session in the private Xvfb. A sanitized build leaves leak checking to the
    sessions on the dummy driver: the X11 and D-Bus libraries keep, for the process, what they
    allocate as the window opens."""
    more = dict(SDL_VIDEODRIVER="x11", DISPLAY=DISPLAY.name)
    more["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return dict(env, **more)


def session(env, prefix=(), cwd=None, binary=None, run=True):
    """One session of the game in a window, ended PLAY_SECONDS after it began its run (with `run`,
    in a private Xvfb), or after PLAY_SECONDS on the title (without it, on the dummy driver).
    Returns (status, seconds it lasted, lines on standard error)."""
    global DISPLAY
    if run:
        if DISPLAY is None:
            DISPLAY = Display()
        env = x11_env(env)
    start = time.monotonic()
    proc = subprocess.Popen(list(prefix) + [binary or BINARY, "--window"], env=env, cwd=cwd or os.path.dirname(BINARY),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run:
        begin_run(proc, env)
    time.sleep(PLAY_SECONDS)
    proc.send_signal(signal.SIGTERM)
    out, err = proc.communicate(timeout=30)
    return proc.returncode, time.monotonic() - start, err.splitlines()


def runs_of(data_home):
    """The runs `--runs` lists: a dict per line (end, time, hp, speed, version, names, journal)."""
    out = subprocess.run([BINARY, "--runs"], env=headless_env(data_home), capture_output=True, text=True, timeout=30)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    runs = []
    for line in lines[2:] if len(lines) > 1 else []:
        words = line.split()
        runs.append({"end": words[2], "time": words[3], "hp": words[4], "speed": words[7], "version": words[8],
                     "names": words[10], "journal": " ".join(words[11:])})
    return runs, lines


def journals(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".hj"))


class KeptRuns(unittest.TestCase):
    def setUp(self):
        self.data_home = tempfile.mkdtemp(prefix="haroka-runs-")
        self.folder = os.path.join(self.data_home, "haroka", "runs")

    def tearDown(self):
        shutil.rmtree(self.data_home, ignore_errors=True)

    def play(self, run=True, **env):
        status, lasted, errors = session(headless_env(self.data_home, **env), run=run)
        self.assertEqual(status, 0, errors)
        self.assertGreaterEqual(lasted, PLAY_SECONDS, "the game ended before it was closed")
        return errors

    def test_sessions_named_after_their_end_indexed_listed_and_checked(self):
        for _ in range(2):
            self.assertEqual(self.play(), [])
        names = journals(self.folder)
        self.assertEqual(len(names), 2)
        for name in names:
            self.assertRegex(name, r"^\d{8}-\d{6}_quit_t000\d_hp100_s3_r\d+\.hj$")
        with open(os.path.join(self.folder, "index.txt")) as f:
            index = f.read().splitlines()
        self.assertEqual(index[0], "haroka runs 1")
        self.assertEqual([line.split("\t")[-1] for line in index[1:-1]], names)
        self.assertRegex(index[-1], r"^end\t2\t[0-9a-f]{8}$")
        runs, lines = runs_of(self.data_home)
        self.assertIn("Runs kept in %s: 2," % self.folder, lines[0])
        self.assertEqual([r["journal"] for r in runs], [os.path.join(self.folder, n) for n in reversed(names)])
        # The newest is last; the best of the two is whichever went further, which a loaded
        # machine's timing decides.
        self.assertEqual(runs[0]["names"].split(",")[0], "last")
        self.assertEqual(sum("best" in r["names"].split(",") for r in runs), 1)
        self.assertEqual([r["end"] for r in runs], ["quit", "quit"])

        check = subprocess.run([BINARY, "--check", "last"], env=headless_env(self.data_home), capture_output=True,
                               text=True, timeout=60, cwd=os.path.dirname(BINARY))
        self.assertEqual(check.returncode, 0, check.stderr)
        self.assertRegex(check.stdout, r"^ok: \d+ frames\nrun: quit  TIME 00:0\d  HP 100  shields 3  row \d+\n")
        missing = subprocess.run([BINARY, "--replay", "best-good"], env=headless_env(self.data_home),
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual((missing.returncode, missing.stderr),
                         (2, "haroka: no run is kept as 'best-good' (haroka --runs lists the kept runs)\n"))

    def test_session_quit_at_the_title_is_not_kept(self):
        """A session opened and quit at the title, with no run begun, leaves no journal and no
        line in --runs, beside a kept run and after it."""
        self.assertEqual(self.play(), [])
        kept = journals(self.folder)
        with open(os.path.join(self.folder, "index.txt"), "rb") as f:
            index = f.read()
        for _ in range(2):
            self.assertEqual(self.play(run=False), [])
        self.assertEqual(journals(self.folder), kept)
        with open(os.path.join(self.folder, "index.txt"), "rb") as f:
            self.assertEqual(f.read(), index)
        runs, _ = runs_of(self.data_home)
        self.assertEqual([os.path.basename(r["journal"]) for r in runs], kept)
        # A first session quit at the title: nothing to list.
        shutil.rmtree(self.folder)
        self.assertEqual(self.play(run=False), [])
        self.assertEqual((journals(self.folder), runs_of(self.data_home)[0]), ([], []))

    def test_run_kept_with_settings_of_its_own_checks_whatever_settings_the_player_has_now(self):
        """A kept run played with settings other than the defaults (the replay journal recorded
        so: attack on Space, quieter music, mute, calmer flashes, hits under them) is checked by
        its name with the settings its journal keeps, not the player's settings file of now."""
        os.makedirs(self.folder)
        journal = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays", "settings-from-file.hj")
        shutil.copy(journal, os.path.join(self.folder, "20250101-000000_light-out_t0030_hp100_s3_r100.hj"))
        config = os.path.join(self.data_home, "config")
        os.makedirs(os.path.join(config, "haroka"))
        with open(os.path.join(config, "haroka", "settings.ini"), "w") as f:
            f.write("music_volume = 9\neffects_volume = 2\ncalmer_flashes = off\n")
        for player_config in (config, later_start_config()):
            check = subprocess.run([BINARY, "--check", "last"], env=headless_env(self.data_home, XDG_CONFIG_HOME=player_config),
                                   capture_output=True, text=True, timeout=60, cwd=os.path.dirname(BINARY))
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            self.assertRegex(check.stdout, r"^ok: \d+ frames\nrun: light-out ")

    def test_second_copy_changes_nothing_in_the_folder(self):
        """A copy refused by the single-copy rule touches the runs folder not at all: with 21 kept
        runs beside a running game, it gives none up and leaves the index as it was."""
        os.makedirs(self.folder)
        for i in range(21):
            with open(os.path.join(self.folder, f"20250101-0000{i:02d}_give-up_t0017_hp0_s3_r612.hj"), "wb") as f:
                f.write(b"x" * 1000)
        env = headless_env(self.data_home)
        first = subprocess.Popen([BINARY, "--window"], env=env, cwd=os.path.dirname(BINARY),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(1.0)

        def folder_now():
            """Every file's bytes, but the running game's own journal, which grows as it plays."""
            found = {}
            for name in sorted(os.listdir(self.folder)):
                with open(os.path.join(self.folder, name), "rb") as f:
                    found[name] = f.read() if "_" in name or not name.endswith(".hj") else b"(recording)"
            return found

        try:
            before = folder_now()
            self.assertEqual(len([n for n in before if n.endswith(".hj")]), 21, sorted(before))
            second = subprocess.run([BINARY, "--window"], env=env, cwd=os.path.dirname(BINARY), capture_output=True,
                                    text=True, timeout=30)
            self.assertEqual((second.returncode, second.stderr),
                             (255, "haroka: another copy of the game is already running\n"))
            self.assertEqual(folder_now(), before)
        finally:
            first.send_signal(signal.SIGTERM)
            first.communicate(timeout=30)

    def test_second_copy_keeps_nothing_and_takes_nothing(self):
        """A copy started beside a running game stops at once: its journal goes, the running
        game's stays whole."""
        global DISPLAY
        if DISPLAY is None:
            DISPLAY = Display()
        env = x11_env(headless_env(self.data_home))
        first = subprocess.Popen([BINARY, "--window"], env=env, cwd=os.path.dirname(BINARY),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.assertTrue(begin_run(first, env))
        second = subprocess.run([BINARY, "--window"], env=env, cwd=os.path.dirname(BINARY), capture_output=True,
                                text=True, timeout=30)
        self.assertEqual(second.returncode, 255)
        self.assertEqual(second.stderr, "haroka: another copy of the game is already running\n")
        time.sleep(PLAY_SECONDS)
        first.send_signal(signal.SIGTERM)
        _, errors = first.communicate(timeout=30)
        self.assertEqual((first.returncode, errors), (0, ""))
        names = journals(self.folder)
        self.assertEqual(len(names), 1, names)
        self.assertIn("_quit_", names[0])
        check = subprocess.run([BINARY, "--check", "last"], env=env, capture_output=True, text=True, timeout=60,
                               cwd=os.path.dirname(BINARY))
        self.assertEqual(check.returncode, 0, check.stderr)

    def test_torn_or_damaged_index_rebuilt_from_the_journals(self):
        self.play()
        self.play()
        with open(os.path.join(self.folder, "index.txt"), "rb") as f:
            whole = f.read()
        damages = [
            ("torn in half", whole[:len(whole) // 2]),
            ("a figure changed", re.sub(rb"\t00:0(\d)\t", lambda m: b"\t01:0%s\t" % m.group(1), whole, count=1)),
            ("not an index", b"\x00\xff" * 300),
            ("empty", b""),
        ]
        kept = 2
        for name, damaged in damages:
            with self.subTest(name):
                with open(os.path.join(self.folder, "index.txt"), "wb") as f:
                    f.write(damaged)
                errors = self.play()
                kept += 1
                self.assertEqual(len(errors), 1, errors)
                self.assertIn("index.txt was damaged: rebuilt from the journals", errors[0])
                runs, lines = runs_of(self.data_home)
                self.assertNotIn("damaged", "\n".join(lines))
                self.assertEqual(len(runs), kept)
                # Read back from the journals' headers, the version is the game's.
                self.assertEqual({r["version"] for r in runs}, {lines[2].split()[8]})
                self.assertNotEqual(runs[0]["version"], "?")
        # A folder in the index's place: the runs are still kept, the index cannot be.
        os.remove(os.path.join(self.folder, "index.txt"))
        os.mkdir(os.path.join(self.folder, "index.txt"))
        errors = self.play()
        self.assertEqual(len(errors), 1, errors)
        self.assertEqual(len(journals(self.folder)), kept + 1)

    def test_folder_kept_within_its_bound_bests_for_ever(self):
        """Forty old runs of 400 KB, 16 MB in all, two of them the best of an ending, beside a
        file of the player's: one session later the folder holds the new run, both bests and the
        newest others that fit beside room for the next journal; the player's file stays."""
        os.makedirs(self.folder)
        size = 400_000
        names = []
        for i in range(40):
            end = {0: "bad_t0200_hp5_s0_r4000", 1: "best_t0300_hp5_s3_r4000"}.get(i, "give-up_t0010_hp0_s3_r50")
            name = "2026010%d-%02d%02d00_%s.hj" % (1 + i // 20, i % 20, i % 60, end)
            names.append(name)
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(b"\x01" * size)
        with open(os.path.join(self.folder, "notes.txt"), "wb") as f:
            f.write(b"n" * 100_000)
        self.play()
        kept = journals(self.folder)
        new = [n for n in kept if n not in names]
        self.assertEqual(len(new), 1)
        old_kept = [n for n in kept if n in names]
        # What fits beside the journal of the next session, the index and the player's file.
        budget = BOUND - JOURNAL_ROOM - INDEX_ROOM - 100_000 - os.path.getsize(os.path.join(self.folder, new[0]))
        fitting = budget // size
        self.assertEqual(old_kept, names[:2] + names[40 - (fitting - 2):])
        total = sum(os.path.getsize(os.path.join(self.folder, n)) for n in os.listdir(self.folder))
        self.assertLessEqual(total, BOUND - JOURNAL_ROOM)
        self.assertTrue(os.path.exists(os.path.join(self.folder, "notes.txt")))
        runs, _ = runs_of(self.data_home)
        self.assertEqual({r["names"] for r in runs if r["end"] in ("bad", "best")}, {"best-bad", "best,best-best"})


class UnusableFolders(unittest.TestCase):
    """A runs folder the game cannot use costs one line on standard error; the game plays on."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="haroka-runs-")
        os.chmod(self.scratch, 0o755)

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def check_one_line_and_played(self, result, said):
        status, lasted, errors = result
        self.assertEqual(status, 0, errors)
        self.assertGreaterEqual(lasted, PLAY_SECONDS, "the game ended before it was closed")
        self.assertEqual(len(errors), 1, errors)
        self.assertTrue(errors[0].startswith("haroka: "), errors)
        self.assertIn(said, errors[0])

    def test_folder_missing_refused_or_not_a_folder(self):
        data = os.path.join(self.scratch, "data")
        os.makedirs(os.path.join(data, "haroka"))
        with open(os.path.join(data, "haroka", "runs"), "w") as f:
            f.write("a file where the runs folder goes")
        cases = [
            ("no folder of the player's", headless_env("relative", HOME=None),
             "the runs are not kept: no folder of yours for them"),
            ("a file in the folder's place", headless_env(data),
             "the runs are not kept: %s/haroka/runs: Not a directory" % data),
        ]
        for name, env, said in cases:
            with self.subTest(name):
                self.check_one_line_and_played(session(env, run=False), said)

    @unittest.skipUnless(os.geteuid() == 0 and os.path.exists("/usr/bin/setpriv"),
                         "dropping to an unprivileged player needs root and setpriv")
    def test_unwritable_folders_as_a_player(self):
        # A copy of the game that the user nobody may run, and a working directory it may enter
        # (the game plays without its pictures and sounds).
        binary = os.path.join(self.scratch, "haroka")
        shutil.copy(BINARY, binary)
        os.chmod(binary, 0o755)
        work = os.path.join(self.scratch, "work")
        os.mkdir(work)
        os.chmod(work, 0o777)
        nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        for name, mode, said in (("runs folder read-only", 0o555, ".hj: Permission denied"),
                                 ("data folder read-only, no runs folder yet", None, "runs: Permission denied")):
            with self.subTest(name):
                data = tempfile.mkdtemp(dir=self.scratch)
                os.makedirs(os.path.join(data, "haroka"))
                if mode is not None:
                    os.makedirs(os.path.join(data, "haroka", "runs"))
                    shutil.chown(os.path.join(data, "haroka", "runs"), "nobody", "nogroup")
                    os.chmod(os.path.join(data, "haroka", "runs"), mode)
                os.chmod(os.path.join(data, "haroka"), 0o555)
                os.chmod(data, 0o755)
                result = session(headless_env(data), prefix=nobody, cwd=work, binary=binary, run=False)
                self.check_one_line_and_played(result, said)
                if mode is not None:
                    self.assertEqual(os.listdir(os.path.join(data, "haroka", "runs")), [])

    def test_full_disk_and_no_free_inodes(self):
        """The runs folder on a small memory disk in a mount namespace of the test's own, filled
        up before the game starts."""
        probe = subprocess.run(["unshare", "-m", "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("mount namespaces are refused here")
        script = r'''
            set -u
            mount -t tmpfs -o "$3" tmpfs "$1" || exit 99
            mkdir -p "$1/haroka/runs"
            head -c "$4" /dev/zero > "$1/filler" 2>/dev/null
            i=0; while [ $i -lt "$5" ] && touch "$1/n$i" 2>/dev/null; do i=$((i + 1)); done
            cd "$(dirname "$2")"
            "$2" --window & game=$!
            sleep %s; kill -TERM $game; wait $game; echo "status $?"
            echo "kept: $(ls "$1/haroka/runs")"
        ''' % PLAY_SECONDS
        cases = (("full disk", "size=64k", 1_000_000, 0, "the journal could not be written (No space left"),
                 ("no free inodes", "size=1m,nr_inodes=64", 0, 1000, "the runs are not kept"))
        for name, options, filler, inodes, said in cases:
            with self.subTest(name):
                disk = tempfile.mkdtemp(dir=self.scratch)
                out = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", disk,
                                      BINARY, options, str(filler), str(inodes)], env=headless_env(disk),
                                     capture_output=True, text=True, timeout=60)
                if out.returncode == 99:
                    self.skipTest("a tmpfs cannot be mounted here")
                self.assertIn("status 0", out.stdout, out.stderr)
                # An empty journal is no run: nothing is left in the folder.
                self.assertIn("\nkept: \n", out.stdout)
                errors = out.stderr.splitlines()
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(said, errors[0])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    BINARY = os.path.abspath(sys.argv.pop(1))
    try:
        unittest.main()
    finally:
        if DISPLAY is not None:
            DISPLAY.close()
