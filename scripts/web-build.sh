#!/usr/bin/env bash
# Sets up and builds the browser version into build-web/ (the page in build-web/programs/web/site): the Debian
# packages, the native build's asset pack, the browser libraries (scripts/web-deps.sh, cached) and the game
# compiled with emscripten. Prints the site folder. $VX_WEB_ASSETS names another asset pack folder to pack.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VX_WEB_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
{
    bash scripts/setup-web.sh  # the project's packages and the browser build's
    # The asset pack and the page's icons are made by the native tools.
    [ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$jobs" --target asset_pack web_icons
} >&2
prefix=$(bash scripts/web-deps.sh)
assets=${VX_WEB_ASSETS:-$PWD/build/assets}
export NODE_PATH=/usr/share/nodejs  # emcc's JavaScript tools need Debian's acorn
{
    PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVX_WEB_ASSETS="$assets" -DVX_WEB_ICONS="$PWD/build/web-icons" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
    cmake --build build-web -j"$jobs"
} >&2
echo "$PWD/build-web/programs/web/site"
