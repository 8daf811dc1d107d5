"""browser.py -- the game's site served on 127.0.0.1 and headless Chromium driven through DevTools.

Facts this relies on (measured on Debian 12, Chromium 156): headless Chromium prints its
DevTools address on stderr ("DevTools listening on ws://..."); the page's own socket is listed
at /json; keys need both `code` and `windowsVirtualKeyCode`; the D-Bus errors it prints are
harmless. Debian's python3-websocket serves /usr/bin/python3 only.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

import site_server

# KeyboardEvent.code, key and Windows virtual key of the keys the tests press.
KEYS = {
    "KeyZ": ("z", 90), "KeyX": ("x", 88), "ArrowUp": ("ArrowUp", 38), "ArrowDown": ("ArrowDown", 40),
    "Tab": ("Tab", 9), "Escape": ("Escape", 27), "Enter": ("Enter", 13), "F12": ("F12", 123),
    "F1": ("F1", 112), "F2": ("F2", 113),
}


# A phone as DevTools emulates one: CSS px wide and high in portrait, and device pixels per CSS px.
PHONE = (412, 915, 2.625)


class Site:
    """Serves a folder on 127.0.0.1 on a free port, in a thread, as scripts/web.sh does (with
    cors, readable by the pages of any site)."""

    def __init__(self, folder, cors=False):
        self.server = site_server.serve(folder, 0, cors)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """One headless Chromium with one page, spoken to through the DevTools protocol."""

    def __init__(self, width=800, height=640, languages="ja"):
        """languages: the browser's preferred languages (navigator.languages), Japanese unless
        a test says otherwise, as a machine with no language set plays the game."""
        self.profile = tempfile.mkdtemp(prefix="haroka-chromium-")
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
             "--window-size=%d,%d" % (width, height), "--autoplay-policy=no-user-gesture-required",
             "--lang=" + languages.split(",")[0], "--accept-lang=" + languages, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = None
        deadline = time.time() + 30
        while port is None and time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            found = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if found:
                port = int(found.group(1))
        if port is None:
            self.close()
            raise RuntimeError("Chromium did not start")
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        self.port = port
        with urllib.request.urlopen("http://127.0.0.1:%d/json" % port) as reply:
            pages = [t for t in json.load(reply) if t["type"] == "page"]
        self.attach(pages[0])

    def attach(self, page):
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.console = []
        self.call("Runtime.enable")
        self.call("Page.enable")

    def close_tab_and_open(self, url):
        """Closes the page's tab as a player closes it (its pagehide runs), then opens `url` in a
        new tab of the same browser, which the calls speak to from then on."""
        self.call("Page.close")
        self.socket.close()
        request = urllib.request.Request("http://127.0.0.1:%d/json/new?%s" % (self.port, url), method="PUT")
        with urllib.request.urlopen(request) as reply:
            self.attach(json.load(reply))

    def close(self):
        if getattr(self, "socket", None) is not None:
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, **params):
        """Sends one command and returns its result; console messages met on the way are kept."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", "")) for a in message["params"]["args"]))
            elif message.get("method") == "Runtime.exceptionThrown":
                self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"]))
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message["result"]

    def evaluate(self, expression):
        """The value of a page expression (awaited when it is a promise)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def wait_for(self, expression, timeout=20, every=0.02):
        """Waits until a page expression is true (an expression that throws is not), asking every
        `every` seconds; its time in seconds. Each question is a task on the page's thread."""
        start = time.time()
        while time.time() - start < timeout:
            try:
                if self.evaluate(expression):
                    return time.time() - start
            except RuntimeError:
                pass
            time.sleep(every)
        raise AssertionError("timed out waiting for %s; console: %s" % (expression, self.console[-10:]))

    def key(self, code, down):
        key, virtual = KEYS[code]
        self.call("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", code=code, key=key,
                  windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)

    def press(self, code, hold=0.1):
        """Holds a key for `hold` seconds (several frames), then lets it go."""
        self.key(code, True)
        time.sleep(hold)
        self.key(code, False)

    def canvas(self):
        """The frames shown so far and the canvas as 640 x 480 bytes, RGB row by row, read together."""
        shot = self.evaluate(
            "(() => { const c = Haroka.screen.shownFrame();"
            " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            " const rgb = new Uint8Array(c.width * c.height * 3);"
            " for (let i = 0, j = 0; i < d.length; i += 4) { rgb[j++] = d[i]; rgb[j++] = d[i + 1]; rgb[j++] = d[i + 2]; }"
            " let s = ''; for (let i = 0; i < rgb.length; i += 8192) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));"
            " return {count: Haroka.screen.stats.count, data: btoa(s)}; })()")
        return shot["count"], base64.b64decode(shot["data"])

    def phone(self, landscape=False):
        """Makes the page a phone's, with touch, held upright or on its side."""
        width, height, scale = PHONE
        if landscape:
            width, height = height, width
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=True, screenOrientation={"type": "landscapePrimary" if landscape else "portraitPrimary",
                                                  "angle": 90 if landscape else 0})
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def touch(self, kind, fingers):
        """One touch event: kind touchStart, touchMove, touchEnd or touchCancel; fingers {id: (x, y)}.
        touchStart and touchMove list every finger on the screen after it (a new id is a new
        finger); touchEnd lists the fingers lifted, none for all of them."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in fingers.items()])

    def centre(self, selector):
        """The centre of an element on the page, in CSS px."""
        return tuple(self.evaluate(
            "(() => { const r = document.querySelector('%s').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % selector))

    def tap(self, selector, hold=0.05):
        x, y = self.centre(selector)
        self.touch("touchStart", {0: (x, y)})
        time.sleep(hold)
        self.touch("touchEnd", {})

    def screenshot(self, path):
        """A PNG of the whole page as the player sees it."""
        data = self.call("Page.captureScreenshot", format="png")["data"]
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
