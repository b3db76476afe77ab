#!/usr/bin/env bash
# Runs each fuzz target for a set time and prints its coverage and executions.
# Usage: scripts/fuzz-long.sh [SECONDS] [TARGET...]   (default 3600 s; every target)
# The corpora grow in build-fuzz/corpus/TARGET, starting from tests/fuzz/seeds/TARGET;
# a failing input is left in build-fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
seconds=${1:-3600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(tally textio ini settings decode contexts window lemmalist phrases)

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYVANE_FUZZ=ON -DTALLYVANE_WINDOW=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -max_len="$(fuzz_max_len "$target")" -print_final_stats=1
    -artifact_prefix=build-fuzz/)
  log=build-fuzz/$target-long.log
  status=0
  build-fuzz/fuzz_"$target" "${options[@]}" "$corpus" tests/fuzz/seeds/"$target" >"$log" 2>&1 || status=$?
  coverage=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target: FAILED after $seconds s or less; see $log and build-fuzz/crash-*"
  else
    echo "fuzz_$target: $seconds s, $runs runs, $coverage"
  fi
done
