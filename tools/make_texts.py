#!/usr/bin/env python3
"""make_texts.py -- turns the gettext catalogues of po/ into the game's table of texts.

The Japanese texts are the msgids of po/haroka.pot, each named by its msgctxt: the field of
GameTexts (src/game/texts.h) that it fills, such as "prologue[0]". Every language listed in
po/LINGUAS (English first) has po/<code>.po with a translation of each; a code is a language
("de") or a language and its country ("pt_BR"), and the game knows each language by its
two-letter part, which names one catalogue only. The table is written as C++ whose strings are
the catalogues' own UTF-8 bytes (octal escapes, which never swallow the characters after them),
so that no compiler's character set matters and the program needs no gettext at run time.

The table is refused, with one line per fault naming the file and line, when a translation is
missing, empty, fuzzy or made for another Japanese text, names a text the game lacks, holds a
control character or a right-to-left letter, or changes the printf conversions of a format;
and when two catalogues share a language.

Usage: make_texts.py PO_FOLDER OUTPUT
"""
import os
import re
import sys
import unicodedata

CONVERSION = re.compile(r"%[-+ #0]*[0-9]*(?:\.[0-9]+)?[diouxXcs%]")
FIELD = re.compile(r"^[a-zA-Z]+(?:\[[0-9]+\])*$")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


class Entry:
    def __init__(self, line):
        self.line = line          # line of the entry's msgctxt
        self.context = None
        self.msgid = None
        self.msgstr = None
        self.fuzzy = False
        self.c_format = False


def unquote(text, where):
    """The value of a PO string literal, its escapes undone."""
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise ValueError("%s: not a quoted string" % where)
    body, out, i = text[1:-1], [], 0
    while i < len(body):
        if body[i] == "\\":
            if i + 1 >= len(body) or body[i + 1] not in ESCAPES:
                raise ValueError("%s: unknown escape" % where)
            out.append(ESCAPES[body[i + 1]])
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


def read_po(path):
    """The entries of a PO file, the header left out, in file order."""
    entries, entry, field, flags = [], None, None, set()
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        where = "%s:%d" % (path, number)
        line = raw.strip()
        if line.startswith("#,"):
            flags.update(flag.strip() for flag in line[2:].split(","))
            continue
        if not line or line.startswith("#"):
            continue
        keyword, _, rest = line.partition(" ")
        if keyword == "msgctxt" or (keyword == "msgid" and (entry is None or entry.msgid is not None)):
            entry = Entry(number)
            entry.fuzzy, entry.c_format = "fuzzy" in flags, "c-format" in flags
            flags = set()
            entries.append(entry)
        if keyword in ("msgctxt", "msgid", "msgstr"):
            field = {"msgctxt": "context", "msgid": "msgid", "msgstr": "msgstr"}[keyword]
            setattr(entry, field, unquote(rest.strip(), where))
        elif line.startswith('"') and entry is not None and field is not None:
            setattr(entry, field, getattr(entry, field) + unquote(line, where))
        else:
            raise ValueError("%s: cannot read this line" % where)
    return [e for e in entries if not (e.context is None and e.msgid == "")]


def utf8_literal(text):
    """A C++ string literal holding the UTF-8 bytes of text."""
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if byte >= 0x80 or byte < 0x20 or char in '"\\?':
            out.append("\\%03o" % byte)
        else:
            out.append(char)
    return '"%s"' % "".join(out)


def check_text(text, where, source, c_format, faults):
    for char in text.rstrip("\n"):
        if unicodedata.category(char) in ("Cc", "Cs", "Co", "Cn"):
            faults.append("%s: the character U+%04X cannot be drawn" % (where, ord(char)))
        elif unicodedata.bidirectional(char) in ("R", "AL"):
            faults.append("%s: %r is written right to left, which the game cannot draw" % (where, char))
    if c_format and CONVERSION.findall(text) != CONVERSION.findall(source):
        faults.append("%s: the conversions %s differ from the Japanese %s"
                      % (where, CONVERSION.findall(text), CONVERSION.findall(source)))


def main():
    folder, output = sys.argv[1], sys.argv[2]
    faults = []
    template = os.path.join(folder, "haroka.pot")
    source = read_po(template)
    fields = {}
    for e in source:
        where = "%s:%d" % (template, e.line)
        if e.context is None or not FIELD.match(e.context):
            faults.append("%s: every text is named by a msgctxt naming its field" % where)
        elif e.context in fields:
            faults.append("%s: %s named twice" % (where, e.context))
        elif not e.msgid:
            faults.append("%s: %s is empty" % (where, e.context))
        else:
            fields[e.context] = e
            check_text(e.msgid, where, e.msgid, e.c_format, faults)

    with open(os.path.join(folder, "LINGUAS"), encoding="utf-8") as f:
        codes = [w for line in f for w in line.split("#")[0].split()]
    if codes[:1] != ["en"]:
        faults.append("%s: English (en) comes first, the language of players whose own the game lacks"
                      % os.path.join(folder, "LINGUAS"))
    languages = [("ja", {name: e.msgid for name, e in fields.items()})]
    seen = {"ja": "haroka.pot"}
    for code in codes:
        language = code.split("_")[0]
        if language in seen:
            faults.append("%s: %s and %s are both of the language %s, which names one catalogue"
                          % (os.path.join(folder, "LINGUAS"), seen[language], code, language))
        seen[language] = code
        path = os.path.join(folder, code + ".po")
        texts = {}
        for e in read_po(path):
            where = "%s:%d" % (path, e.line)
            known = fields.get(e.context)
            if known is None:
                faults.append("%s: %s is no text of the game" % (where, e.context))
            elif e.msgid != known.msgid:
                faults.append("%s: %s translates another Japanese text than haroka.pot's" % (where, e.context))
            elif e.fuzzy or not e.msgstr:
                faults.append("%s: %s is not translated yet" % (where, e.context))
            else:
                texts[e.context] = e.msgstr
                check_text(e.msgstr, where, known.msgid, known.c_format, faults)
        for name in fields:
            if name not in texts and not any(name in fault for fault in faults):
                faults.append("%s: %s is missing" % (path, name))
        languages.append((language, texts))
    if faults:
        sys.stderr.write("".join("%s\n" % fault for fault in faults))
        return 1

    lines = [
        "// Written by tools/make_texts.py from po/: the game's texts by language, in UTF-8.",
        '#include "game/texts.h"',
        "",
    ]
    for code, texts in languages:
        lines.append("static constexpr GameTexts Texts_%s() {" % code)
        lines.append("    GameTexts t{};")
        for name in fields:
            # The readable text beside its bytes, quoted so that no backslash ends the comment.
            comment = texts[name].replace("\n", "\\n")
            lines.append('    t.%s = %s;  // "%s"' % (name, utf8_literal(texts[name]), comment))
        lines.append("    return t;")
        lines.append("}")
        lines.append("")
    lines.append("const int kLanguageCount = %d;" % len(languages))
    lines.append("const char* const kLanguageCodes[] = {%s};" % ", ".join('"%s"' % c for c, _ in languages))
    lines.append("const GameTexts kGameTexts[] = {%s};" % ", ".join("Texts_%s()" % c for c, _ in languages))
    text = "\n".join(lines) + "\n"
    # Written only when it changes, so that a rerun rebuilds nothing.
    if not os.path.exists(output) or open(output, encoding="utf-8").read() != text:
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
