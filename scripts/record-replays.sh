#!/bin/bash
# record-replays.sh -- records the test journals in tests/replays again, from the real game played
# with real keys in a virtual X server. Only after a deliberate change of what the game does or
# draws (README, "Replays"). Give run names to record only those (best-ending bad-ending
# hit-points give-up light-out edges english-best-ending settings-calmer-flashes how-to-play
# narration-pace); all by default. Takes about ten minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build-test -j"$(nproc)" --target haroka haroka_game_assets
python3 tests/replays/record_replays.py build-test tests/replays "$@"
