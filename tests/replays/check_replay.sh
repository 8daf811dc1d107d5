#!/bin/bash
# check_replay.sh -- checks the game against one journal of a real run: every frame with --check,
# then how the recorded session's last run ended and the clear record it wrote, as NAME.end
# beside NAME.hj gives them.
# Usage: check_replay.sh BINARY JOURNAL
#
# NAME.end holds the end the check must print ("run: END ..."): best, bad, game-over, give-up or
# quit; and, when that run wrote a clear record (NAME.record beside the journal, the record
# itself), the line "clear record: HASH" the check must print of it too. Lines starting with "#"
# are notes. A journal without its NAME.end fails: a new journal gets one, written from its first
# check once the run it shows is known to be the one recorded.
set -euo pipefail
binary="$1"
journal="$2"
name="${journal%.hj}"
[ -f "$name.end" ] || { echo "$journal has no $(basename "$name").end beside it saying how its run ended" >&2; exit 1; }
expected="$(grep -v '^#' "$name.end")"
end="$(head -n 1 <<< "$expected")"
want="$(grep '^clear record: ' <<< "$expected" || true)"
if [ -f "$name.record" ] && [ -z "$want" ]; then
  echo "$(basename "$name").record is beside the journal but $(basename "$name").end gives no clear record" >&2
  exit 1
elif [ ! -f "$name.record" ] && [ -n "$want" ]; then
  echo "$(basename "$name").end gives a clear record but no $(basename "$name").record is beside the journal" >&2
  exit 1
fi
source "$(dirname "$0")/game_workdir.sh"
output="$("$binary" --check "$journal")"
echo "$output"
# A check runs in a scratch folder of its own and says what the replayed run's record hashed to.
written="$(grep '^clear record: ' <<< "$output" || true)"
if [ "$written" != "$want" ]; then
  echo "the replayed run's clear record: '${written#clear record: }'; the recorded one's: '${want#clear record: }'" >&2
  exit 1
fi
ran="$(sed -n 's/^run: \([^ ]*\).*/\1/p' <<< "$output")"
[ "$ran" = "$end" ] || { echo "the replayed run ended as '$ran', the recorded one as '$end'" >&2; exit 1; }
[ ! -e "クリアデータ.txt" ] || { echo "the check wrote a clear record into the working directory" >&2; exit 1; }
