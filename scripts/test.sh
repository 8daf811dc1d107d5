#!/bin/bash
# test.sh -- installs what is missing, then builds everything and runs every test in four stages
# side by side, each logged to artifacts/test/STAGE.log (printed if the stage fails):
#   desktop   the game and every test, in parallel (ctest -j), the real game in Xvfb included
#   browser   the game built for the browser: the test journals under node, the page in Chromium
#   sanitize  the unit, platform and short replay tests again under AddressSanitizer and
#             UndefinedBehaviorSanitizer
#   fuzz      every fuzz target for a few seconds
# The desktop stage is the longest and the only one whose tests play by the clock (the real game
# by real keys), so it keeps the cores first and the others run niced beside it; the browser stage
# starts building at once, the others once the desktop game is built (the browser's tests need it
# too: it checks a journal the page wrote). Fails if any stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs="$(nproc)"
logs="$PWD/artifacts/test"
rm -rf "$logs"
mkdir -p "$logs"
built="$logs/desktop.built"

desktop() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build-test -j"$jobs"
  touch "$built"
  ctest --test-dir build-test --output-on-failure -j"$jobs"
}

# Waits until the desktop game is built; fails if the desktop stage ended without it.
desktop_built() {
  until [ -e "$built" ]; do
    kill -0 "${pid[desktop]}" 2> /dev/null || { echo "the desktop stage failed before its game was built"; return 1; }
    sleep 2
  done
}

browser() {
  bash scripts/web.sh --build
  desktop_built
  HAROKA_DESKTOP_GAME="$PWD/build-test/game/haroka" bash scripts/web.sh --test
}

sanitize() {
  desktop_built
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DHAROKA_SANITIZE=ON > /dev/null
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

fuzz() {
  desktop_built
  bash scripts/fuzz.sh all 7
}

declare -A pid began
stages=(desktop browser sanitize fuzz)
for stage in "${stages[@]}"; do
  began[$stage]=$SECONDS
  (
    trap 'echo "$SECONDS" > "$logs/$stage.ended"' EXIT
    [ "$stage" = desktop ] || renice -n 10 -p "$BASHPID" > /dev/null
    "$stage"
  ) > "$logs/$stage.log" 2>&1 &
  pid[$stage]=$!
  echo "test: $stage started (log in artifacts/test/$stage.log)"
done

failed=()
for stage in "${stages[@]}"; do
  status=0
  wait "${pid[$stage]}" || status=$?
  took=$(($(cat "$logs/$stage.ended" 2> /dev/null || echo "$SECONDS") - began[$stage]))
  if [ "$status" -eq 0 ]; then
    echo "test: $stage passed in ${took} s"
  else
    echo "test: $stage FAILED (status $status) after ${took} s; its log:"
    cat "$logs/$stage.log"
    echo "test: end of the $stage stage's log"
    failed+=("$stage")
  fi
done
echo "test: ${SECONDS} s in all"
if [ "${#failed[@]}" -ne 0 ]; then
  echo "test: failed: ${failed[*]}" >&2
  exit 1
fi
echo "All tests passed."
