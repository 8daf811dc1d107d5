"""later_start.py -- a settings folder for the runs tests whose settings file sets nothing.

The game reads it as a later start's: the defaults, the title at once (a first start would hold
the key list up, and write its settings file where the test did not ask for one).
"""
import atexit
import os
import shutil
import tempfile

_folder = None


def later_start_config():
    """The folder (made once per test program, removed as it ends), readable by any user."""
    global _folder
    if _folder is None:
        _folder = tempfile.mkdtemp(prefix="haroka-test-config-")
        atexit.register(shutil.rmtree, _folder, True)
        os.makedirs(os.path.join(_folder, "haroka"))
        settings = os.path.join(_folder, "haroka", "settings.ini")
        with open(settings, "w") as f:
            f.write("# the defaults\n")
        for path, mode in ((_folder, 0o755), (os.path.dirname(settings), 0o755), (settings, 0o644)):
            os.chmod(path, mode)
    return _folder
