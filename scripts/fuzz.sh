#!/usr/bin/env bash
# Builds one libFuzzer target and runs it for SECONDS, starting from the seeds in fuzz/corpus/<name>.
#   scripts/fuzz.sh fuzz_png 600
# Targets: fuzz_png fuzz_plist fuzz_framesheet fuzz_particles fuzz_atlas fuzz_skeleton.
# The growing corpus and any crash inputs stay in build-fuzz/ (see docs/fuzzing.md).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_FUZZ_BUILD:-$root/build-fuzz}
name=${target#fuzz_}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DVX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
fi
ninja -C "$build" "$target"

corpus=$build/corpus/$name
artifacts=$build/artifacts/$name
mkdir -p "$corpus" "$artifacts"
seeds=()
[ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")

exec "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}"
