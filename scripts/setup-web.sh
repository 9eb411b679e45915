#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need on top of scripts/setup.sh: emscripten,
# the tools that make SQLite's amalgamation and unpack source packages, Chromium for the browser test, and
# Node.js with npm for the test's driver. Idempotent and non-interactive.
set -euo pipefail

packages=(emscripten tcl dpkg-dev xz-utils bzip2 chromium python3)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
