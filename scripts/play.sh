#!/usr/bin/env bash
# Sets up the machine, builds, and opens the game in a window. Extra arguments go to vexlora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/programs/desktop/vexlora "$@"
