#!/usr/bin/env bash
# Builds every fuzz target (fuzz/fuzz_*.cpp) and runs each a few seconds from its seeds, one after the
# other, so that CI fails on a fuzz build that no longer compiles or a target that breaks on its seeds.
#   scripts/test-fuzz.sh [SECONDS]     (default 5 a target)
# Each run's output is kept in build-fuzz/logs/ (or $VX_FUZZ_BUILD/logs/); a failing run's tail is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
build=${VX_FUZZ_BUILD:-$PWD/build-fuzz}
mkdir -p "$build/logs"
status=0
for source in fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  log=$build/logs/$target.log
  if VX_FUZZ_BUILD=$build bash scripts/fuzz.sh "$target" "$seconds" >"$log" 2>&1; then
    echo "$target: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{ print $2 }') runs in $seconds s"
  else
    echo "$target: FAILED (the end of $log follows)" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
exit $status
