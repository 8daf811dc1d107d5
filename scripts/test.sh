#!/bin/bash
# test.sh -- installs what is missing, builds everything and runs every test (the browser build's
# too), then the unit and platform tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short fuzz run
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j1
# The game built for the browser: the test journals checked under node, the page in Chromium.
HAROKA_DESKTOP_GAME="$PWD/build-test/game/haroka" bash scripts/web.sh --test

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DHAROKA_SANITIZE=ON > /dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j1

bash scripts/fuzz.sh all 7
echo "All tests passed."
