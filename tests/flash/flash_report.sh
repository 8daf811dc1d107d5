#!/bin/bash
# flash_report.sh -- the flashes of every journal of tests/replays with calmer flashes off and on,
# as the README reports them.
# Usage: flash_report.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
for setting in off on; do
  for journal in "$here"/../replays/*.hj; do
    "$here/flash_measure.sh" "$build/game/haroka" "$build/tests/flash/flash_measure" "$setting" "$journal"
  done
done
