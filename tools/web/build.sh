#!/bin/sh
# Builds the game for the browser into build/web/: stepstone.js, stepstone.wasm, stepstone.data (the game
# data, preloaded) and index.html. Installs what is missing first (emscripten, chromium, a deb-src entry),
# and builds the libraries once from their Debian source packages into a cache outside the checkout
# (STEPSTONE_WEB_CACHE, /var/cache/stepstone-web by default), one folder per package version and flags,
# so later builds and other clones on the machine reuse them. Works as root or through sudo.
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
cache=${STEPSTONE_WEB_CACHE:-/var/cache/stepstone-web}
jobs=$(nproc)
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

# The packaged emscripten wants Debian's acorn for its optimiser and the system Python.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

install_packages() {
    missing=""
    for p in emscripten chromium tcl dpkg-dev cmake ninja-build fonts-dejavu-core; do
        installed "$p" || missing="$missing $p"
    done
    [ -z "$missing" ] && return
    echo "== web: installing$missing"
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# A deb-src entry beside the machine's own Debian entry (same mirror and key), so `apt-get source` works.
add_source_entry() {
    entry=/etc/apt/sources.list.d/stepstone-web-src.sources
    [ -f "$entry" ] && return
    uri="" key=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
        key=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" && $0 ~ /bookworm/ {for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) {print $i; exit}}' \
            /etc/apt/sources.list)
    fi
    [ -n "$uri" ] || { echo "web: no Debian entry in the apt sources to make a deb-src entry from" >&2; exit 1; }
    [ -n "$key" ] || key=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "== web: adding the deb-src entry $entry"
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' "$uri" "$key" |
        $SUDO tee "$entry" >/dev/null
    $SUDO apt-get update -qq
}

source_version() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

emscripten_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || true)

# The compiler flags of the libraries and the game. They are part of every library's cache folder name,
# with the compiler's version, so a change of them builds the libraries again instead of reusing ones
# built otherwise. -O3, -msimd128 and -flto ran the game's frames no faster in the browser; -O3 made the
# download 3% larger.
compile_flags="-O2"
flags_key=$(echo "$compile_flags" | md5sum | cut -c1-8)

prefix_of() {
    echo "$cache/$1-$(source_version "$1")-em$emscripten_version-$flags_key"
}

# Builds one source package into its cache folder unless it is already there.
# The second argument names the function that builds it from the unpacked sources into $prefix.
dependency() {
    package=$1
    version=$(source_version "$package")
    [ -n "$version" ] || { echo "web: no source package '$package'" >&2; exit 1; }
    prefix=$(prefix_of "$package")
    [ -f "$prefix/.built" ] && return
    echo "== web: building $package $version for the browser"
    started=$(date +%s)
    work=$(mktemp -d)
    (cd "$work" && apt-get source -qq "$package=$version" >/dev/null 2>&1) ||
        { echo "web: apt-get source $package failed" >&2; exit 1; }
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
    $SUDO mkdir -p "$prefix"
    $SUDO chown "$(id -u):$(id -g)" "$prefix"
    "$2" "$src" "$prefix" "$work"
    touch "$prefix/.built"
    rm -rf "$work"
    echo "== web: $package built in $(($(date +%s) - started)) s"
}

cmake_package() {
    src=$1 prefix=$2 work=$3
    shift 3
    emcmake cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="$compile_flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$compile_flags -DNDEBUG" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$work/build" -j "$jobs" >/dev/null
    cmake --install "$work/build" >/dev/null
}

build_sdl() {
    cmake_package "$@" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_bullet() {
    cmake_package "$@" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
        -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON
}

build_recast() {
    cmake_package "$@" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF
}

# The source package carries no amalgamation: it is made natively, then compiled for the browser.
build_sqlite() {
    src=$1 prefix=$2 work=$3
    mkdir -p "$work/native" "$prefix/lib" "$prefix/include"
    (cd "$work/native" && "$src/configure" >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
    emcc $compile_flags -c "$work/native/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
    emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$work/native/sqlite3.h" "$prefix/include/"
}

# Plain sources: compiled here into one library each, with the headers where the game looks for them.
build_imgui() {
    src=$1 prefix=$2 work=$3
    mkdir -p "$prefix/lib" "$prefix/include/imgui"
    for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp misc/cpp/imgui_stdlib.cpp; do
        em++ -std=c++20 $compile_flags -I"$src" -c "$src/$f" -o "$work/$(basename "$f" .cpp).o" &
    done
    wait
    emar rcs "$prefix/lib/libimgui.a" "$work"/*.o
    cp "$src"/*.h "$src/misc/cpp/imgui_stdlib.h" "$prefix/include/imgui/"
}

build_stb() {
    src=$1 prefix=$2 work=$3
    mkdir -p "$prefix/lib" "$prefix/include/stb"
    printf '#define STB_IMAGE_IMPLEMENTATION\n#include "stb_image.h"\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include "stb_image_write.h"\n#include "stb_vorbis.c"\n' \
        >"$work/stb.c"
    emcc $compile_flags -I"$src" -c "$work/stb.c" -o "$work/stb.o"
    emar rcs "$prefix/lib/libstb.a" "$work/stb.o"
    cp "$src"/stb_image.h "$src"/stb_image_write.h "$prefix/include/stb/"
    cp "$src"/stb_vorbis.c "$prefix/include/stb/stb_vorbis.h"
}

# nlohmann-json is headers only: the ones installed for the native build serve as they are.
build_json() {
    src=$1 prefix=$2
    mkdir -p "$prefix/include"
    cp -r "$src/single_include/nlohmann" "$prefix/include/"
}

install_packages
add_source_entry
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
$SUDO mkdir -p "$cache"
# The libraries build side by side; any failure stops the build.
pids=""
for d in libsdl2:build_sdl bullet:build_bullet recastnavigation:build_recast sqlite3:build_sqlite \
    imgui:build_imgui libstb:build_stb nlohmann-json3:build_json; do
    dependency "${d%%:*}" "${d#*:}" &
    pids="$pids $!"
done
for pid in $pids; do wait "$pid"; done

deps=""
for p in libsdl2 bullet recastnavigation sqlite3 imgui libstb nlohmann-json3; do
    deps="$deps${deps:+;}$(prefix_of "$p")"
done
echo "== web: game"
cmake --preset web -DSTEPSTONE_WEB_DEPS="$deps" -DCMAKE_CXX_FLAGS_RELEASE="$compile_flags -DNDEBUG" >/dev/null
cmake --build --preset web -j "$jobs"
echo "== web: build/web/index.html ($(du -ch build/web/stepstone.wasm build/web/stepstone.data | tail -1 | cut -f1) of wasm and data)"
