#!/usr/bin/env bash
# Installs every Debian package the project needs, and any further packages named as arguments (the browser
# build's, scripts/setup-web.sh). Idempotent and non-interactive. tcl, dpkg-dev, xz-utils and bzip2 unpack
# Debian's source packages and make SQLite's amalgamation for the host library (scripts/native-deps.sh).
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-mixer-dev
  libmpg123-dev libzip-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev libwebp-dev zlib1g-dev
  libpugixml-dev nlohmann-json3-dev
  libcurl4-openssl-dev libsqlite3-dev
  libcairo2-dev libpango1.0-dev libmp3lame-dev
  festival festvox-us-slt-hts festvox-italp16k
  fonts-comic-neue fonts-dejavu-core
  libgtest-dev libgmock-dev libcpp-httplib-dev
  openjdk-17-jdk-headless
  tcl dpkg-dev xz-utils bzip2
  xvfb xdotool x11-utils libx11-dev
  clang clang-format libclang-rt-14-dev
  "$@"
)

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
