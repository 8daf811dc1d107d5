"""e2e_language_test.py -- the real game chooses its language from the environment and --lang.

Run from the build directory. Each case starts the game recording a journal, answers the question
box, waits for the prologue's ticker and quits: the box's caption, the window's title and the
language the journal recorded name the language the game chose. Screenshots of the box and the
prologue go to artifacts/e2e/.
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import harness  # noqa: E402
import journal as journal_file  # noqa: E402

ARTIFACTS = os.path.join(os.getcwd(), "artifacts", "e2e")
# The locale variables cleared, so that only a case's own settings count.
UNSET = {"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": ""}


class Language(unittest.TestCase):
    def play(self, name, env, args=()):
        """Starts the game, answers the box and shows the prologue: (box caption, title, language)."""
        display = harness.Display()
        workdir = harness.make_workdir()
        journal = os.path.join(workdir, "run.hj")
        game = harness.Game(display, workdir, dict(UNSET, **env), args=["--record", journal] + list(args))
        try:
            box = game.new_window()
            self.assertIsNotNone(box, "no question box")
            time.sleep(0.3)
            os.makedirs(ARTIFACTS, exist_ok=True)
            harness.run(["timeout", "10", "import", "-window", str(box), os.path.join(ARTIFACTS, name + "-box.png")],
                        env=display.env, check=False, timeout=15)
            caption = harness.run(["xprop", "-id", str(box), "WM_NAME"], env=dict(display.env, LC_ALL="C.UTF-8"),
                                  check=False)
            harness.run(["timeout", "5", "xdotool", "windowfocus", "--sync", str(box), "key", "Return"],
                        env=display.env, check=False)
            self.assertIsNotNone(game.find_window(), "the game window did not appear")
            time.sleep(4.0)  # the ticker comes in from beyond the right edge
            game.screenshot(os.path.join(ARTIFACTS, name + "-prologue.png"))
            title = game.title()
            game.key("Escape")
            self.assertEqual(game.wait(), 0)
            return caption, title, journal_file.language(journal)
        finally:
            game.kill()
            display.close()

    def test_language_from_environment_and_command_line(self):
        cases = [
            ("english-environment", {"LANG": "en_US.UTF-8"}, (), "en"),
            ("italian-environment", {"LANGUAGE": "it", "LANG": "it_IT.UTF-8"}, (), "en"),
            ("c-locale", {"LANG": "C"}, (), "ja"),
            ("nothing-set", {}, (), "ja"),
            ("lang-ja-over-english", {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"}, ("--lang", "ja"), "ja"),
            ("german-environment", {"LANG": "de_DE.UTF-8"}, (), "de"),
            ("russian-environment", {"LANG": "ru_RU.UTF-8"}, (), "ru"),
            ("korean-environment", {"LANG": "ko_KR.UTF-8"}, (), "ko"),
            ("chinese-environment", {"LANG": "zh_CN.UTF-8"}, (), "zh"),
            ("taiwan-environment", {"LANG": "zh_TW.UTF-8"}, (), "en"),
            ("portugal-environment", {"LANG": "pt_PT.UTF-8"}, (), "pt"),
            ("lang-fr", {"LANG": "ja_JP.UTF-8"}, ("--lang", "fr"), "fr"),
        ]
        words = {"en": ("Screen mode", '"Haroka"'), "ja": ("ウィンドウ切り替え", '"ハロカ"'),
                 "de": ("Bildschirmmodus", '"Haroka"'), "ru": ("Режим экрана", '"Haroka"'),
                 "ko": ("화면 모드", '"Haroka"'), "zh": ("显示模式", '"Haroka"'),
                 "pt": ("Modo de tela", '"Haroka"'), "fr": ("Mode d'affichage", '"Haroka"')}
        for name, env, args, expected in cases:
            with self.subTest(name):
                caption, title, language = self.play("language-" + name, env, args)
                self.assertEqual(language, expected)
                self.assertIn(words[expected][0], caption)
                self.assertIn(words[expected][1], title)

    def test_unknown_or_repeated_language_is_a_usage_error(self):
        """A bad --lang ends at once, before any window, with status 2 and one line that says why."""
        cases = [
            (["--lang", "it"], "haroka: unknown language 'it' (the game has ja, en, zh, ru, es, pt, de, fr, pl, ko)\n"),
            (["--lang", "en", "--lang", "ja"], "haroka: '--lang': the language is chosen once\n"),
            (["--lang"], "haroka: '--lang' needs a language code\n"),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                ended = subprocess.run([harness.game_binary()] + args, env=dict(os.environ, DISPLAY=""),
                                       capture_output=True, text=True, timeout=10)
                self.assertEqual(ended.returncode, 2, ended.stderr)
                self.assertTrue(ended.stderr.startswith(line), ended.stderr)

if __name__ == "__main__":
    unittest.main()
