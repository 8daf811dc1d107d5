#!/bin/bash
# check_replay.sh -- checks the game against one journal of a real run: every frame with --check,
# then the clear record the replayed run wrote against the one the recorded run wrote.
# Usage: check_replay.sh BINARY JOURNAL   (NAME.record beside NAME.hj: the expected clear record)
set -euo pipefail
binary="$1"
journal="$2"
expected="${journal%.hj}.record"
source "$(dirname "$0")/game_workdir.sh"
"$binary" --check "$journal"
record="クリアデータ.txt"
if [ -f "$expected" ]; then
  cmp "$expected" "$record"
elif [ -e "$record" ]; then
  echo "the replayed run wrote a clear record; the recorded one did not" >&2
  exit 1
fi
