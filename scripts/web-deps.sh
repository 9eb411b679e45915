#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer with its MP3 decoder, libpng, libwebp, zlib,
# SQLite, pugixml; nlohmann-json's headers) for WebAssembly from Debian's source packages, into a prefix under a cache
# folder outside the clone. The prefix is keyed by the versions that make it (emscripten, each source package,
# this script), so a later run reuses it and a new version builds a new one.
#
# Prints the prefix on stdout. Cache folder: $VX_WEB_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/vexlora-web.
# Jobs: $VX_WEB_JOBS, else the number of cores (at most 8).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

cache=${VX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vexlora-web}
jobs=${VX_WEB_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
export NODE_PATH=/usr/share/nodejs  # emcc's JavaScript tools need Debian's acorn
mkdir -p "$cache"

# The source trees (Debian's patches applied) stay under the cache; a tree is fetched again only for a new
# version.
sources=(libsdl2 libsdl2-mixer libpng1.6 libwebp zlib sqlite3 pugixml)
declare -A version
for p in "${sources[@]}"; do
    bash "$here/fetch-debian-source.sh" "$cache" "$p" "$cache/sources/$p" >&2
    version[$p]=$(cut -d' ' -f2 "$cache/sources/$p/.debian-source")
done
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)

key=$({
    emcc --version | head -1
    for p in "${sources[@]}"; do echo "$p ${version[$p]}"; done
    echo "nlohmann-json3-dev $json_version"
    cat "$0"
} | sha256sum | cut -c1-16)
prefix=$cache/deps-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# Leftovers of an unfinished build (a session cut short, a failed step) go first.
for old in "$cache"/deps-*/; do [ -f "$old/.complete" ] || rm -rf "$old"; done
rm -rf "$cache"/work-*
work=$cache/work-$key
log=$cache/deps-$key.log
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
echo "web-deps: building the browser libraries into $prefix (log: $log)" >&2
exec 3>&2 4>&1 2>>"$log" >>"$log"
trap 'echo "web-deps: failed; the end of $log:" >&3; tail -30 "$log" >&3' ERR

for p in "${sources[@]}"; do cp -a "$cache/sources/$p" "$work/$p"; done  # the builds write into their trees

stage() { echo "web-deps: $1 (${SECONDS}s)" >&3; echo "=== $1"; }
cflags=(-O2 -DNDEBUG)
compile_library() {  # compile_library NAME CFLAGS... -- SOURCES...: one static library in the prefix
    local name=$1 flags=() objects=()
    shift
    while [ "$1" != "--" ]; do flags+=("$1"); shift; done
    shift
    mkdir -p "$work/obj-$name"
    local pids=() s o
    for s in "$@"; do
        o=$work/obj-$name/$(basename "${s%.*}").o
        objects+=("$o")
        emcc "${cflags[@]}" "${flags[@]}" -c "$s" -o "$o" &
        pids+=($!)
        if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
    emar rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

stage zlib
# zlib: the library sources alone.
z=$work/zlib
compile_library z -DHAVE_UNISTD_H -DHAVE_STDARG_H -- \
    "$z"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees}.c \
    "$z"/{uncompr,zutil}.c
cp "$z"/zlib.h "$z"/zconf.h "$prefix/include/"

stage libpng
# libpng with its prebuilt configuration (no hardware-specific code on WebAssembly).
png=$work/libpng1.6
cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
compile_library png -I"$png" -I"$prefix/include" -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0 -- \
    "$png"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans}.c \
    "$png"/{pngwio,pngwrite,pngwtran,pngwutil}.c
cp "$png"/png.h "$png"/pngconf.h "$png"/pnglibconf.h "$prefix/include/"

stage libwebp
# libwebp's decoder and encoder (a static link keeps only what the game calls), with its portable C code
# alone: the SIMD variants compile to nothing without their instruction sets, and no threads.
webp=$work/libwebp
compile_library webp -I"$webp" -- "$webp"/src/{dec,dsp,enc,utils}/*.c "$webp"/sharpyuv/*.c
mkdir -p "$prefix/include/webp"
cp "$webp"/src/webp/{decode,encode,types,mux_types}.h "$prefix/include/webp/"

stage SQLite
# SQLite: the amalgamation is made from the tree by its own tools (natively, needs tclsh), then compiled
# single-threaded without loadable extensions.
sq=$work/sqlite3
(cd "$sq" && ./configure --disable-tcl --disable-readline >/dev/null && make -j"$jobs" sqlite3.c sqlite3.h >/dev/null)
compile_library sqlite3 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -- \
    "$sq/sqlite3.c"
cp "$sq/sqlite3.h" "$prefix/include/"

stage pugixml
# pugixml: one source file.
compile_library pugixml -- "$work/pugixml/src/pugixml.cpp"
cp "$work"/pugixml/src/pugixml.hpp "$work"/pugixml/src/pugiconfig.hpp "$prefix/include/"

# nlohmann-json: headers only, the same version the desktop build uses.
cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"  # finds its headers relative to itself

stage SDL2
# SDL2 with only the subsystems the game uses: video (canvas, WebGL renderer), events (touch, keys),
# audio (Web Audio), timers. No threads: the page runs on the browser's main thread.
sdl=$work/libsdl2
emcmake cmake -S "$sdl" -B "$sdl/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
cmake --build "$sdl/build-web" -j"$jobs"
cmake --install "$sdl/build-web"

stage SDL2_mixer
# SDL2_mixer with the MP3 decoder it carries (dr_mp3) and nothing else.
mixer=$work/libsdl2-mixer
emcmake cmake -S "$mixer" -B "$mixer/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_MP3=ON \
    -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
cmake --build "$mixer/build-web" -j"$jobs"
cmake --install "$mixer/build-web"

# pkg-config files, so the project's build finds these libraries the way it finds the desktop ones.
pc() {  # pc NAME VERSION LIBS [REQUIRES]
    {
        echo "prefix=$prefix"
        echo "Name: $1"
        echo "Description: $1 for the browser"
        echo "Version: $2"
        [ -z "${4:-}" ] || echo "Requires: $4"
        echo 'Cflags: -I${prefix}/include'
        echo "Libs: -L\${prefix}/lib $3"
    } >"$prefix/lib/pkgconfig/$1.pc"
}
pc zlib "${version[zlib]}" -lz
pc libpng "${version[libpng1.6]}" "-lpng -lz"
pc libwebp "${version[libwebp]}" -lwebp
pc sqlite3 "${version[sqlite3]}" -lsqlite3
pc pugixml "${version[pugixml]}" -lpugixml
pc SDL2_mixer "${version[libsdl2-mixer]}" -lSDL2_mixer sdl2
echo "web-deps: done in $SECONDS s" >&3

{
    for p in "${sources[@]}"; do echo "$p ${version[$p]}"; done
    echo "nlohmann-json3-dev $json_version"
} >"$prefix/versions.txt"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix" >&4
