"""web_test.py -- the game in headless Chromium: the page, the question box, play by keys, the end,
the frames of desktop journals shown on the canvas exactly as the desktop drew them, a site
with a missing picture and a broken sound, and play by touch on a phone in both orientations.

Usage: /usr/bin/python3 web_test.py SITE_DIR JOURNAL_DIR [unittest options]
Screenshots go to artifacts/web (HAROKA_WEB_ARTIFACTS) for a person to look at.
"""
import base64
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

import browser
import journal

SITE = os.path.abspath(sys.argv[1])
JOURNALS = sorted(glob.glob(os.path.join(os.path.abspath(sys.argv[2]), "*.hj")))
# The clear record each journal's run wrote, if it wrote one (NAME.record beside NAME.hj).
def read(path):
    with open(path, "rb") as f:
        return f.read()


JOURNAL_RECORDS = {os.path.basename(j): read(j[:-3] + ".record") for j in JOURNALS if os.path.exists(j[:-3] + ".record")}
ARTIFACTS = os.path.abspath(os.environ.get("HAROKA_WEB_ARTIFACTS", "artifacts/web"))
# The page's first frame is the black one shown at start-up, before the journal begins: frame
# n of a journal (1 first) is the page's frame n + 1.
FIRST_JOURNAL_FRAME = 2
PANEL = (480, 20, 640, 130)  # the status panel's corner: clock, hit points, shields
TICKER = (0, 440, 640, 460)  # the title's story ticker along the bottom
# True while a voice of any sound is sounding.
# The question box's caption, question and buttons, by language.
QUESTION = {"ja": ["ウィンドウ切り替え", "フルスクリーンで表示しますか？", "はい", "いいえ"],
            "en": ["Screen mode", "Play in full screen?", "Yes", "No"],
            "de": ["Bildschirmmodus", "Im Vollbild spielen?", "Ja", "Nein"],
            "fr": ["Mode d'affichage", "Jouer en plein écran ?", "Oui", "Non"],
            "ru": ["Режим экрана", "Играть во весь экран?", "Да", "Нет"],
            "ko": ["화면 모드", "전체 화면으로 플레이할까요?", "예", "아니요"],
            "zh": ["显示模式", "是否全屏显示？", "是", "否"]}
SOUNDING = "Haroka.audio.voices.some((vs, slot) => vs.some((v, voice) => Haroka.audio.playing(slot, voice)))"

# The game's data folder in the page, and its entries in the browser's store (its database is
# named after the folder): read as path -> "file" or "folder" (or "damaged"), and written as
# [path, entry] pairs.
DATA_HOME = "/home/web_user/.local/share/haroka"
STORE_OPEN = ("new Promise((ok, fail) => { const r = indexedDB.open(%s); r.onsuccess = () => ok(r.result);"
              " r.onerror = () => fail(r.error); })" % json.dumps(DATA_HOME))
STORE_READ = (STORE_OPEN + ".then((db) => new Promise((ok) => { const kinds = {};"
              " const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();"
              " cursor.onsuccess = () => { const c = cursor.result; if (!c) { db.close(); return ok(kinds); }"
              " const mode = c.value.mode & 0o170000; kinds[c.key] = !(c.value.timestamp instanceof Date) ? 'damaged'"
              " : mode === 0o040000 ? 'folder' : mode === 0o100000 ? 'file' : 'damaged'; c.continue(); }; }))")
STORE_WRITE = (STORE_OPEN + ".then((db) => new Promise((ok) => { const t = db.transaction('FILE_DATA', 'readwrite');"
               " for (const [path, entry] of [%s]) t.objectStore('FILE_DATA').put(entry, path);"
               " t.oncomplete = () => { db.close(); ok(true); }; }))")

# True once the page has written its folder out to the store, false after 10 s without.
KEPT_IN_TIME = "Promise.race([Haroka.runs.keep().then(() => true), new Promise((r) => setTimeout(() => r(false), 10000))])"


def black(rgb, box):
    """True when every pixel of the box is black."""
    x0, y0, x1, y1 = box
    return all(rgb[3 * (y * 640 + x0):3 * (y * 640 + x1)] == bytes(3 * (x1 - x0)) for y in range(y0, y1))


def white_pixels(rgb, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if rgb[3 * (y * 640 + x):3 * (y * 640 + x) + 3] == b"\xff\xff\xff")


def save_canvas(b, path):
    """The canvas as a PNG: the frame exactly, without the page around it."""
    data = b.evaluate("Haroka.screen.shownFrame().toDataURL('image/png').split(',')[1]")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(base64.b64decode(data))


def linked_folder(paths):
    """A new folder of links to `paths`, to be served as one site."""
    folder = tempfile.mkdtemp(prefix="haroka-web-")
    for path in paths:
        os.symlink(path, os.path.join(folder, os.path.basename(path)))
    return folder


class SiteAndJournals(unittest.TestCase):
    """Tests of the site and the journals, served together for the class."""

    @classmethod
    def setUpClass(cls):
        cls.folder = linked_folder(glob.glob(os.path.join(SITE, "*")) + JOURNALS)
        cls.site = browser.Site(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.site.close()
        shutil.rmtree(cls.folder, ignore_errors=True)


class WebTest(SiteAndJournals):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.frames = {os.path.basename(j): journal.frame_hashes(j) for j in JOURNALS}

    def setUp(self):
        self.browser = None

    def tearDown(self):
        if self.browser is not None:
            self.browser.close()

    def answer_no(self, query="", language="ja"):
        """Opens the page in a new browser (nothing kept from earlier visits) and answers the
        question box, asked in `language`, with Enter, its default."""
        if self.browser is not None:
            self.browser.close()
        self.browser = b = browser.Browser()
        b.open(self.site.url + query)
        b.wait_for("document.getElementById('question').open")
        self.assertEqual(QUESTION[language] + ["question-no"],
                         b.evaluate("['question-caption', 'question-text', 'question-yes', 'question-no']"
                                    ".map((id) => document.getElementById(id).textContent)"
                                    ".concat(document.activeElement.id)"))
        b.press("Enter")
        b.wait_for("!document.getElementById('question').open")
        self.assertFalse(b.evaluate("!!document.fullscreenElement"))
        return b

    def test_question_title_play_by_keys_and_end(self):
        b = self.answer_no()
        instructions = {f[0] for f in self.frames.values()}
        b.wait_for("Haroka.screen.stats.count >= %d" % FIRST_JOURNAL_FRAME)
        count, rgb = b.canvas()
        if count == FIRST_JOURNAL_FRAME:
            self.assertIn(journal.hash_rgb(rgb), instructions)
        b.wait_for("Haroka.screen.stats.count > 20")
        count, title = b.canvas()
        b.screenshot(os.path.join(ARTIFACTS, "title.png"))
        # Nothing random is drawn before a run: the title (and its story ticker) at this frame is
        # the desktop's at the same frame, pixel for pixel.
        index = count - FIRST_JOURNAL_FRAME
        self.assertIn(journal.hash_rgb(title), {f[index] for f in self.frames.values() if index < len(f)})

        b.press("KeyZ")
        time.sleep(2.0)
        _, run = b.canvas()
        self.assertNotEqual(title, run)
        self.assertGreater(white_pixels(run, PANEL), 100, "the status panel shows no text")
        for code, hold in [("ArrowUp", 1.5), ("KeyZ", 0.1), ("KeyX", 0.1), ("KeyZ", 0.1), ("ArrowDown", 0.5)]:
            b.press(code, hold)
        time.sleep(0.5)
        b.screenshot(os.path.join(ARTIFACTS, "run.png"))
        # Tab and the arrows are the game's: the page neither scrolls nor moves the focus.
        self.assertEqual([True, True], b.evaluate(
            "['Tab', 'ArrowDown'].map((code) => { const e = new KeyboardEvent('keydown', {code, cancelable: true});"
            " dispatchEvent(e); dispatchEvent(new KeyboardEvent('keyup', {code})); return e.defaultPrevented; })"))

        # Out of focus the game stands still, with its sound, until the focus is back. (The
        # sound starts once the title is up.)
        b.wait_for("Haroka.audio.context !== null")
        b.evaluate("dispatchEvent(new Event('blur'))")
        time.sleep(0.3)
        still = b.evaluate("Haroka.screen.stats.count")
        time.sleep(0.5)
        self.assertEqual([still, "suspended"], b.evaluate("[Haroka.screen.stats.count, Haroka.audio.context.state]"))
        b.evaluate("dispatchEvent(new Event('focus'))")
        b.wait_for("Haroka.screen.stats.count > %d && Haroka.audio.context.state === 'running'" % (still + 10))

        # A clear record written by the game is kept by the browser and offered for download.
        record = JOURNAL_RECORDS.get("bad-ending.hj", b"BAD END\r\n")
        b.evaluate("Haroka.runs.keepFile('クリアデータ.txt', Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0)))"
                   % base64.b64encode(record).decode())
        b.wait_for("!document.getElementById('record').hidden")
        self.assertEqual(record, base64.b64decode(b.evaluate("localStorage.getItem('haroka.clearRecord')")))
        self.assertEqual("クリアデータ.txt", b.evaluate("document.getElementById('record').download"))

        b.press("Escape")
        b.wait_for("Haroka.start.exitStatus !== null")
        self.assertEqual(0, b.evaluate("Haroka.start.exitStatus"))
        self.assertTrue(b.evaluate("!document.getElementById('ended').hidden"))
        b.screenshot(os.path.join(ARTIFACTS, "ended.png"))
        self.assertEqual([], [m for m in b.console if "exception" in m or "haroka:" in m])

    def test_gamepad_presses_the_desktop_keys(self):
        b = self.answer_no()
        # Standard mapping: buttons 0 south, 1 east, 3 north, 8 back, 9 start, 12 and 13 the
        # D-pad's up and down; axis 1 the left stick's up (-1) and down (+1). The page reads them
        # as the desktop's raw keys (buttons at 0xF0 + place, the D-pad and Start at 0xFB + action),
        # which the game's binding then turns into its keys, as on the desktop.
        cases = [([0], 0, [0xF0]), ([1], 0, [0xF1]), ([3], 0, [0xF3]), ([8], 0, [0xF4]), ([9], 0, [0xFD]),
                 ([12], 0, [0xFB]), ([13], 0, [0xFC]), ([], -0.3, [0xFB]), ([], 0.3, [0xFC]),
                 ([], 0.2, []), ([0, 13], 0, [0xF0, 0xFC])]
        for pressed, stick, keys in cases:
            with self.subTest(buttons=pressed, stick=stick):
                self.assertEqual(keys, b.evaluate(
                    "(() => { const buttons = Array.from({length: 17}, (_, i) => ({pressed: %s.includes(i)}));"
                    " navigator.getGamepads = () => [null, {buttons, axes: [0, %s]}];"
                    " dispatchEvent(new Event('gamepadconnected'));"
                    " const keys = new Uint8Array(256); Haroka.keys.read(keys);"
                    " return Array.from(keys.keys()).filter((k) => keys[k] && (k < 0x59 || k > 0x5c)); })()"
                    % (pressed, stick)))
        # Where the last input came from, read as a key of its own (0x59 + kind - 1): the pad by
        # its maker's number in its id (Sony's the PlayStation's symbols, Nintendo's its letters,
        # any other A B X Y), the keyboard again at the next key, the touch pad while it is shown.
        marks = [("Xbox 360 Controller (STANDARD GAMEPAD Vendor: 045e Product: 028e)", [0x5A]),
                 ("Wireless Controller (STANDARD GAMEPAD Vendor: 054c Product: 09cc)", [0x5B]),
                 ("Pro Controller (STANDARD GAMEPAD Vendor: 057e Product: 2009)", [0x5C])]
        for pad_id, mark in marks:
            with self.subTest(pad=pad_id):
                self.assertEqual(mark, b.evaluate(
                    "(() => { const buttons = Array.from({length: 17}, (_, i) => ({pressed: i === 0}));"
                    " navigator.getGamepads = () => [{id: %s, buttons, axes: [0, 0]}];"
                    " const keys = new Uint8Array(256); Haroka.keys.read(keys);"
                    " return Array.from(keys.keys()).filter((k) => keys[k] && k >= 0x59 && k <= 0x5c); })()"
                    % json.dumps(pad_id)))
        self.assertEqual([], b.evaluate(
            "(() => { navigator.getGamepads = () => [];"
            " dispatchEvent(new KeyboardEvent('keydown', {code: 'KeyZ'}));"
            " dispatchEvent(new KeyboardEvent('keyup', {code: 'KeyZ'}));"
            " const keys = new Uint8Array(256); Haroka.keys.read(keys);"
            " return Array.from(keys.keys()).filter((k) => keys[k] && k >= 0x59 && k <= 0x5c); })()"))

    def test_settings_screen_opens_with_f1_and_its_settings_survive_a_reload(self):
        """F1 on the title opens the settings screen, a change is kept in the browser's storage,
        Esc goes back without ending the game, and the next visit shows the same settings."""
        b = self.answer_no()
        b.wait_for("Haroka.screen.stats.count > 20")
        _, title = b.canvas()
        b.press("F1")
        time.sleep(0.3)
        _, opened = b.canvas()
        self.assertNotEqual(title, opened)
        save_canvas(b, os.path.join(ARTIFACTS, "settings.png"))
        for code in ["ArrowDown"] * 13 + ["KeyZ", "Escape"]:  # calmer hit flashes on, and back
            b.press(code)
            time.sleep(0.1)  # up for a frame or more: each press is a new one
        time.sleep(0.3)
        self.assertIn("calmer_flashes = on\n", b.evaluate("localStorage.getItem('haroka.settings')"))
        self.assertTrue(b.evaluate("document.getElementById('ended').hidden"), "Esc on the settings screen ended the game")
        b.press("F1")
        time.sleep(0.3)
        _, changed = b.canvas()
        self.assertNotEqual(opened, changed)

        # The same browser again: the game reads the kept settings and shows them.
        b.open(self.site.url)
        b.wait_for("document.getElementById('question').open")
        b.press("Enter")
        b.wait_for("Haroka.screen.stats.count > 20")
        b.press("F1")
        time.sleep(0.3)
        _, reloaded = b.canvas()
        self.assertEqual(changed, reloaded)

    def test_replays_show_the_desktop_frames_exactly(self):
        # Shown unpaced (&fast), so that the longest run, to the credits, takes a minute.
        self.assertTrue(JOURNALS, "no journal to replay")
        for name, frames in self.frames.items():
            with self.subTest(journal=name):
                # The game asks in the language the run was played in.
                b = self.answer_no("?replay=%s&fast" % name, journal.language(os.path.join(self.folder, name)))
                checked = []
                while b.evaluate("Haroka.start.exitStatus") is None:
                    count, rgb = b.canvas()
                    index = count - FIRST_JOURNAL_FRAME
                    if 0 <= index < len(frames):
                        self.assertEqual(frames[index], journal.hash_rgb(rgb), "%s: frame %d" % (name, index + 1))
                        checked.append(index)
                    time.sleep(0.2)
                # The replay's own verdict: every frame the wasm drew matched the journal.
                self.assertEqual(0, b.evaluate("Haroka.start.exitStatus"), b.console[-5:])
                # The canvas seen showing the journal's frames while it played: unpaced, a short
                # run lasts a few of these reads on a busy machine, so one is enough here (the
                # verdict above covers every frame, the last frame is compared below).
                self.assertGreaterEqual(len(checked), 1)
                # The canvas keeps the run's last frame (the credits, after the best ending),
                # kept in NAME-last.png.
                count, rgb = b.canvas()
                self.assertEqual((len(frames), frames[-1]), (count - FIRST_JOURNAL_FRAME + 1, journal.hash_rgb(rgb)))
                save_canvas(b, os.path.join(ARTIFACTS, name + "-last.png"))
                # A replayed run writes its record in a scratch folder: the player's is untouched.
                self.assertIsNone(b.evaluate("localStorage.getItem('haroka.clearRecord')"))
                self.assertTrue(b.evaluate("document.getElementById('record').hidden"))


    def watched_frames_match(self, b, frames, what):
        """While the page shows a watched journal (?watch=), every frame read off the canvas is
        the journal's; the page then opens the records screen (?records) by itself."""
        b.wait_for("location.search.includes('watch=') && Haroka.screen.stats.count >= %d" % FIRST_JOURNAL_FRAME, 30)
        checked = 0
        while "watch=" in b.evaluate("location.search"):
            try:
                count, rgb = b.canvas()
            except RuntimeError:
                break  # the page is being opened again
            index = count - FIRST_JOURNAL_FRAME
            if 0 <= index < len(frames) and "watch=" in b.evaluate("location.search"):
                self.assertEqual(frames[index], journal.hash_rgb(rgb), "%s: frame %d" % (what, index + 1))
                checked += 1
            time.sleep(0.25)
        self.assertGreater(checked, 2, what)
        b.wait_for("location.search.includes('records=') && Haroka.screen.stats.count > 20", 30)

    def test_runs_kept_listed_watched_and_saved(self):
        """A session played in the page is kept in the browser's storage: after a reload the
        page lists it and saves its journal, which the desktop game checks; the records screen
        (F2) watches it and comes back; a desktop journal opened in the page plays there."""
        b = self.answer_no()
        b.wait_for("Haroka.screen.stats.count > 20")
        b.press("KeyZ")
        time.sleep(2.0)
        b.press("Tab")
        time.sleep(1.0)
        b.press("Escape")
        b.wait_for("Haroka.start.exitStatus !== null")

        # The same browser again: the run is listed, with its end, and its journal saved.
        b.open(self.site.url)
        b.wait_for("document.getElementById('question').open")
        b.press("Enter")
        b.wait_for("Haroka.screen.stats.count > 20")
        runs = b.evaluate("Haroka.runs.runs")
        self.assertEqual(1, len(runs), runs)
        # Listed as the records screen lists it: the ending by name, TIME, HP, shields, the date.
        self.assertEqual(["ギブアップ", "HP 000", "× 3"], [runs[0]["end"]] + runs[0]["figures"][1:])
        self.assertRegex(runs[0]["figures"][0], r"^TIME 00:0[1-9]$")
        self.assertRegex(runs[0]["date"], r"^\d{4}-\d\d-\d\d \d\d:\d\d$")
        b.evaluate("document.getElementById('runs-button').click()")
        b.wait_for("document.getElementById('runs').open")
        self.assertEqual(["記録", "記録"], b.evaluate("['runs-button', 'runs-title'].map((id) => document.getElementById(id).textContent)"))
        rows = b.evaluate("Array.from(document.querySelectorAll('#runs-list tr'), (r) => r.innerText.replace(/\\s+/g, ' ').trim())")
        self.assertEqual(["エンディングごとのベスト", "バッドエンド まだ見ていません"], rows[:2])
        self.assertEqual("最近のプレイ", rows[5])
        self.assertRegex(rows[6], r"^ギブアップ TIME 00:0\d HP 000 × 3 \d{4}-\d\d-\d\d \d\d:\d\d 見る 保存$")
        b.screenshot(os.path.join(ARTIFACTS, "runs-list.png"))
        saved = self.save_listed_run(b, runs[0]["file"])
        # The page's journal plays on the desktop: its check passes there, ending as it did here.
        self.assertIn("run: give-up", self.desktop_check(saved) or "run: give-up")
        b.evaluate("document.getElementById('runs-close').click()")

        # The records screen watches it, frame for frame, and comes back.
        b.press("F2")
        time.sleep(0.5)
        save_canvas(b, os.path.join(ARTIFACTS, "records-browser.png"))
        b.press("KeyZ")
        self.watched_frames_match(b, journal.frame_hashes(saved), "the kept run")

        # A desktop journal opened from a file plays in the page, as it played on the desktop.
        given = os.path.join(self.folder, "give-up.hj")
        with open(given, "rb") as f:
            b.evaluate("Haroka.runs.open(Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0)))"
                       % base64.b64encode(f.read()).decode())
        self.watched_frames_match(b, self.frames["give-up.hj"], "give-up.hj opened")
        self.assertEqual([], [m for m in b.console if "exception" in m or "haroka:" in m])

    def save_listed_run(self, b, file):
        """Saves a run of the page's list by its Save button: the path of the file saved."""
        name, data = b.evaluate(
            "new Promise((resolve) => { HTMLAnchorElement.prototype.click = function () {"
            " fetch(this.href).then((r) => r.arrayBuffer()).then((bytes) => { let s = '';"
            " for (const c of new Uint8Array(bytes)) s += String.fromCharCode(c); resolve([this.download, btoa(s)]); }); };"
            " document.querySelector('#runs-list tr[title=\"%s\"] td:nth-child(7) button').click(); })" % file)
        self.assertEqual(file, name)
        saved = os.path.join(self.folder, "saved-" + name)
        with open(saved, "wb") as f:
            f.write(base64.b64decode(data))
        return saved

    def desktop_check(self, saved, cut_short=False):
        """The desktop game's check of a journal (HAROKA_DESKTOP_GAME), its standard output (its
        standard error for a journal `cut_short`, which a game never ended stops without an end);
        None without a desktop game."""
        desktop = os.environ.get("HAROKA_DESKTOP_GAME")
        if not desktop:
            return None
        scratch = tempfile.mkdtemp(prefix="haroka-check-")
        for folder in ("img", "snd"):  # the game's generated files, beside the built game
            os.symlink(os.path.join(os.path.dirname(desktop), folder), os.path.join(scratch, folder))
        try:
            check = subprocess.run([desktop, "--check", saved], cwd=scratch, capture_output=True, text=True,
                                   env=dict(os.environ, HOME=scratch), timeout=300)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        if cut_short:
            self.assertEqual(2, check.returncode, check.stdout)
            return check.stderr
        self.assertEqual(0, check.returncode, check.stderr)
        return check.stdout

    def test_a_tab_closed_mid_run_is_listed_with_its_end(self):
        """A tab closed in the middle of a run (the page hidden for good, the game never ended)
        is listed on the next visit with its end and figures, not as unfinished, and its journal
        holds the run to there; a tab closed on the title keeps nothing."""
        b = self.answer_no()
        b.wait_for("Haroka.screen.stats.count > 20")
        b.close_tab_and_open(self.site.url + "?window")
        b.wait_for("Haroka.screen.stats.count > 20")
        self.assertEqual([], b.evaluate("Haroka.runs.runs"))
        b.press("KeyZ")
        time.sleep(2.5)
        b.press("ArrowUp", hold=0.5)
        time.sleep(0.5)
        shown = b.evaluate("Haroka.screen.stats.count")  # the frames shown before the tab closes
        b.close_tab_and_open(self.site.url + "?window")
        b.wait_for("Haroka.screen.stats.count > 20")
        runs = b.evaluate("Haroka.runs.runs")
        self.assertEqual(1, len(runs), runs)
        self.assertRegex(runs[0]["file"], r"^\d{8}-\d{6}_quit_t000[1-9]_hp100_s3_r[1-9]\d*\.hj$")
        self.assertEqual("中断", runs[0]["end"])
        saved = self.save_listed_run(b, runs[0]["file"])
        # Its journal holds every frame the tab showed, whole, up to where the tab was closed
        # (the page's first frame is before the journal's); it has no end, as the game never ended.
        said = self.desktop_check(saved, cut_short=True)
        if said is not None:
            frames = re.search(r": frames 1 to (\d+) match, but the journal stops there", said)
            self.assertIsNotNone(frames, said)
            self.assertGreaterEqual(int(frames.group(1)), shown - (FIRST_JOURNAL_FRAME - 1), said)

    def play_a_give_up(self, b):
        """A short session ended by giving up, kept in the browser's storage once the game ends."""
        b.wait_for("Haroka.screen.stats.count > 20")
        b.press("KeyZ")
        time.sleep(2.0)
        b.press("Tab")
        time.sleep(1.0)
        b.press("Escape")
        b.wait_for("Haroka.start.exitStatus !== null")
        self.assertTrue(b.evaluate(KEPT_IN_TIME))

    def test_a_damaged_store_is_skipped_and_what_was_whole_kept(self):
        """Entries of the browser's store damaged as only another program could write them, but
        which the store takes: each is skipped with a line on the console, the game starts with
        the runs that were whole, and writing the folder out again loses none of them."""
        b = self.answer_no()
        self.play_a_give_up(b)
        whole = b.evaluate(STORE_READ)
        self.assertIn(DATA_HOME + "/runs/index.txt", whole)
        note = "new Uint8Array([110, 111, 116, 101])"
        damage = [
            ("timestamps of another type", {DATA_HOME + "/number.txt": "{timestamp: 1700000000000, mode: 0o100644, contents: %s}" % note,
                                            DATA_HOME + "/string.txt": "{timestamp: 'yesterday', mode: 0o100644, contents: %s}" % note}),
            ("the runs folder as a file", {DATA_HOME + "/runs": "{timestamp: new Date(), mode: 0o100644, contents: %s}" % note}),
        ]
        for what, entries in damage:
            with self.subTest(damage=what):
                b.evaluate(STORE_WRITE % ", ".join("[%s, %s]" % (json.dumps(k), v) for k, v in entries.items()))
                b.console.clear()
                b.open(self.site.url + "?window")
                b.wait_for("Haroka.screen.stats.count > 20")
                for path in entries:
                    self.assertTrue([m for m in b.console if path in m and "damaged" in m], (path, b.console[-10:]))
                listed = {DATA_HOME + "/runs/" + r["file"] for r in b.evaluate("Haroka.runs.runs")}
                self.assertLessEqual({k for k in whole if k.endswith(".hj")}, listed, b.console[-10:])
                self.assertTrue(b.evaluate(KEPT_IN_TIME), "the folder was not written out")
                kept = b.evaluate(STORE_READ)
                self.assertEqual({}, {k: v for k, v in whole.items() if k not in kept})
                self.assertEqual([], [m for m in b.console if "exception" in m])
                # The runs folder is a folder again in the store.
                self.assertEqual("folder", kept[DATA_HOME + "/runs"])

    def test_replays_only_from_the_pages_own_site(self):
        """?replay= plays a journal of the page's own site; one of another site (even one that
        lets every page read it) or a data: address is refused, as a journal that is not there."""
        other = browser.Site(self.folder, cors=True)
        try:
            with open(os.path.join(self.folder, "give-up.hj"), "rb") as f:
                data = "data:application/octet-stream;base64," + base64.b64encode(f.read()).decode()
            for url in (other.url + "give-up.hj", data):
                with self.subTest(url=url[:40]):
                    if self.browser is not None:
                        self.browser.close()
                    self.browser = b = browser.Browser()
                    b.open(self.site.url + "?window&fast&replay=" + urllib.parse.quote(url, safe=""))
                    b.wait_for("Haroka.start.exitStatus !== null")
                    self.assertEqual([2, False], b.evaluate("[Haroka.start.exitStatus, FS.analyzePath('/replay.hj').exists]"))
                    self.assertTrue([m for m in b.console if "not of this site" in m], b.console[-5:])
        finally:
            other.close()

    def test_texts_spoken_reach_the_live_region_and_the_page_names_its_controls(self):
        """With texts spoken (and the narration shown whole), what the game says is in the page's
        polite live region, read back through the accessibility tree as a screen reader would:
        the title's narration, then the settings screen's chosen line, which replaces it; the pad's
        keys and the canvas are named in the page's language."""
        prologue = {"ja": "幼くして両親を失い", "en": "Orphaned young"}
        lines = {"ja": ["キー：加速: Up", "キー：停止: Down"], "en": ["Key: faster: Up", "Key: stop: Down"]}
        pad = {"ja": ["加速", "停止", "攻撃・決定"], "en": ["faster", "stop", "attack"]}
        for language in ("ja", "en"):
            with self.subTest(language=language):
                if self.browser is not None:
                    self.browser.close()
                self.browser = b = browser.Browser(languages=language)
                b.open(self.site.url + "?window&lang=" + language)
                b.wait_for("Haroka.screen.stats.count > 0")
                b.evaluate("localStorage.setItem('haroka.settings', 'speech = on\\nnarration_pace = on\\n')")
                b.open(self.site.url + "?window&lang=" + language)
                b.wait_for("Haroka.screen.stats.count > 30")
                region = "document.getElementById('speech')"
                b.wait_for("%s.textContent.includes(%s)" % (region, json.dumps(prologue[language])))
                self.assertEqual(["polite", language], b.evaluate(
                    "[%s.getAttribute('aria-live'), %s.lastElementChild.lang]" % (region, region)))
                b.press("F1")
                time.sleep(0.3)
                b.press("ArrowDown")
                b.wait_for("%s.textContent === %s" % (region, json.dumps(lines[language][1])), timeout=5)
                nodes = b.call("Accessibility.getFullAXTree")["nodes"]
                live = [n for n in nodes if any(p.get("name") == "live" and p.get("value", {}).get("value") == "polite"
                                                for p in n.get("properties", []))]
                self.assertTrue(live, "no polite live region in the accessibility tree")
                names = [n.get("name", {}).get("value", "") for n in nodes]
                self.assertIn(lines[language][1], names)
                self.assertNotIn(lines[language][0], names, "a chosen line replaces the one before")
                self.assertEqual(pad[language] + ["button"] * 3, b.evaluate(
                    "['pad-up', 'pad-down', 'pad-z'].map((id) => document.getElementById(id).getAttribute('aria-label'))"
                    ".concat(['pad-up', 'pad-down', 'pad-z'].map((id) => document.getElementById(id).getAttribute('role')))"))
                self.assertEqual("ハロカ" if language == "ja" else "Haroka",
                                 b.evaluate("document.getElementById('screen').getAttribute('aria-label')"))

    def test_page_and_game_in_the_browsers_language(self):
        cases = [
            # The browser's languages, the query, the language the settings saved, and the
            # language of the page and the game.
            ("en-US,en", "", None, "en"),
            ("it-IT,nl", "", None, "en"),
            ("it-IT,ja", "", None, "ja"),
            ("fr-FR,de", "", None, "fr"),
            ("de-DE", "", None, "de"),
            ("ru-RU", "", None, "ru"),
            ("ko-KR", "", None, "ko"),
            ("zh-CN", "", None, "zh"),
            ("zh-TW", "", None, "en"),
            ("en-US,en", "?lang=ja", None, "ja"),
            ("ja", "?lang=en", None, "en"),
            ("ja", "", "en", "en"),
            ("en-US", "?lang=en", "ja", "en"),
        ]
        words = {"en": ["Full screen", "Loading…"], "ja": ["全画面", "読み込み中…"],
                 "de": ["Vollbild", "Wird geladen…"], "fr": ["Plein écran", "Chargement…"],
                 "ru": ["Во весь экран", "Загрузка…"], "ko": ["전체 화면", "불러오는 중…"], "zh": ["全屏", "加载中…"]}
        for languages, query, saved, expected in cases:
            with self.subTest(languages=languages, query=query, saved=saved):
                if self.browser is not None:
                    self.browser.close()
                self.browser = b = browser.Browser(languages=languages)
                if saved is not None:
                    b.open(self.site.url + "?window")
                    b.wait_for("Haroka.screen.stats.count > 0")
                    b.evaluate("localStorage.setItem('haroka.settings', '# kept\\nlanguage = %s\\n')" % saved)
                b.open(self.site.url + query)
                b.wait_for("document.getElementById('question').open")
                self.assertEqual([expected] + words[expected] + QUESTION[expected], b.evaluate(
                    "[document.documentElement.lang].concat(['fullscreen', 'loading', 'question-caption',"
                    " 'question-text', 'question-yes', 'question-no']"
                    ".map((id) => document.getElementById(id).textContent))"))
                shots = os.path.join(ARTIFACTS, "language-%s-browser-%s%s%s"
                                     % (expected, languages.split(",")[0], query.replace("?", "-"),
                                        "-saved-" + saved if saved else ""))
                b.screenshot(shots + "-box.png")
                b.press("Enter")
                b.wait_for("Haroka.screen.stats.count > 300")  # the ticker has come well in
                b.screenshot(shots + "-title.png")
                self.assertEqual("ハロカ" if expected == "ja" else "Haroka", b.evaluate("document.title"))


# The page's screenshot (a PNG, base64) against the frame on the canvas, in the picture's box:
# each screen pixel that lies inside one picture pixel must show it, and one that straddles
# picture pixels must mix just those, by about the share of it that each covers (within a
# quarter of their difference, and 4 for the browser's rounding; nearest-pixel scaling gives
# straddling pixels all of one). Returns the
# pixels checked, those showing what they do not cover, those mixed off their shares, and the
# picture's scale in screen pixels.
SHARP_CHECK = """(async (png, rows) => {
  const shot = await createImageBitmap(new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
  const page = new OffscreenCanvas(shot.width, shot.height).getContext('2d');
  page.drawImage(shot, 0, 0);
  const seen = page.getImageData(0, 0, shot.width, shot.height).data;
  const frame = Haroka.screen.shownFrame().getContext('2d').getImageData(0, 0, 640, 480).data;
  // The picture's box: the sharp copy, else the picture 4:3 within the canvas.
  const sharp = document.getElementById('sharp');
  const e = document.getElementById('screen').getBoundingClientRect();
  const fit = Math.min(e.width / 640, e.height / 480);
  const r = sharp && !sharp.hidden ? sharp.getBoundingClientRect()
    : {width: 640 * fit, height: 480 * fit, left: e.left + (e.width - 640 * fit) / 2, top: e.top + (e.height - 480 * fit) / 2};
  const ratio = devicePixelRatio, left = r.left * ratio, top = r.top * ratio;
  const s = r.width * ratio / 640, sy = r.height * ratio / 480;
  let checked = 0, foreign = 0, offShare = 0;
  const where = [];
  const covered = (from, size, limit) => {
    const a = (from - size.at) / size.s, b = (from + 1 - size.at) / size.s;
    const first = Math.max(0, Math.floor(a + 1e-6)), last = Math.min(limit - 1, Math.ceil(b - 1e-6) - 1);
    return [first, last, first === last ? 1 : (first + 1 - a) / (b - a)];
  };
  for (let y = Math.ceil(top); y < Math.floor(top + r.height * ratio) && y < shot.height; ++y) {
    const [py, qy, wy] = covered(y, {at: top, s: sy}, 480);
    if (qy >= rows) break;
    for (let x = Math.ceil(left); x < Math.floor(left + r.width * ratio) && x < shot.width; ++x) {
      const [px, qx, wx] = covered(x, {at: left, s}, 640);
      ++checked;
      for (let c = 0; c < 3; ++c) {
        const at = (u, v) => frame[4 * (v * 640 + u) + c];
        const corners = [at(px, py), at(qx, py), at(px, qy), at(qx, qy)];
        const share = wx * wy * corners[0] + (1 - wx) * wy * corners[1] + wx * (1 - wy) * corners[2] +
                      (1 - wx) * (1 - wy) * corners[3];
        const value = seen[4 * (y * shot.width + x) + c];
        const low = Math.min(...corners), high = Math.max(...corners);
        if (value < low - 4 || value > high + 4) { ++foreign; if (where.length < 8) where.push([x, y, c, value, corners, wx, wy]); break; }
        if (Math.abs(value - share) > (high - low) / 4 + 4) { ++offShare; if (where.length < 16) where.push(['share', x, y, c, value, corners, wx, wy]); break; }
      }
    }
  }
  return {checked, foreign, offShare, scale: s, where};
})"""


class SharpTest(unittest.TestCase):
    """The picture at a size that is no whole multiple of the frame's, as sharp as the desktop's."""

    def test_picture_sharp_at_1280_by_800(self):
        folder = linked_folder(glob.glob(os.path.join(os.environ.get("HAROKA_SHARP_SITE", SITE), "*")))
        site = browser.Site(folder)
        b = browser.Browser(width=1280, height=800)
        try:
            b.open(site.url + "?window")
            b.wait_for("Haroka.screen.stats.count > 150")  # the title's picture settled
            # The window of 1280 x 800 (1.29 times), and its screen at 1.25 device pixels a CSS
            # pixel (1.61 times, as a laptop's screen zoomed to 125 %).
            for ratio in (1, 1.25):
                with self.subTest(ratio=ratio):
                    if ratio != 1:
                        size = b.evaluate("[innerWidth, innerHeight]")
                        b.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
                               deviceScaleFactor=ratio, mobile=False)
                        time.sleep(0.5)
                    # The title's picture above its ticker stands still: read it, the page, it again.
                    rows = TICKER[1] - 8
                    before = b.canvas()[1][:rows * 640 * 3]
                    png = b.call("Page.captureScreenshot", format="png")["data"]
                    self.assertEqual(before, b.canvas()[1][:rows * 640 * 3], "the title's picture moved")
                    os.makedirs(ARTIFACTS, exist_ok=True)
                    with open(os.path.join(ARTIFACTS, "sharp-1280x800-%s.png" % ratio), "wb") as f:
                        f.write(base64.b64decode(png))
                    found = b.evaluate("%s(%s, %d)" % (SHARP_CHECK, json.dumps(png), rows))
                    self.assertGreater(found["scale"], 1.1)
                    self.assertLess(found["scale"], 2)
                    self.assertGreater(found["checked"], 400000, found)
                    self.assertEqual((0, 0), (found["foreign"], found["offShare"]), json.dumps(found))
        finally:
            b.close()
            site.close()
            shutil.rmtree(folder, ignore_errors=True)


class DamagedSiteTest(unittest.TestCase):
    """The site with the title picture missing and the prologue music replaced by garbage: the
    game goes on as the desktop does, the picture drawing nothing and the music playing nothing."""

    MISSING = "/img/haroka.png"
    GARBAGE = "/snd/heisa2.mp3"

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="haroka-web-damaged-")
        for name in os.listdir(SITE):
            # The damaged files' compressed copies are left out too: the server would send them.
            if not name.startswith(("game.js", "game.data")):
                os.symlink(os.path.join(SITE, name), os.path.join(cls.folder, name))
        # The packed files are listed in game.js and held in game.data: the listing loses one
        # file, the data gets garbage in place of another.
        script = read(os.path.join(SITE, "game.js")).decode()
        start = script.index("{", script.index("loadPackage({") + len("loadPackage"))
        listing, end = json.JSONDecoder().raw_decode(script, start)
        files = {f["filename"]: f for f in listing["files"]}
        garbage = files[cls.GARBAGE]
        del files[cls.MISSING]
        listing["files"] = list(files.values())
        with open(os.path.join(cls.folder, "game.js"), "w") as f:
            f.write(script[:start] + json.dumps(listing) + script[end:])
        data = bytearray(read(os.path.join(SITE, "game.data")))
        size = garbage["end"] - garbage["start"]
        data[garbage["start"]:garbage["end"]] = (b"no sound here " * size)[:size]
        with open(os.path.join(cls.folder, "game.data"), "wb") as f:
            f.write(data)
        cls.site = browser.Site(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.site.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_title_and_run_without_the_picture_and_the_music(self):
        b = browser.Browser()
        try:
            b.open(self.site.url + "?window")
            # The ticker comes in from the right edge, a pixel a frame.
            b.wait_for("Haroka.screen.stats.count > 150")
            self.assertEqual([False, True], b.evaluate("[FS.analyzePath('%s').exists, FS.analyzePath('%s').exists]"
                                                       % (self.MISSING, self.GARBAGE)))
            _, title = b.canvas()
            b.screenshot(os.path.join(ARTIFACTS, "damaged-title.png"))
            self.assertTrue(black(title, (0, 0, 640, TICKER[1])), "the missing title picture drew something")
            self.assertGreater(white_pixels(title, TICKER), 50, "the title's ticker does not show")
            # The title plays the prologue music on the desktop; here nothing sounds.
            self.assertFalse(b.evaluate(SOUNDING))

            b.press("KeyZ")
            time.sleep(2.0)
            _, run = b.canvas()
            b.screenshot(os.path.join(ARTIFACTS, "damaged-run.png"))
            self.assertGreater(white_pixels(run, PANEL), 100, "the status panel shows no text")
            # The cave music, whose file is sound, plays.
            self.assertTrue(b.evaluate(SOUNDING))
            self.assertEqual([], [m for m in b.console if "exception" in m or "haroka:" in m])
        finally:
            b.close()


# The raw keys of the pad's keys (the actions, whatever keys the player has bound), and the keys
# the pad holds, in the page.
UP, DOWN, Z, X, TAB = 0xFB, 0xFC, 0xFD, 0xFE, 0xFF
PAD_KEYS = "Array.from(Haroka.pad.keys.keys()).filter((k) => Haroka.pad.keys[k])"
# Every pad key's box {id, left, top, right, bottom}, in CSS px.
PAD_BOXES = ("Array.from(document.querySelectorAll('#pad [data-code]')).map((e) => {"
             " const r = e.getBoundingClientRect();"
             " return {id: e.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom}; })")


class PhoneTest(unittest.TestCase):
    """A phone (Chromium's mobile emulation, touch) held upright and on its side: the pad, the
    picture's place, the settings and How to play screens, and a run played by touch alone."""

    @classmethod
    def setUpClass(cls):
        cls.site = browser.Site(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.site.close()

    def check_layout(self, b, landscape):
        width, height = b.evaluate("[innerWidth, innerHeight]")
        screen = b.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                            " return {left: r.left, top: r.top, right: r.right, bottom: r.bottom}; })()")
        boxes = b.evaluate(PAD_BOXES)
        self.assertEqual(7, len(boxes))
        # The picture: in landscape as high as the screen, centred; in portrait across the top.
        # The canvas element keeps 4:3 in portrait; in landscape it fills the stage and its
        # picture is drawn 4:3 inside it (object-fit), so only the stage's height counts.
        if landscape:
            self.assertEqual((0, height), (screen["top"], screen["bottom"]))
        else:
            self.assertEqual((0, 0, width), (screen["top"], screen["left"], screen["right"]))
            self.assertAlmostEqual(width * 3 / 4, screen["bottom"], delta=1)
        picture_left = (width - min(width, height * 4 / 3)) / 2
        for box in boxes:
            with self.subTest(key=box["id"]):
                # On the screen, at least 48 px square, and in portrait below the picture.
                self.assertGreaterEqual(box["right"] - box["left"], 48)
                self.assertGreaterEqual(box["bottom"] - box["top"], 48)
                self.assertTrue(0 <= box["left"] and box["right"] <= width and 0 <= box["top"] and box["bottom"] <= height)
                if not landscape:
                    self.assertGreaterEqual(box["top"], screen["bottom"])
                elif box["id"] not in ("pad-giveup", "pad-settings", "pad-howto"):
                    # Up, Down, X and Z sit beside the picture, not over it.
                    self.assertTrue(box["right"] <= picture_left or box["left"] >= width - picture_left, box)
        if not landscape:
            # Held upright, the keys use the height under the picture: the room above them (under
            # Settings and Give up) and below them (over the bar) is shared alike, neither a band
            # of more than a tenth of the screen.
            keys = [box for box in boxes if box["id"] in ("pad-up", "pad-down", "pad-x", "pad-z")]
            corner = max(box["bottom"] for box in boxes if box["id"] in ("pad-giveup", "pad-settings", "pad-howto"))
            bar = b.evaluate("document.getElementById('bar').getBoundingClientRect().top")
            above = min(box["top"] for box in keys) - corner
            below = bar - max(box["bottom"] for box in keys)
            self.assertLessEqual(max(above, below), height / 10, (above, below))
            self.assertLessEqual(abs(above - below), 24, (above, below))
        # Keys stand apart: 8 px at least between any two.
        for i, a in enumerate(boxes):
            for c in boxes[i + 1:]:
                apart = max(c["left"] - a["right"], a["left"] - c["right"], c["top"] - a["bottom"], a["top"] - c["bottom"])
                self.assertGreaterEqual(apart, 8, (a["id"], c["id"]))
        # No scrolling, zooming, selection or long-press menu on the pad.
        self.assertEqual(["none", "none"], b.evaluate(
            "[getComputedStyle(document.getElementById('pad-up')).touchAction,"
            " getComputedStyle(document.getElementById('pad-z')).userSelect]"))

    def test_play_by_touch_in_both_orientations(self):
        for landscape in (False, True):
            name = "landscape" if landscape else "portrait"
            with self.subTest(orientation=name):
                b = browser.Browser()
                try:
                    self.play_by_touch(b, landscape, name)
                finally:
                    b.close()

    def play_by_touch(self, b, landscape, name):
        b.phone(landscape)
        b.open(self.site.url)
        b.wait_for("document.getElementById('question').open")
        # A touch screen shows the pad from the start.
        self.assertTrue(b.evaluate("document.documentElement.classList.contains('touch')"))
        b.tap("#question-no")
        b.wait_for("!document.getElementById('question').open")
        self.check_layout(b, landscape)

        b.wait_for("Haroka.screen.stats.count > 40")
        _, title = b.canvas()
        b.screenshot(os.path.join(ARTIFACTS, "phone-%s-title.png" % name))
        # The settings screen by touch lists the touch pad's buttons and its help (looked at in
        # phone-*-settings.png); the pad's X goes back to the title.
        b.tap("#pad-settings", hold=0.1)
        time.sleep(0.8)
        _, settings = b.canvas()
        b.screenshot(os.path.join(ARTIFACTS, "phone-%s-settings.png" % name))
        self.assertNotEqual(title, settings)
        b.tap("#pad-x", hold=0.1)
        time.sleep(0.8)
        # How to play by touch too (phone-*-howto.png); X goes back to the title again.
        b.tap("#pad-howto", hold=0.1)
        time.sleep(0.8)
        _, howto = b.canvas()
        b.screenshot(os.path.join(ARTIFACTS, "phone-%s-howto.png" % name))
        self.assertNotEqual(title, howto)
        self.assertNotEqual(settings, howto)
        b.tap("#pad-x", hold=0.1)
        time.sleep(0.8)
        # A short tap of Z starts the run, as the Z key does.
        b.tap("#pad-z", hold=0.03)
        b.wait_for("Haroka.screen.stats.count > 80")
        time.sleep(1.0)
        _, run = b.canvas()
        self.assertNotEqual(title, run)
        self.assertGreater(white_pixels(run, PANEL), 100, "the run did not start: the status panel shows no text")

        # Up held by one finger, Z tapped by another: both pressed, then Up alone; the corridor
        # runs on meanwhile.
        up, down, z = b.centre("#pad-up"), b.centre("#pad-down"), b.centre("#pad-z")
        b.touch("touchStart", {0: up})
        b.touch("touchStart", {0: up, 1: z})
        self.assertEqual([UP, Z], b.evaluate(PAD_KEYS))
        b.touch("touchEnd", {1: z})
        self.assertEqual([UP], b.evaluate(PAD_KEYS))
        time.sleep(0.5)
        _, later = b.canvas()
        self.assertNotEqual(black_outside(run, PANEL), black_outside(later, PANEL), "the corridor did not move")
        # The finger slides from Up to Down: the press moves with it.
        b.touch("touchMove", {0: ((up[0] + down[0]) / 2, (up[1] + down[1]) / 2)})
        self.assertEqual([], b.evaluate(PAD_KEYS))
        b.touch("touchMove", {0: down})
        self.assertEqual([DOWN], b.evaluate(PAD_KEYS))
        self.assertEqual(["pad-down"], b.evaluate("Array.from(document.querySelectorAll('#pad .down')).map((e) => e.id)"))
        b.screenshot(os.path.join(ARTIFACTS, "phone-%s-run.png" % name))
        # A cancelled touch lets its key go, as a lifted one does.
        b.touch("touchCancel", {})
        self.assertEqual([], b.evaluate(PAD_KEYS))

        # Give up presses Tab only once held: a touch in passing does nothing.
        giveup = b.centre("#pad-giveup")
        b.touch("touchStart", {0: giveup})
        time.sleep(0.2)
        self.assertEqual([], b.evaluate(PAD_KEYS))
        time.sleep(0.6)
        self.assertEqual([TAB], b.evaluate(PAD_KEYS))
        b.touch("touchEnd", {})

        # A key hides the pad; the next touch shows it again.
        b.press("KeyX")
        self.assertFalse(b.evaluate("document.documentElement.classList.contains('touch')"))
        b.tap("#screen")
        self.assertTrue(b.evaluate("document.documentElement.classList.contains('touch')"))
        self.assertEqual([], [m for m in b.console if "exception" in m or "haroka:" in m])


WEB_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "platform", "web")
# True once the page's service worker is active, with its files kept.
WORKER_ACTIVE = "navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active))"


class OfflineTest(unittest.TestCase):
    """The installable site: its manifest, the second visit played from the worker's copy with
    the server gone, and a newer build on the server replacing the kept one whole."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="haroka-web-offline-")
        for name in os.listdir(SITE):
            shutil.copy(os.path.join(SITE, name), self.folder)
        self.site = browser.Site(self.folder)
        self.browser = browser.Browser()

    def tearDown(self):
        self.browser.close()
        self.site.close()  # again: closing twice does no harm
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_manifest(self):
        b = self.browser
        b.open(self.site.url + "?window")
        b.wait_for("Haroka.screen.stats.count > 2")
        # The browser reads the manifest in its own time: asked until it has.
        deadline = time.time() + 20
        manifest = b.call("Page.getAppManifest")
        while not manifest["data"] and time.time() < deadline:
            time.sleep(0.2)
            manifest = b.call("Page.getAppManifest")
        self.assertEqual([], manifest["errors"])
        data = json.loads(manifest["data"])
        self.assertEqual(("ハロカ", "ハロカ"), (data["name"], data["short_name"]))
        self.assertIn(data["display"], ("fullscreen", "standalone"))
        self.assertEqual("#000000", data["theme_color"])
        # Each icon is a picture of the size it claims, as the generator drew it.
        sizes = b.evaluate("Promise.all(%s.map((icon) => fetch(icon.src).then((r) => r.blob()).then(createImageBitmap)"
                           ".then((p) => [icon.sizes, icon.type, p.width + 'x' + p.height])))" % json.dumps(data["icons"]))
        self.assertEqual([["192x192", "image/png", "192x192"], ["512x512", "image/png", "512x512"]], sizes)

    def test_a_newer_build_and_a_visit_offline(self):
        b = self.browser
        b.open(self.site.url + "?window")
        b.wait_for("Haroka.screen.stats.count > 2")
        b.wait_for(WORKER_ACTIVE, timeout=60)

        # A newer build on the server: other page, runtime and worker. The next visit is the
        # worker's: it goes on with the old set, every file of it, and says that the new one is
        # ready.
        marker = "\n// a newer build\n"
        for name in ("page.js", "game.js"):
            with open(os.path.join(self.folder, name), "a") as f:
                f.write(marker)
        subprocess.run([sys.executable, os.path.join(WEB_SOURCES, "site_finish.py"), self.folder,
                        os.path.join(WEB_SOURCES, "shell", "sw.js"), "--gzip-only"], check=True, stdout=subprocess.DEVNULL)
        newer = "Promise.all(['page.js', 'game.js'].map((n) => fetch(n).then((r) => r.text())" \
                ".then((t) => t.endsWith(%s))))" % json.dumps(marker)
        b.open(self.site.url + "?window")
        # Headless Chromium looks for the newer worker only about a minute after the page opens.
        b.wait_for("!document.getElementById('update').hidden", timeout=150)
        self.assertTrue(b.evaluate("!!navigator.serviceWorker.controller"))
        self.assertEqual([False, False], b.evaluate(newer))
        self.assertEqual(2, len(b.evaluate("caches.keys()")))
        b.screenshot(os.path.join(ARTIFACTS, "new-version.png"))
        # Taken, it reloads the page on the new set alone.
        b.evaluate("document.getElementById('update-now').click()")
        b.wait_for("Haroka.screen.stats.count > 2 && document.getElementById('update').hidden")
        self.assertEqual([True, True], b.evaluate(newer))
        self.assertEqual(1, len(b.evaluate("caches.keys()")))

        # With the server gone, the page still loads, to the title as the desktop draws it.
        self.site.close()
        b.open(self.site.url + "?window")
        b.wait_for("Haroka.screen.stats.count > 20")
        count, title = b.canvas()
        frames = [journal.frame_hashes(j) for j in JOURNALS]
        index = count - FIRST_JOURNAL_FRAME
        self.assertIn(journal.hash_rgb(title), {f[index] for f in frames if index < len(f)})
        self.assertEqual([], [m for m in b.console if "exception" in m or "haroka:" in m])


class MarksTest(SiteAndJournals):
    """What the page shows beside the game's frame: the replay notice and the mute mark on a canvas
    of their own over the game's (which keeps the game's frame exactly), the page's title saying
    a replay, and the page's own words (the touch pad's among them) following a language chosen on
    the settings screen at once."""

    NOTICE = (7, 7, 60, 23)      # the start of the notice's words (common/overlay.h)
    MUTE = (612, 458, 633, 474)  # the end of the mute mark's word

    def setUp(self):
        self.browser = browser.Browser(languages="ja")

    def tearDown(self):
        self.browser.close()

    def start(self, query=""):
        b = self.browser
        b.open(self.site.url + query)
        b.wait_for("document.getElementById('question').open")
        b.press("Enter")
        b.wait_for("Haroka.screen.stats.count > 40")
        return b

    def marks_ink(self, box):
        """White pixels of the marks' canvas in the box, or None while it is hidden."""
        x0, y0, x1, y1 = box
        return self.browser.evaluate(
            "(() => { const c = document.getElementById('marks'); if (c.hidden) return null;"
            " const d = c.getContext('2d').getImageData(%d, %d, %d, %d).data; let n = 0;"
            " for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 3] === 255) n++; return n; })()"
            % (x0, y0, x1 - x0, y1 - y0))

    def test_pad_words_and_title_follow_the_language_chosen_in_the_game(self):
        b = self.start()
        words = ("['#pad-x small', '#pad-z small', '#pad-settings', '#pad-howto', '#runs-button']"
                 ".map((s) => document.querySelector(s).textContent)")
        self.assertEqual(["シールド", "攻撃・決定", "設定", "あそびかた", "記録"], b.evaluate(words))
        b.press("F1")
        time.sleep(0.3)
        for code in ["ArrowDown"] * 15 + ["ArrowRight"]:  # the language: the next one, English
            b.press(code)
            time.sleep(0.1)
        time.sleep(0.3)
        self.assertEqual(["shield", "attack", "Settings", "How to play", "Records"], b.evaluate(words))
        self.assertEqual(["en", "Haroka"], b.evaluate("[document.documentElement.lang, document.title]"))
        b.press("ArrowLeft")
        time.sleep(0.3)
        self.assertEqual(["シールド", "攻撃・決定", "設定", "あそびかた", "記録"], b.evaluate(words))
        self.assertEqual("ハロカ", b.evaluate("document.title"))

    def test_mute_mark_and_replay_notice_over_the_games_frame(self):
        b = self.start()
        self.assertIsNone(self.marks_ink(self.MUTE))
        b.press("KeyM")
        time.sleep(0.3)
        self.assertGreater(self.marks_ink(self.MUTE), 10, "the mute mark is shown")
        b.screenshot(os.path.join(ARTIFACTS, "marks-muted-page.png"))
        _, rgb = b.canvas()
        self.assertEqual(0, white_pixels(rgb, self.MUTE), "the game's canvas keeps its own frame")
        b.press("KeyM")
        time.sleep(0.3)
        self.assertIsNone(self.marks_ink(self.MUTE), "gone once unmuted")

        b = self.start("?replay=give-up.hj")
        self.assertGreater(self.marks_ink(self.NOTICE), 10, "the replay notice is shown")
        _, rgb = b.canvas()
        self.assertLess(white_pixels(rgb, self.NOTICE), 10, "the game's canvas keeps its own frame")
        self.assertEqual("ハロカ — リプレイ中　Ｘ・Ｅｓｃ：終わる", b.evaluate("document.title"))
        b.screenshot(os.path.join(ARTIFACTS, "marks-replay-page.png"))

    def test_marks_lie_on_the_picture_on_a_phone_either_way_up(self):
        box = "(() => { const r = document.getElementById('%s').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()"
        for landscape in (False, True):
            with self.subTest(landscape=landscape):
                self.browser.close()
                self.browser = b = browser.Browser()
                b.phone(landscape)
                b.open(self.site.url + "?replay=give-up.hj")
                b.wait_for("document.getElementById('question').open")
                b.tap("#question-no")
                b.wait_for("Haroka.screen.stats.count > 40")
                self.assertGreater(self.marks_ink(self.NOTICE), 10)
                for got, want in zip(b.evaluate(box % "marks"), b.evaluate(box % "screen")):
                    self.assertAlmostEqual(got, want, delta=0.5)
                b.screenshot(os.path.join(ARTIFACTS, "marks-phone-%s.png" % ("landscape" if landscape else "portrait")))


def black_outside(rgb, box):
    """The picture with the box blacked out (the status panel's clock changes on its own)."""
    x0, y0, x1, y1 = box
    out = bytearray(rgb)
    for y in range(y0, y1):
        out[3 * (y * 640 + x0):3 * (y * 640 + x1)] = bytes(3 * (x1 - x0))
    return bytes(out)


if __name__ == "__main__":
    print("Screenshots (the credits in best-ending.hj-last.png) go to", ARTIFACTS)
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
