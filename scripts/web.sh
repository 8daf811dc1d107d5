#!/bin/bash
# web.sh -- installs what is missing, builds the game for the browser into a folder of static
# files (build-web/wasm/site) and serves it on 127.0.0.1, printing the URL; the server sends the
# site's precompressed copies to browsers that take them, as real hosts do.
#   --build   build only
#   --test    build, then check the test journals under node and test the page in Chromium
#   --bench   build, then print the figures measured in Chromium (names after it pick a few:
#             weight, loads, slow, offline, slowdown, replay; see tests/web/web_bench.py)
# HAROKA_WEB_PORT chooses the port (default 8000).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"
case "$mode" in
  serve|--build) bash scripts/deps.sh web ;;
  --test|--bench) bash scripts/deps.sh test ;;
  *) echo "usage: bash scripts/web.sh [--build|--test|--bench]" >&2; exit 2 ;;
esac
jobs="$(nproc)"

# The pictures, sounds and the page's icons come from the asset generator, built for this machine.
cmake -S . -B build-web/host -DCMAKE_BUILD_TYPE=Release -DHAROKA_TESTS=OFF > /dev/null
cmake --build build-web/host --target haroka_game_assets haroka_web_icons -j"$jobs"

# Debian's emcc looks for its node modules there, and builds its C library once into a cache
# that only root may write: anyone else keeps one of their own.
export NODE_PATH=/usr/share/nodejs
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/emscripten"
fi
emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=Release \
  -DHAROKA_WEB_ASSETS="$PWD/build-web/host/game" -DHAROKA_WEB_ICONS="$PWD/build-web/host/web-icons" > /dev/null
cmake --build build-web/wasm -j"$jobs"
site="$PWD/build-web/wasm/site"

case "$mode" in
  --build) echo "The site is in $site" ;;
  --test)
    # Every test journal, recorded by the desktop game, checked frame by frame under node, with
    # the clear record its run wrote: side by side, each check's lines printed in turn.
    checks="$(mktemp -d)"
    journals=(tests/replays/*.hj)
    pids=()
    for journal in "${journals[@]}"; do
      HAROKA_WEB_SITE="$site" bash tests/replays/check_replay.sh "$PWD/tests/web/node_game.sh" "$(realpath "$journal")" \
        > "$checks/$(basename "$journal").log" 2>&1 &
      pids+=($!)
    done
    failed=0
    for i in "${!journals[@]}"; do
      wait "${pids[$i]}" || { failed=1; echo "${journals[$i]}: FAILED under node"; }
      cat "$checks/$(basename "${journals[$i]}").log"
    done
    rm -rf "$checks"
    [ "$failed" -eq 0 ]
    # HAROKA_DESKTOP_GAME, when set, names the desktop game that checks a journal the page wrote.
    /usr/bin/python3 tests/web/web_test.py "$site" tests/replays ;;
  --bench) exec /usr/bin/python3 tests/web/web_bench.py "$site" tests/replays "${@:2}" ;;
  serve)
    port="${HAROKA_WEB_PORT:-8000}"
    echo "Serving the game at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 tests/web/site_server.py "$site" "$port" ;;
esac
