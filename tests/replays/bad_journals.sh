#!/bin/bash
# bad_journals.sh -- the real binary given broken journals: one line naming the file and the
# problem, status 2 (1 for a frame that differs), and never a window or a crash.
# Usage: bad_journals.sh BINARY GOOD_JOURNAL
set -uo pipefail
binary="$1"
good="$2"
source "$(dirname "$0")/game_workdir.sh"
version="$("$binary" --version)"
version="${version#haroka }"
header=$((8 + 3 + ${#version} + 8))  # tag, format, holdings, length, version, seed

# One byte of `good` replaced: patch FILE OFFSET OCTAL
patch() {
  cp "$good" "$1"
  printf "\\$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
: > empty.hj
printf 'Gd\x91\x00\xfe\x17\x88BB\x09\xc3\x7f\x01\x02\x03 not a journal at all' > random.hj
head -c $((header + 6)) "$good" > truncated.hj            # inside the start-up frame's hash
head -c $((header + 9)) "$good" > cut-short.hj            # right after the start-up frame
patch other-version.hj 8 003
patch other-picture.hj $((header + 1)) 377               # a byte of the start-up frame's hash
# The journal said to be played in a language the game lacks: the holdings byte with the
# language's bit, and the code after the seed.
{ head -c 9 "$good"; printf '\177'; head -c "$header" "$good" | tail -c +11; printf 'xx'; tail -c +$((header + 1)) "$good"; } \
  > other-language.hj
mkdir folder.hj
status=0
expect() {  # expect FILE STATUS TEXT
  local out code
  out="$(timeout 60 "$binary" --check "$1" 2>&1)"
  code=$?
  if [ "$code" -ne "$2" ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ "$out" != *"$1: "*"$3"* ]]; then
    echo "FAIL $1: status $code, expected $2 and \"$3\"; said: $out"
    status=1
  else
    echo "ok   $1: $out"
  fi
}
expect missing.hj 2 "cannot read the journal (No such file or directory)"
expect folder.hj 2 "cannot read the journal (not a regular file)"
expect empty.hj 2 "the file is empty"
expect random.hj 2 "not a journal of this game"
expect truncated.hj 2 "truncated in frame 1"
expect other-version.hj 2 "journal format version 3; this game reads versions 1 to 2"
expect cut-short.hj 2 "frames 1 to 1 match, but the journal stops there"
expect other-picture.hj 1 "frame 1 differs: its picture hashes to"
expect other-language.hj 2 "played in the language 'xx', which this game lacks"
# Away from the game's pictures and sounds a check says they are missing, not that a frame differs.
mkdir away
out="$(cd away && timeout 60 "$binary" --check "$good" 2>&1)"
code=$?
said="haroka: cannot play the journal here: img/ and snd/ are missing from $work/away (the game's pictures and sounds)"
if [ "$code" -ne 2 ] || [ "$out" != "$said" ]; then
  echo "FAIL away from the game's data: status $code, expected 2 and \"$said\"; said: $out"
  status=1
else
  echo "ok   away from the game's data: $out"
fi
exit $status
