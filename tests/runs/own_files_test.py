"""own_files_test.py -- the real game writes nothing outside its own folders: the index of the
kept runs is never written through a link, only the game's own staging files are removed at
start, and a journal's path (--record) is left as it was found when the game cannot start.

Usage: own_files_test.py BINARY

The player is an unprivileged user: nobody (through setpriv) when the test runs as root, else
the user running it. Root playing in that player's folder is tried only when the test is root.
"""
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from later_start import later_start_config  # noqa: E402

BINARY = None
PLAY_SECONDS = 1.5
AS_ROOT = os.geteuid() == 0
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def environment(data_home, display=True):
    """The defaults (a settings file that sets nothing) and, with `display`, SDL's dummy drivers; without, no display at all."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=data_home, HOME=data_home,
               XDG_CONFIG_HOME=later_start_config())
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "HAROKA_BINARY"):
        env.pop(name, None)
    if display:
        env["SDL_VIDEODRIVER"] = "dummy"
    return env


class OwnFiles(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="haroka-own-files-")
        os.chmod(self.scratch, 0o755)
        # The player's own copy of the game and a folder of the player's (the build folder may
        # be closed to nobody); the game plays without its pictures and sounds.
        self.home = os.path.join(self.scratch, "home")
        os.mkdir(self.home)
        self.binary = os.path.join(self.scratch, "haroka")
        shutil.copy(BINARY, self.binary)
        os.chmod(self.binary, 0o755)
        self.runs = os.path.join(self.home, "haroka", "runs")
        os.makedirs(self.runs)
        if AS_ROOT:
            for root, folders, files in os.walk(self.home):
                for name in [root] + [os.path.join(root, f) for f in folders + files]:
                    shutil.chown(name, "nobody", "nogroup")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def as_player(self, args, **options):
        prefix = NOBODY if AS_ROOT else []
        return subprocess.Popen(prefix + args, cwd=self.home, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, **options)

    def player_file(self, path, text):
        with open(path, "w") as f:
            f.write(text)
        if AS_ROOT:
            shutil.chown(path, "nobody", "nogroup")

    def player_link(self, target, path):
        os.symlink(target, path)
        if AS_ROOT:
            os.lchown(path, 65534, 65534)

    def session(self, as_root=False):
        """One session on the dummy drivers, ended after PLAY_SECONDS as a closed window ends it."""
        args = [self.binary, "--window"]
        env = environment(self.home)
        game = (subprocess.Popen(args, cwd=self.home, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 env=env) if as_root else self.as_player(args, env=env))
        time.sleep(PLAY_SECONDS)
        game.send_signal(signal.SIGTERM)
        _, errors = game.communicate(timeout=30)
        self.assertEqual(game.returncode, 0, errors)
        return errors

    def assert_index_is_the_games(self):
        index = os.path.join(self.runs, "index.txt")
        self.assertTrue(stat.S_ISREG(os.lstat(index).st_mode), "the index is still a link")
        with open(index) as f:
            self.assertEqual(f.readline(), "haroka runs 1\n")

    def test_index_behind_a_link_replaced_never_written_through(self):
        decoy = os.path.join(self.home, "decoy")
        # A kept run that the index behind the link does not list: the session's start writes
        # the index (a session quit at the title keeps no run of its own).
        self.player_file(os.path.join(self.runs, "20250101-000000_give-up_t0017_hp0_s3_r612.hj"), "x" * 1000)
        cases = [("a relative link to a file of the player's", "../../decoy"),
                 ("an absolute link to it", decoy),
                 ("a link to a missing file", "../../missing")]
        for name, link in cases:
            with self.subTest(name):
                self.player_file(decoy, "the player's own file\n")
                index = os.path.join(self.runs, "index.txt")
                if os.path.lexists(index):
                    os.remove(index)
                self.player_link(link, index)
                self.session()
                self.assert_index_is_the_games()
                with open(decoy) as f:
                    self.assertEqual(f.read(), "the player's own file\n")
                self.assertFalse(os.path.lexists(os.path.join(self.home, "missing")))

    @unittest.skipUnless(AS_ROOT, "root playing in another player's folder needs root")
    def test_root_in_the_players_folder_leaves_roots_files_alone(self):
        """Root keeps the player's XDG_DATA_HOME (as su does); the player's link names a file of
        root's that the player may not even read."""
        secret = os.path.join(self.scratch, "secret")
        with open(secret, "w") as f:
            f.write("root's own\n")
        os.chmod(secret, 0o600)
        self.player_link(secret, os.path.join(self.runs, "index.txt"))
        self.session(as_root=True)
        self.assert_index_is_the_games()
        with open(secret) as f:
            self.assertEqual(f.read(), "root's own\n")
        self.assertEqual(stat.S_IMODE(os.stat(secret).st_mode), 0o600)

    def test_only_the_games_own_staging_files_removed_at_start(self):
        # An index whose replacement was cut short, and a player's backup of a like name.
        staging = os.path.join(self.runs, "index.txt.haroka-k3x9q0.tmp")
        backup = os.path.join(self.runs, "index.txt.backup.tmp")
        self.player_file(staging, "haroka runs 1\n")
        self.player_file(backup, "the player's backup\n")
        self.session()
        self.assertFalse(os.path.exists(staging), "the cut-short copy is left")
        with open(backup) as f:
            self.assertEqual(f.read(), "the player's backup\n")

    def test_record_path_left_as_found_when_the_game_cannot_start(self):
        """No display: the game ends with 255 and removes only a journal it created itself; a
        FIFO or a device is refused at once (status 2), before any window."""
        cases = [("a new file", "new.hj", None, 255),
                 ("a file of the player's", "mine.hj", "file", 255),
                 ("a FIFO", "pipe.hj", "fifo", 2)]
        if AS_ROOT:
            cases.append(("a device node", "fakenull", "device", 2))
        else:
            print("skipped the device node: only root makes one")
        for name, path, kind, status in cases:
            with self.subTest(name):
                full = os.path.join(self.home, path)
                if kind == "file":
                    self.player_file(full, "the player's bytes\n")
                elif kind == "fifo":
                    os.mkfifo(full)
                elif kind == "device":
                    os.mknod(full, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
                if kind and AS_ROOT:
                    shutil.chown(full, "nobody", "nogroup")
                before = os.lstat(full) if kind else None
                game = self.as_player([self.binary, "--window", "--record", path], env=environment(self.home, False))
                try:
                    _, errors = game.communicate(timeout=20)
                except subprocess.TimeoutExpired:
                    game.kill()
                    game.communicate()
                    self.fail("the game blocked on its journal")
                self.assertEqual(game.returncode, status, errors)
                self.assertEqual(len(errors.splitlines()), 1, errors)
                if kind is None:
                    self.assertFalse(os.path.lexists(full), "the journal begun is left")
                    continue
                after = os.lstat(full)
                self.assertEqual((stat.S_IFMT(after.st_mode), after.st_ino),
                                 (stat.S_IFMT(before.st_mode), before.st_ino))
                if kind == "file":
                    with open(full) as f:
                        self.assertEqual(f.read(), "the player's bytes\n")
                else:
                    self.assertIn("%s: cannot write the journal (not a regular file)" % path, errors)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    BINARY = os.path.abspath(sys.argv.pop(1))
    if AS_ROOT and not os.path.exists("/usr/bin/setpriv"):
        raise SystemExit("util-linux's setpriv is needed to play as nobody")
    unittest.main()
