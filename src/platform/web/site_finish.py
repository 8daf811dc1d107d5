#!/usr/bin/env python3
"""site_finish.py -- finishes the built site: precompressed copies beside the files, and the
service worker that names the build and the digest of every file.

Every file worth compressing gets NAME.gz (and NAME.br when the brotli command is there), which
a web server sends to browsers that accept them; a copy that saves less than a tenth is left
out. The worker (from its template) lists every plain file with its SHA-256 and is named by a
digest of that list, so that any change of any file makes a new build.

Usage: site_finish.py SITE_DIR WORKER_TEMPLATE [--gzip-only]
(--gzip-only: no brotli copies, which take half a minute; for the tests' quick rebuilds)
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

WORKER = "sw.js"
VARIANTS = (".gz", ".br")


def compress(path, brotli):
    """Writes the compressed copies of a file that are worth keeping; removes the others."""
    with open(path, "rb") as f:
        plain = f.read()
    copies = {".gz": gzip.compress(plain, compresslevel=9, mtime=0)}
    if brotli and shutil.which("brotli"):
        copies[".br"] = subprocess.run(["brotli", "-q", "11", "-c", path], check=True, stdout=subprocess.PIPE).stdout
    for ext in VARIANTS:
        data = copies.get(ext)
        if data is not None and len(data) < 0.9 * len(plain):
            with open(path + ext, "wb") as f:
                f.write(data)
        elif os.path.exists(path + ext):
            os.remove(path + ext)


def main():
    site, template = sys.argv[1], sys.argv[2]
    brotli = "--gzip-only" not in sys.argv[3:]
    names = sorted(n for n in os.listdir(site)
                   if os.path.isfile(os.path.join(site, n)) and n != WORKER and not n.endswith(VARIANTS))
    digests = {}
    for name in names:
        path = os.path.join(site, name)
        compress(path, brotli)
        with open(path, "rb") as f:
            digests[name] = hashlib.sha256(f.read()).hexdigest()
    build = hashlib.sha256("".join("%s %s\n" % item for item in digests.items()).encode()).hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        worker = f.read().replace("@BUILD@", build).replace("@FILES@", json.dumps(digests, indent=2))
    with open(os.path.join(site, WORKER), "w", encoding="utf-8") as f:
        f.write(worker)
    print("site_finish.py: build %s, %d files" % (build, len(names)))


if __name__ == "__main__":
    main()
