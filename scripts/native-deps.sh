#!/usr/bin/env bash
# Builds the libraries the host library (libvexlora_native) links statically: libpng, libwebp's decoder,
# SQLite, pugixml, libmpg123 and libzip, from Debian's source packages, as position-independent static libraries in a prefix
# under a cache folder outside the clone. What a device has (zlib, EGL, GLES2, libc, libm, libdl, the C++
# runtime) is not built: the libraries are compiled against it.
#
# Every library goes through CMake, so a CMake toolchain file makes the same recipe cross-compile:
#   VX_NATIVE_TOOLCHAIN   a toolchain file (an Android NDK's build/cmake/android.toolchain.cmake); empty for
#                         this machine's compilers
#   VX_NATIVE_CMAKE_ARGS  further arguments for every configure (-DANDROID_ABI=arm64-v8a -DANDROID_PLATFORM=24)
# The prefix is keyed by what makes it (the compiler or toolchain, its arguments, each source package's
# version, this script), so a later run reuses it and a change builds a new one.
#
# Prints the prefix on stdout. Cache folder: $VX_NATIVE_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/vexlora-native.
# Jobs: $VX_NATIVE_JOBS, else the number of cores (at most 8).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

cache=${VX_NATIVE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vexlora-native}
jobs=${VX_NATIVE_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
toolchain=${VX_NATIVE_TOOLCHAIN:-}
read -r -a extra_args <<<"${VX_NATIVE_CMAKE_ARGS:-}"
mkdir -p "$cache"

sources=(libpng1.6 libwebp sqlite3 pugixml mpg123 libzip)
declare -A version
for p in "${sources[@]}"; do
    bash "$here/fetch-debian-source.sh" "$cache" "$p" "$cache/sources/$p" >&2
    version[$p]=$(cut -d' ' -f2 "$cache/sources/$p/.debian-source")
done

key=$({
    if [ -n "$toolchain" ]; then echo "toolchain $toolchain"; else "${CC:-cc}" --version | head -1; fi
    echo "args ${extra_args[*]}"
    for p in "${sources[@]}"; do echo "$p ${version[$p]}"; done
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
echo "native-deps: building the host library's static libraries into $prefix (log: $log)" >&2
exec 3>&2 4>&1 2>>"$log" >>"$log"
trap 'echo "native-deps: failed; the end of $log:" >&3; tail -30 "$log" >&3' ERR

stage() { echo "native-deps: $1 (${SECONDS}s)" >&3; echo "=== $1"; }
configure() {  # configure SOURCE BUILD ARGS...: a static, position-independent release build
    local source=$1 build=$2
    shift 2
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_VISIBILITY_PRESET=hidden -DCMAKE_CXX_VISIBILITY_PRESET=hidden \
        -DCMAKE_PREFIX_PATH="$prefix" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
        "${extra_args[@]}" "$@"
}
build() { cmake --build "$1" -j"$jobs" "${@:2}"; }

stage libpng
configure "$cache/sources/libpng1.6" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF
build "$work/png"
cmake --install "$work/png"

stage libwebp
# The decoding library alone (libwebpdecoder): no encoder, no tools, no animation or mux libraries.
configure "$cache/sources/libwebp" "$work/webp" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
    -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
build "$work/webp" --target webpdecoder
cp "$work/webp/libwebpdecoder.a" "$prefix/lib/"
mkdir -p "$prefix/include/webp"
cp "$cache/sources/libwebp/src/webp/decode.h" "$cache/sources/libwebp/src/webp/types.h" "$prefix/include/webp/"

stage SQLite
# The amalgamation is made from the tree by its own tools (on this machine, with tclsh), then compiled
# through a project of two lines so that the toolchain applies, without loadable extensions (no libdl).
cp -a "$cache/sources/sqlite3" "$work/sqlite-tree"
(cd "$work/sqlite-tree" && ./configure --disable-tcl --disable-readline && make -j"$jobs" sqlite3.c sqlite3.h)
mkdir -p "$work/sqlite-src"
cp "$work/sqlite-tree/sqlite3.c" "$work/sqlite-tree/sqlite3.h" "$work/sqlite-src/"
cat >"$work/sqlite-src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(sqlite3 C)
add_library(sqlite3 STATIC sqlite3.c)
target_compile_definitions(sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_MEMSTATUS=0)
install(TARGETS sqlite3 ARCHIVE DESTINATION lib)
install(FILES sqlite3.h DESTINATION include)
EOF
configure "$work/sqlite-src" "$work/sqlite"
build "$work/sqlite"
cmake --install "$work/sqlite"

stage pugixml
configure "$cache/sources/pugixml" "$work/pugixml" -DPUGIXML_BUILD_TESTS=OFF
build "$work/pugixml"
cmake --install "$work/pugixml"

stage libmpg123
# The decoding library alone: no output library, no programs, no network streams.
configure "$cache/sources/mpg123/ports/cmake" "$work/mpg123" -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF \
    -DNETWORK=OFF
build "$work/mpg123" --target libmpg123
cp "$work/mpg123/src/libmpg123/libmpg123.a" "$prefix/lib/"
cp "$work/mpg123/src/libmpg123/mpg123.h" "$cache/sources/mpg123/src/libmpg123/fmt123.h" "$prefix/include/"

stage libzip
# Reading only: no encryption (it would bring a TLS library), no compression but zlib's deflate.
configure "$cache/sources/libzip" "$work/libzip" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
build "$work/libzip"
cmake --install "$work/libzip"

for library in png16 webpdecoder sqlite3 pugixml mpg123 zip; do
    [ -f "$prefix/lib/lib$library.a" ] || { echo "native-deps: lib$library.a was not made" >&3; exit 1; }
done
echo "native-deps: done in $SECONDS s" >&3

for p in "${sources[@]}"; do echo "$p ${version[$p]}"; done >"$prefix/versions.txt"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix" >&4
