#!/bin/bash
# check_replay.sh -- checks the game against one journal of a real run: every frame with --check,
# then the clear record the replayed run wrote against the one the recorded run wrote.
# Usage: check_replay.sh BINARY JOURNAL   (NAME.record beside NAME.hj: the expected clear record)
set -euo pipefail
binary="$1"
journal="$2"
expected="${journal%.hj}.record"
source "$(dirname "$0")/game_workdir.sh"
output="$("$binary" --check "$journal")"
echo "$output"
# A check runs in a scratch folder of its own and says what the replayed run's record hashed to.
written="$(sed -n 's/^clear record: //p' <<< "$output")"
if [ -f "$expected" ]; then
  want="$(python3 -c 'import sys
h = 14695981039346656037
for b in open(sys.argv[1], "rb").read():
    h = ((h ^ b) * 1099511628211) % (1 << 64)
print("%016x" % h)' "$expected")"
  [ "$written" = "$want" ] || { echo "the replayed run's clear record hashes to '$written', the recorded one to $want" >&2; exit 1; }
elif [ -n "$written" ]; then
  echo "the replayed run wrote a clear record; the recorded one did not" >&2
  exit 1
fi
# How the recorded session's last run ended, as the check reads it from the replayed game's record.
case "$(basename "$journal" .hj)" in
  best-ending | english-best-ending | german-best-ending) end=best ;;
  bad-ending) end=bad ;;
  hit-points) end=game-over ;;
  give-up | edges) end=give-up ;;
  light-out) end=quit ;;  # the shield brought the light back before Esc
  settings-calmer-flashes) end=quit ;;  # Esc in the middle of the run
  settings-from-file) end=light-out ;;  # Esc in the dark, played by the settings of its journal
  *) end="" ;;
esac
ran="$(sed -n 's/^run: \([^ ]*\).*/\1/p' <<< "$output")"
[ -z "$end" ] || [ "$ran" = "$end" ] || { echo "the replayed run ended as '$ran', the recorded one as $end" >&2; exit 1; }
[ ! -e "クリアデータ.txt" ] || { echo "the check wrote a clear record into the working directory" >&2; exit 1; }
