#!/usr/bin/env bash
# Sets up, builds and serves the game for the browser on http://localhost:8000 (PORT sets another port).
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(bash scripts/web-build.sh)
port=${PORT:-8000}
echo "vexlora: playing on http://localhost:$port (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
