"""package_test.py -- the Debian package: built by CPack, inspected, checked by the validators and
lintian, then installed with apt, played to the title in a virtual X server, and removed.

Run from the build directory after a full build. The install step needs root (apt-get).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

BUILD = os.getcwd()
ARTIFACTS = os.path.join(BUILD, "artifacts", "package")
ICON_SIZES = (16, 32, 48, 64, 128, 256)
DATA = "usr/share/games/haroka"
# What a player's session finds on its PATH.
SESSION_PATH = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"
PLAYER = 65534  # nobody: a player without root's rights


def run(cmd, timeout=120, env=None, cwd=None):
    """Runs a command; its exit status and its output and errors together."""
    result = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, env=env, cwd=cwd)
    return result.returncode, result.stdout + result.stderr


def errors(report):
    """The error lines ("E: ...") of a validator's or lintian's report."""
    return [line for line in report.splitlines() if line.startswith("E:")]


def expected_files():
    """Every file the package must hold, by its path inside the package."""
    files = {"usr/games/haroka", "usr/share/applications/haroka.desktop",
             "usr/share/metainfo/haroka.metainfo.xml", "usr/share/man/man6/haroka.6.gz",
             "usr/share/man/ja/man6/haroka.6.gz",
             "usr/share/doc/haroka/copyright", "usr/share/doc/haroka/changelog.gz"}
    files |= {"usr/share/icons/hicolor/%dx%d/apps/haroka.png" % (n, n) for n in ICON_SIZES}
    game = os.path.join(BUILD, "game")
    for folder in ("img", "snd"):
        for name in os.listdir(os.path.join(game, folder)):
            files.add("%s/%s/%s" % (DATA, folder, name))
    return files


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="haroka-package-")
        status, out = run([os.path.join(BUILD, "game", "haroka"), "--version"])
        cls.version = out.split()[-1]
        status, out = run(["cpack", "-G", "DEB", "-B", cls.scratch], timeout=900, cwd=BUILD)
        if status != 0:
            raise RuntimeError("cpack failed:\n" + out)
        debs = [name for name in os.listdir(cls.scratch) if name.endswith(".deb")]
        if len(debs) != 1:
            raise RuntimeError("cpack wrote %s" % debs)
        cls.deb = os.path.join(cls.scratch, debs[0])
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_control_fields_and_files(self):
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        self.assertEqual(os.path.basename(self.deb), "haroka_%s_%s.deb" % (self.version, arch))
        self.assertEqual(self.field("Package"), "haroka")
        self.assertEqual(self.field("Version"), self.version)
        self.assertEqual(self.field("Section"), "games")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
        self.assertTrue(self.field("Description").startswith("run through a dark cave to its exit\n "))
        # The libraries the program links, found by dpkg-shlibdeps, and the font packages.
        depends = {re.split(r"[ (]", item.strip())[0] for item in self.field("Depends").split(",")}
        for needed in ("fonts-ipafont-gothic", "fonts-wqy-zenhei", "fonts-unifont", "libc6", "libsdl2-2.0-0",
                       "libsdl2-image-2.0-0",
                       "libsdl2-mixer-2.0-0", "libmpg123-0", "libsdl2-ttf-2.0-0"):
            self.assertIn(needed, depends)
        self.assertFalse([name for name in depends if name.endswith("-dev")])

        held = set()
        for top, _, names in os.walk(self.root):
            held |= {os.path.relpath(os.path.join(top, name), self.root) for name in names}
        self.assertEqual(held, expected_files())
        self.assertTrue(os.access(os.path.join(self.root, "usr/games/haroka"), os.X_OK))
        for n in ICON_SIZES:
            icon = harness.Picture(os.path.join(self.root, "usr/share/icons/hicolor/%dx%d/apps/haroka.png" % (n, n)))
            self.assertEqual((icon.width, icon.height), (n, n))
            self.assertTrue(15 < icon.mean(0, 0, n, n) < 200, "icon %d is blank" % n)

    def test_desktop_entry_metainfo_and_manual(self):
        entry_path = os.path.join(self.root, "usr/share/applications/haroka.desktop")
        status, out = run(["desktop-file-validate", entry_path])
        self.assertEqual((status, out), (0, ""))
        with open(entry_path, encoding="utf-8") as f:
            entry = f.read().splitlines()
        # The menu starts the installed program and keeps the question box.
        for line in ("Exec=/usr/games/haroka", "Icon=haroka", "Categories=Game;ActionGame;",
                     "Name=Haroka", "Name[ja]=ハロカ"):
            self.assertIn(line, entry)
        self.assertTrue(any(line.startswith("Comment=") for line in entry))
        self.assertTrue(any(line.startswith("Comment[ja]=") for line in entry))

        metainfo = os.path.join(self.root, "usr/share/metainfo/haroka.metainfo.xml")
        status, out = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        print("appstreamcli validate:\n" + out)
        self.assertEqual(errors(out), [])
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        self.assertIn('<launchable type="desktop-id">haroka.desktop</launchable>', text)
        self.assertIn('<release version="%s"' % self.version, text)
        self.assertIn("<project_license>MIT</project_license>", text)
        with open(os.path.join(self.root, "usr/share/doc/haroka/copyright"), encoding="utf-8") as f:
            self.assertIn("License: Expat", f.read())

        manual = os.path.join(self.root, "usr/share/man/man6/haroka.6.gz")
        # A new user's shell may set no locale at all: the page still reads cleanly there.
        bare = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "MANWIDTH": "80"}
        result = subprocess.run(["man", "--warnings", "-l", manual], capture_output=True, text=True, env=bare)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn("(kuria-deta).txt", result.stdout)
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        result = subprocess.run(["man", "--warnings", "-l", manual], capture_output=True, text=True, env=env)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn("クリアデータ.txt", result.stdout)
        for words in ("--window", "--fullscreen", "--record", "--replay", "--check", "Alt+Enter",
                      "GAMEPAD", "/usr/share/games/haroka", "$XDG_DATA_HOME/haroka", "EXIT STATUS", "255",
                      "DIAGNOSTICS", "another copy of the game is already running"):
            self.assertIn(words, result.stdout)

    def test_lintian_finds_no_error(self):
        status, out = run(["lintian", "--pedantic", "-I", "--tag-display-limit", "0", self.deb], timeout=600)
        print("lintian:\n" + out)
        self.assertEqual(errors(out), [])
        # Built with Debian's hardening flags: no "hardening-no-..." tag of any level.
        self.assertEqual([line for line in out.splitlines() if "hardening-" in line], [])

    @unittest.skipUnless(os.geteuid() == 0, "installing needs root")
    def test_install_play_and_remove(self):
        status, out = run(["dpkg-query", "-W", "-f", "${Status}", "haroka"])
        if "installed" in out and "not-installed" not in out:
            self.skipTest("another haroka package is installed here")
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        apt = ["apt-get", "-o", "DPkg::Lock::Timeout=600", "-y", "-q"]
        status, out = run(apt + ["install", "--no-install-recommends", self.deb], timeout=900, env=env)
        self.assertEqual(status, 0, out)
        try:
            status, out = run(["dpkg-query", "-L", "haroka"])
            installed = [path for path in out.split() if os.path.isfile(path)]
            self.assertIn("/usr/games/haroka", installed)
            self.assertEqual(shutil.which("haroka", path=SESSION_PATH), "/usr/games/haroka")
            self.play_from_menu()
        finally:
            status, out = run(apt + ["remove", "haroka"], timeout=900, env=env)
        self.assertEqual(status, 0, out)
        self.assertEqual([path for path in installed if os.path.lexists(path)], [])
        for folder in ("/usr/share/games/haroka", "/usr/share/doc/haroka"):
            self.assertFalse(os.path.exists(folder), folder)

    def play_from_menu(self):
        """Starts the menu entry's command as a player who may not write the game's folders
        (nobody, which also keeps it clear of the single-copy lock of other runs here), from
        an unrelated folder: the title shows, so the data was found, and the game runs in the
        player's data folder, created for it."""
        with open("/usr/share/applications/haroka.desktop", encoding="utf-8") as f:
            command = [line[5:] for line in f.read().splitlines() if line.startswith("Exec=")][0]
        home = tempfile.mkdtemp(prefix="haroka-home-")
        os.chown(home, PLAYER, PLAYER)
        player = os.path.join(self.scratch, "player")
        with open(player, "w") as f:
            f.write("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups %s\n" % (PLAYER, PLAYER, command))
        os.chmod(player, 0o755)
        display = harness.Display()
        game = harness.Game(display, home, {"HOME": home, "XDG_DATA_HOME": ""}, binary=player)
        try:
            game.start()
            time.sleep(0.5)
            os.makedirs(ARTIFACTS, exist_ok=True)
            title = game.screenshot(os.path.join(ARTIFACTS, "installed-title.png"))
            self.assertGreater(title.mean(0, 0, 640, 400), 10)
            folder = os.path.join(home, ".local", "share", "haroka")
            self.assertEqual(os.readlink("/proc/%d/cwd" % game.proc.pid), folder)
            self.assertEqual(os.stat(folder).st_uid, PLAYER)
            game.key("Escape")
            self.assertEqual(game.wait(), 0)
        finally:
            game.kill()
            display.close()
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
