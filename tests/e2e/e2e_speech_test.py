"""e2e_speech_test.py -- the texts the real game says aloud, heard by a speech server of the test's own.

Run from the build directory. The game is started with texts spoken (its settings file), in a
session whose XDG_RUNTIME_DIR is a scratch folder holding the test's SSIP server at
speech-dispatcher's own place (or named by SPEECHD_ADDRESS), and driven with real keys: the
question box, the title's narration, the settings and records screens, a run given up. What the
server was told is compared with the catalogues' texts, in Japanese and in English. Without any
speech server the game starts, plays and ends as ever, printing nothing.
"""
import os
import re
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import ssip_server  # noqa: E402

PO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po")


def catalogue(code):
    """The texts of a language by their field ("prologue[0]"): the Japanese msgids for "ja"."""
    path = os.path.join(PO, "haroka.pot" if code == "ja" else code + ".po")
    texts, context, field = {}, None, None
    values = {"msgid": "", "msgstr": ""}
    for line in open(path, encoding="utf-8").read().split("\n") + [""]:
        found = re.match(r'^(msgctxt|msgid|msgstr) "(.*)"$', line)
        if found:
            field = found.group(1)
            value = found.group(2).replace('\\"', '"').replace("\\\\", "\\")
            if field == "msgctxt":
                context = value
            else:
                values[field] = value
        elif line.startswith('"') and field:
            values[field] += line[1:-1].replace('\\"', '"')
        elif not line.strip() and context:
            texts[context] = values["msgid"] if code == "ja" else values["msgstr"]
            context, field = None, None
            values = {"msgid": "", "msgstr": ""}
    return texts


class Speech(unittest.TestCase):
    def setUp(self):
        self.display = harness.Display()
        self.workdir = harness.make_workdir()
        self.runtime = tempfile.mkdtemp(prefix="haroka-xdg-runtime-")
        os.chmod(self.runtime, 0o700)
        folder = os.path.join(self.workdir, "config", "haroka")
        os.makedirs(folder)
        self.settings = os.path.join(folder, "settings.ini")

    def tearDown(self):
        self.display.close()

    def session(self, language, env, pace):
        """A session with texts spoken: the box answered, F1, Down, Esc, F2, Esc, a run given up with
        Tab, Esc on the title. The game's standard error."""
        with open(self.settings, "w") as f:
            f.write("speech = on\nnarration_pace = %s\n" % ("on" if pace else "off"))
        env = dict(env, XDG_DATA_HOME=os.path.join(self.workdir, "data"))
        game = harness.Game(self.display, self.workdir, env, args=["--lang", language])
        try:
            game.start()
            time.sleep(2.0)  # the ticker's first sentence comes into view in 50 frames
            game.key("F1", after=0.6)
            game.key("Down", after=0.4)
            game.key("Escape", after=0.6)
            game.key("F2", after=1.2)
            game.key("Escape", after=0.6)
            game.key("z", after=2.0)
            game.key("Tab", after=2.5)
            game.key("Escape", after=0.3)
            self.assertEqual(game.wait(timeout=15), 0)
            return game.errors()
        finally:
            game.kill()

    def check_said(self, server, language, pace):
        t = catalogue(language)
        said = server.texts()
        self.assertTrue(said, "nothing was said")
        for s in said:
            self.assertEqual(s.language, language, s)
        texts = [s.text for s in said]
        # In order: the question, the narration, the chosen settings lines, the records, the run's end.
        expected = [t["questionCaption"], t["question"], t["questionYes"] + " / " + t["questionNo"], t["prologue[0]"]]
        if pace:
            expected += [t["prologue[1]"], t["prologue[2]"]]
        expected += ["%s: Up" % t["settingsItems[0]"], "%s: Down" % t["settingsItems[1]"], t["recordsNone"]]
        end = re.escape(t["spokenRunEnd"]).replace("%s", re.escape(t["recordEnds[4]"]))
        end = end.replace("%\\.2d", r"\d\d").replace("%d", r"\d+")
        place = 0
        for text in expected:
            self.assertIn(text, texts[place:], "said: %r" % said)
            place = texts.index(text, place) + 1
        ends = [x for x in texts[place:] if re.fullmatch(end, x)]
        self.assertEqual(len(ends), 1, "the run's end once, after the rest: %r" % said)
        self.assertIn(", HP 0," if language == "en" else "、HP 0、", ends[0])
        # Chosen lines cut short what was being said; the narration waits its turn.
        by_text = {s.text: s for s in said}
        self.assertTrue(by_text["%s: Down" % t["settingsItems[1]"]].cancelled)
        self.assertFalse(by_text[t["prologue[0]"]].cancelled)

    def test_japanese_session_heard_at_the_default_place_shown_whole(self):
        server = ssip_server.SsipServer(os.path.join(self.runtime, "speech-dispatcher", "speechd.sock"))
        try:
            errors = self.session("ja", {"XDG_RUNTIME_DIR": self.runtime}, pace=True)
            self.assertEqual(errors, "")
            self.check_said(server, "ja", pace=True)
        finally:
            server.close()

    def test_english_session_heard_where_speechd_address_says_with_the_ticker(self):
        path = os.path.join(self.runtime, "elsewhere", "ssip.sock")
        server = ssip_server.SsipServer(path)
        try:
            errors = self.session("en", {"XDG_RUNTIME_DIR": self.runtime, "SPEECHD_ADDRESS": "unix_socket:" + path},
                                  pace=False)
            self.assertEqual(errors, "")
            self.check_said(server, "en", pace=False)
        finally:
            server.close()

    def test_without_a_speech_server_the_game_plays_silently(self):
        # No server anywhere: the scratch runtime folder is empty, and no speech-dispatcher is
        # started (the package is not installed, or it finds no room to run in here).
        errors = self.session("ja", {"XDG_RUNTIME_DIR": self.runtime, "SPEECHD_CMD": "/nonexistent/speech-dispatcher"},
                              pace=True)
        self.assertEqual(errors, "", "nothing printed")
        self.assertFalse(os.path.exists(os.path.join(self.runtime, "speech-dispatcher", "speechd.sock")))


if __name__ == "__main__":
    unittest.main()
