#!/usr/bin/env python3
"""site_server.py -- serves the game's site as a real host does: the precompressed copy of a file
(NAME.br, NAME.gz) to a browser that accepts it, validators (ETag, Last-Modified) with
"no-cache", so that a browser revalidates what it keeps and gets "304 Not Modified" for an
unchanged file, and the right types for the wasm, the manifest and the worker. With cors, it
also lets a page of any other site read its files (as a host of journals might).

Usage: site_server.py SITE_DIR PORT (on 127.0.0.1); browser.py serves its tests with it too.
"""
import email.utils
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
         ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".json": "application/json"}
# Content codings in the order a host prefers them, with the copy's file name ending.
CODINGS = (("br", ".br"), ("gzip", ".gz"))


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    cors = False

    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = {c.split(";")[0].strip() for c in self.headers.get("Accept-Encoding", "").split(",")}
        coding, sent = None, path
        for name, ext in CODINGS:
            if name in accepted and os.path.isfile(path + ext):
                coding, sent = name, path + ext
                break
        info = os.stat(sent)
        tag = '"%x-%x%s"' % (info.st_mtime_ns, info.st_size, "-" + coding if coding else "")
        self.send_response(304 if tag in self.headers.get("If-None-Match", "") else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(info.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        if self.cors:
            self.send_header("Access-Control-Allow-Origin", "*")
        if tag in self.headers.get("If-None-Match", ""):
            self.end_headers()
            return None
        self.send_header("Content-Length", str(info.st_size))
        self.end_headers()
        return open(sent, "rb")


class CorsSiteHandler(SiteHandler):
    cors = True


def serve(folder, port, cors=False):
    kind = CorsSiteHandler if cors else SiteHandler
    handler = lambda *args: kind(*args, directory=folder)  # noqa: E731
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


if __name__ == "__main__":
    server = serve(sys.argv[1], int(sys.argv[2]))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
