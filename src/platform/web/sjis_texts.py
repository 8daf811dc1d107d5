#!/usr/bin/env python3
"""sjis_texts.py -- writes the game's texts source with its narrow literals as Shift-JIS bytes.

The web compiler knows no other execution character set than UTF-8, so the texts file that the
desktop compiles with -fexec-charset=CP932 is rewritten for it: every character outside ASCII of
a narrow string literal becomes its code page 932 bytes as octal escapes (which, unlike hex ones,
never swallow the characters after them). u8 literals stay UTF-8.

Usage: sjis_texts.py SOURCE OUTPUT
"""
import re
import sys

LITERAL = re.compile(r'(u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')


def convert(match):
    prefix, body = match.group(1), match.group(2)
    if prefix:
        return match.group(0)
    out = []
    for char in body:
        if ord(char) < 128:
            out.append(char)
        else:
            out.extend("\\%03o" % byte for byte in char.encode("cp932"))
    return '"%s"' % "".join(out)


def main():
    source, output = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    # Comments are left alone: only code outside them holds literals.
    converted = [line if line.lstrip().startswith("//") else LITERAL.sub(convert, line) for line in lines]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(converted))


if __name__ == "__main__":
    main()
