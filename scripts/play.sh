#!/bin/bash
# play.sh -- installs what is missing, builds the game and its assets, and starts it
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHAROKA_TESTS=OFF > /dev/null
cmake --build build -j"$(nproc)"
cd build/game
exec ./haroka
