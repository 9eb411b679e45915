#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs the whole
# test suite there; any sanitizer report fails the test that caused it. The short monkey soak runs too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=ON >/dev/null

# Leaks inside system libraries are not ours: fontconfig keeps its configuration for the whole process
# (the asset generator, which runs during the build, draws text through it).
suppressions="$PWD/build-asan/lsan-suppressions.txt"
printf '%s\n' 'leak:libfontconfig.so' > "$suppressions"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build-asan -j"$(nproc)"

# The JVM uses SIGSEGV for its own null checks and safepoints and keeps its allocations until the process
# ends, so the JNI tests run with ASan's SEGV handler and leak check off; memory errors still abort them.
jni_tests='^JniHost\.'
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -E "$jni_tests"
ASAN_OPTIONS="$ASAN_OPTIONS:handle_segv=0:detect_leaks=0" \
    ctest --test-dir build-asan --output-on-failure -R "$jni_tests" --no-tests=ignore
