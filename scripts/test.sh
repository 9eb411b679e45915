#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (the window tests under Xvfb included).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
