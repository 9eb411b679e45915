#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need on top of the project's: emscripten, the
# tools that make SQLite's amalgamation and unpack source packages, Chromium for the browser test, cwebp
# (webp) for the test's WebP picture, and Node.js with npm for the test's driver (kept as they are when the
# machine has them already).
set -euo pipefail
cd "$(dirname "$0")/.."
extra=(emscripten tcl dpkg-dev xz-utils bzip2 chromium python3 webp)
command -v node >/dev/null || extra+=(nodejs)
command -v npm >/dev/null || extra+=(npm)
bash scripts/setup.sh "${extra[@]}"
