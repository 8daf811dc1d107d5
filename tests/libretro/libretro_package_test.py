"""libretro_package_test.py -- the core's own package, libretro-haroka: built beside the game's,
lintian clean, installed with apt together with the game's package, found by Debian's RetroArch
by its short name and its info file (RetroArch's own core-info cache), run to the title from
where the package put it, and removed, leaving nothing behind.

Usage: libretro_package_test.py BUILD_DIR FRONTEND JOURNAL   (root: the install step uses apt-get)
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

BUILD, FRONTEND, JOURNAL = sys.argv[1:4]
ARTIFACTS = os.path.join(BUILD, "artifacts", "libretro-package")
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True, text=True,
                           check=True).stdout.strip()
CORE = "/usr/lib/%s/libretro/haroka_libretro.so" % MULTIARCH
INFO = "/usr/share/libretro/info/haroka_libretro.info"
APT = ["apt-get", "-o", "DPkg::Lock::Timeout=600", "-y", "-q"]
FRAMES = 30


def run(cmd, timeout=300, env=None, cwd=None):
    result = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, env=env, cwd=cwd)
    return result.returncode, result.stdout + result.stderr


def installed(package):
    status, out = run(["dpkg-query", "-W", "-f", "${Status}", package])
    return status == 0 and "installed" in out and "not-installed" not in out


def read_rzip(path):
    """RetroArch's compressed files: a 20-byte header, then zlib chunks, each after its size."""
    data = open(path, "rb").read()
    assert data[:8] == b"#RZIPv\x01#", "not an rzip file"
    out, at = b"", 20
    while at + 4 <= len(data):
        size = int.from_bytes(data[at:at + 4], "little")
        out += zlib.decompress(data[at + 4:at + 4 + size])
        at += 4 + size
    return out.decode()


class LibretroPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(ARTIFACTS, exist_ok=True)
        cls.scratch = tempfile.mkdtemp(prefix="haroka-libretro-package-")
        status, out = run(["cpack", "-G", "DEB", "-B", cls.scratch], timeout=900, cwd=BUILD)
        if status != 0:
            raise RuntimeError("cpack failed:\n" + out)
        status, out = run(["cmake", "--build", BUILD, "--target", "libretro_package"], timeout=600)
        if status != 0:
            raise RuntimeError("the core's package failed:\n" + out)
        cls.game = glob.glob(os.path.join(cls.scratch, "haroka_*.deb"))[0]
        cls.core = glob.glob(os.path.join(BUILD, "libretro-haroka_*.deb"))[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_lintian_finds_nothing_to_warn_of(self):
        status, out = run(["lintian", "--pedantic", "-I", "--tag-display-limit", "0", self.core], timeout=600)
        with open(os.path.join(ARTIFACTS, "lintian.txt"), "w") as f:
            f.write(out)
        bad = [line for line in out.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual(bad, [], out)

    def test_install_find_play_and_remove(self):
        if installed("haroka") or installed("libretro-haroka"):
            self.skipTest("the game is installed on this machine already; its packages are left alone")
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        status, out = run(APT + ["install", "--no-install-recommends", self.game, self.core], timeout=900, env=env)
        self.assertEqual(status, 0, out)
        try:
            self.assertTrue(os.path.isfile(CORE) and os.path.isfile(INFO))
            self.found_and_played()
        finally:
            status, out = run(APT + ["purge", "libretro-haroka", "haroka"], timeout=900, env=env)
        self.assertEqual(status, 0, out)
        self.assertFalse(os.path.exists(CORE) or os.path.exists(INFO) or os.path.exists("/usr/share/games/haroka"))

    def found_and_played(self):
        home = os.path.join(self.scratch, "home")
        info = os.path.join(self.scratch, "info")
        os.makedirs(home)
        os.makedirs(info)
        # The installed info file alone in an info folder of the test's, so that RetroArch's
        # cache of what it read lands there and not in the system's folder.
        os.symlink(INFO, os.path.join(info, os.path.basename(INFO)))
        config = os.path.join(self.scratch, "retroarch.cfg")
        with open(config, "w") as f:
            f.write('video_driver = "null"\naudio_driver = "null"\ninput_driver = "null"\n'
                    'input_joypad_driver = "null"\njoypad_driver = "null"\nmenu_driver = "null"\n'
                    'video_gpu_screenshot = "false"\nconfig_save_on_exit = "false"\ngamemode_enable = "false"\n'
                    'libretro_directory = "/usr/lib/%s/libretro"\nlibretro_info_path = "%s"\n'
                    'core_info_cache_enable = "true"\n' % (MULTIARCH, info))
        shot = os.path.join(self.scratch, "title.png")
        # By its short name, from the cores folder where Debian's RetroArch looks.
        status, out = run(["dbus-run-session", "--", "retroarch", "--verbose", "--config", config, "-L", "haroka",
                           "--max-frames=%d" % FRAMES, "--max-frames-ss", "--max-frames-ss-path=" + shot],
                          env=dict(os.environ, HOME=home), timeout=120)
        with open(os.path.join(ARTIFACTS, "retroarch.stderr"), "w") as f:
            f.write(out)
        self.assertEqual(status, 0, out)
        self.assertIn('matches core file "%s"' % CORE, out)
        cache = read_rzip(os.path.join(info, "core_info.cache"))
        for field in ('"display_name":"Haroka"', '"licenses":"MIT"', '"supported_extensions":"hj"'):
            self.assertIn(field, cache)
        # The installed core found the game package's pictures: the title as the desktop drew it.
        status, out = run([FRONTEND, "-", "picture", JOURNAL, shot, str(FRAMES + 1)])
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
