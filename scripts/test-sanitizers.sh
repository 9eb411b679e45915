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

# The JNI tests pass under the sanitizers as they are (the JVM takes SIGSEGV over from ASan for its own
# null checks, and the test lists the allocations the JVM keeps until exit as known leaks).
# The window tests run without the leak check (ASan still checks every memory access): SDL's X11 and
# D-Bus libraries keep allocations for the process's life and some are unloaded before the leak check
# runs, so their leaks cannot even be named in a suppression.
window_tests='WindowUnderXvfb'
status=0
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -E "$window_tests" || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
    ctest --test-dir build-asan --output-on-failure -R "$window_tests" --no-tests=ignore || status=1
exit $status
