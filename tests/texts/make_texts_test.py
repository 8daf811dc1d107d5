"""make_texts_test.py -- the texts' table maker refuses a broken translation, naming file and line.

Each case copies po/, spoils one entry of en.po and expects the maker to fail with a line that
names the fault; the untouched catalogues make a table with every language.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MAKER = os.path.join(ROOT, "tools", "make_texts.py")


class MakeTexts(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="haroka-po-")
        shutil.copytree(os.path.join(ROOT, "po"), os.path.join(self.folder, "po"))
        self.po = os.path.join(self.folder, "po")
        self.output = os.path.join(self.folder, "texts_table.cpp")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def make(self):
        return subprocess.run([sys.executable, MAKER, self.po, self.output], capture_output=True, text=True)

    def spoil(self, old, new):
        path = os.path.join(self.po, "en.po")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def test_the_catalogues_make_a_table_of_every_language(self):
        result = self.make()
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, encoding="utf-8") as f:
            table = f.read()
        self.assertIn('const char* const kLanguageCodes[] = {"ja", "en", "zh", "ru", "es", "pt", "de", "fr", "pl", "ko"};',
                      table)
        self.assertIn('t.windowTitle = "Haroka";', table)

    def test_accented_letters_are_kept_as_their_utf8_bytes(self):
        self.spoil('msgstr "Screen mode"', 'msgstr "Écran"')
        result = self.make()
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, encoding="utf-8") as f:
            self.assertIn('t.questionCaption = "\\303\\211cran";  // "Écran"', f.read())

    def test_a_broken_translation_is_refused(self):
        cases = [
            ("empty", 'msgstr "Haroka"', 'msgstr ""', "windowTitle is not translated yet"),
            ("fuzzy", 'msgctxt "question"', '#, fuzzy\nmsgctxt "question"', "question is not translated yet"),
            ("other source", 'msgid "はい"', 'msgid "はーい"', "questionYes translates another Japanese text"),
            ("no such text", 'msgctxt "questionNo"', 'msgctxt "questionMaybe"', "questionMaybe is no text of the game"),
            ("right to left", 'msgstr "Screen mode"', 'msgstr "מסך"', "is written right to left"),
            ("control character", 'msgstr "Screen mode"', 'msgstr "Screen\\tmode"', "U+0009 cannot be drawn"),
            ("format changed", 'msgstr "TIME %.2d:%.2d"', 'msgstr "TIME %s"', "the conversions"),
            ("format lost", 'msgstr "    HP %.3d"', 'msgstr "    HP"', "the conversions"),
        ]
        for name, old, new, fault in cases:
            with self.subTest(name):
                shutil.rmtree(self.po)
                shutil.copytree(os.path.join(ROOT, "po"), self.po)
                self.spoil(old, new)
                result = self.make()
                self.assertEqual(result.returncode, 1, name)
                self.assertIn(fault, result.stderr)
                self.assertIn("en.po", result.stderr)
                self.assertFalse(os.path.exists(self.output))

    def test_two_catalogues_of_one_language_are_refused(self):
        # A journal names its language by the two letters: pt_PT beside pt_BR would make "pt" ambiguous.
        shutil.copy(os.path.join(self.po, "pt_BR.po"), os.path.join(self.po, "pt_PT.po"))
        with open(os.path.join(self.po, "LINGUAS"), "a", encoding="utf-8") as f:
            f.write("pt_PT\n")
        result = self.make()
        self.assertEqual(result.returncode, 1)
        self.assertIn("pt_BR and pt_PT are both of the language pt", result.stderr)

    def test_a_missing_entry_is_refused(self):
        path = os.path.join(self.po, "en.po")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        start = text.index('msgctxt "creditsHitPoints"')
        end = text.index("\n\n", start)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text[:start] + text[end + 2:])
        result = self.make()
        self.assertEqual(result.returncode, 1)
        self.assertIn("creditsHitPoints is missing", result.stderr)


if __name__ == "__main__":
    unittest.main()
