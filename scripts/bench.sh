#!/bin/bash
# bench.sh -- builds the game in Release and runs its benchmark, which prints the figures:
# start-up, the heaviest frame, the present (640 x 480 window and full screen), heap allocations
# in play, peak memory. With no DISPLAY it starts its own virtual X server (1920 x 1080) with a
# window manager, so that full screen really covers the screen. Extra arguments go to the
# benchmark (--quick, --sites, --no-fullscreen, --heavy-only).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/deps.sh

build="$root/build-bench"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHAROKA_TESTS=OFF -DHAROKA_ASSETS=ON > /dev/null
cmake --build "$build" -j"$(nproc)" --target haroka_bench haroka_bench_present haroka_journal_bench haroka_game_assets \
  $(grep -q 'HAROKA_LIBRETRO:BOOL=ON' "$build/CMakeCache.txt" && echo haroka_libretro_bench) > /dev/null

export SDL_AUDIODRIVER=dummy
export LANG=C.UTF-8 LC_ALL=C.UTF-8
xvfb_pid=""
wm_pid=""
cleanup() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  need=()
  for p in xvfb openbox xfonts-base; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}"
  fi
  # The server picks a free display number and writes it to the pipe.
  displayfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    sleep 0.05
  done
  number="$(tr -d '\n' < "$displayfile")"
  rm -f "$displayfile"
  [ -n "$number" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  if command -v openbox > /dev/null; then
    openbox > /dev/null 2>&1 &
    wm_pid=$!
    sleep 1
  fi
  echo "Display: a private Xvfb $DISPLAY, 1920 x 1080 x 24$( [ -n "$wm_pid" ] && echo ", openbox")"
fi

# The game reads ./img and ./snd: run beside the generated assets. The launch stamp lets the
# benchmark time start-up from the moment the process is started.
cd "$build/game"
HAROKA_BENCH_LAUNCH_NS="$(date +%s%N)" "$build/bench/haroka_bench" "$@"
"$build/bench/haroka_journal_bench"
# The libretro core as a frontend drives it, where it is built.
if [ -x "$build/bench/haroka_libretro_bench" ]; then "$build/bench/haroka_libretro_bench" "$build/game"; fi
# The present alone, in the window and in full screen (its own short run with --quick).
quick=()
for argument in "$@"; do [ "$argument" = --quick ] && quick=(--quick); done
"$build/bench/haroka_bench_present" "${quick[@]}"
