#!/usr/bin/env bash
# Builds one libFuzzer target and runs it for SECONDS, starting from the seeds in fuzz/corpus/<name>.
#   scripts/fuzz.sh fuzz_png 600
# Targets: fuzz_png fuzz_webp fuzz_plist fuzz_framesheet fuzz_particles fuzz_atlas fuzz_skeleton.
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

# zlib, libpng and libwebp are built from Debian's sources with the fuzz build's instrumentation.
sources=$build/debian-sources
bash "$root/scripts/fetch-debian-source.sh" "$sources/cache" zlib "$sources/zlib"
bash "$root/scripts/fetch-debian-source.sh" "$sources/cache" libpng1.6 "$sources/libpng1.6"
bash "$root/scripts/fetch-debian-source.sh" "$sources/cache" libwebp "$sources/libwebp"
# A build folder configured before libwebp was one of them is configured again.
if [ ! -f "$build/build.ninja" ] || ! grep -q '^VX_FUZZ_LIBWEBP_SOURCE:PATH=.' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DVX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DVX_FUZZ_ZLIB_SOURCE="$sources/zlib" -DVX_FUZZ_LIBPNG_SOURCE="$sources/libpng1.6" \
    -DVX_FUZZ_LIBWEBP_SOURCE="$sources/libwebp" >/dev/null
fi
ninja -C "$build" "$target"

corpus=$build/corpus/$name
artifacts=$build/artifacts/$name
mkdir -p "$corpus" "$artifacts"
seeds=()
[ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
# The image target also starts from a picture of every colour type, bit depth and interlacing.
if [ "$target" = fuzz_png ]; then
  ninja -C "$build" fuzz_png_seeds
  mkdir -p "$build/seeds/png"
  "$build/fuzz/fuzz_png_seeds" "$build/seeds/png" >/dev/null
  seeds+=("$build/seeds/png")
fi

exec "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}"
