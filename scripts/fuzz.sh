#!/bin/bash
# fuzz.sh -- builds the fuzz targets with clang, libFuzzer and the sanitizers (build-fuzz) and runs
# TARGET (picture, sound, text: one per folder of tests/fuzz/corpus) or all of them for SECONDS
# each, side by side, from their checked-in seeds; prints the executions and coverage of each. A
# crash stops that target's run and leaves its input in build-fuzz/findings/TARGET/: fix the fault
# and keep the input in tests/fuzz/corpus/TARGET/.
# Usage: fuzz.sh TARGET|all SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
which="${1:?usage: fuzz.sh TARGET|all SECONDS}"
seconds="${2:?usage: fuzz.sh TARGET|all SECONDS}"
if [ "$which" = all ]; then
  mapfile -t targets < <(ls tests/fuzz/corpus)
else
  targets=("$which")
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAROKA_FUZZ=ON \
  -DHAROKA_SANITIZE=ON -DHAROKA_ASSETS=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}" > /dev/null

# The targets run side by side, one process each (a libFuzzer run takes one core), each into its
# own log; the figures are printed in order once all have ended.
pids=()
for target in "${targets[@]}"; do
  work="build-fuzz/corpus/$target"
  findings="build-fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=25 \
    -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "tests/fuzz/corpus/$target" > "build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done

total=0
failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  log="build-fuzz/$target.log"
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  echo "fuzz $target: ${runs:-0} executions in ${seconds} s, ${coverage:-no coverage figure}, corpus $(ls "build-fuzz/corpus/$target" | wc -l) files"
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    echo "fuzz $target: FAILED (input kept in build-fuzz/findings/$target/)" >&2
    failed=1
  fi
  total=$((total + ${runs:-0}))
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzz: $total executions in all"
