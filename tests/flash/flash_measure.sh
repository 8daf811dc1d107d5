#!/bin/bash
# flash_measure.sh -- runs flash_measure on a journal beside the game's generated img/ and snd/.
# Usage: flash_measure.sh GAME_BINARY FLASH_MEASURE on|off JOURNAL [--limit]
set -euo pipefail
binary="$1"
tool="$2"
shift 2
source "$(dirname "$0")/../replays/game_workdir.sh"
"$tool" "$@"
