#!/bin/sh
# The installed game: `cmake --install` into a scratch prefix and the .deb that cpack makes each hold a
# game that replays a shipped solution from its own data, found beside the executable; the desktop
# entry and the AppStream metainfo validate where the validators are installed.
set -u
build="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
unset STEPSTONE_ASSETS
export XDG_STATE_HOME="$scratch/state"

# Replays level 1 with the game at PREFIX and checks it read its data from PREFIX/share/stepstone.
replays() {
    prefix="$1"
    out=$("$prefix/bin/stepstone" --headless --data-dir "$scratch/data" \
        --replay "$prefix/share/stepstone/resources/Levels/Chapter_1/Level_1.solution" 2>&1) ||
        fail "the installed game replays level 1: $out"
    echo "$out" | grep -q "game data from $prefix/share/stepstone$" || fail "from the installed data: $out"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "cmake --install"
replays "$scratch/prefix"
share="$scratch/prefix/share"
for size in 16 32 48 64 128 256; do
    [ -s "$share/icons/hicolor/${size}x${size}/apps/stepstone.png" ] || fail "a ${size}px icon"
done
[ -s "$share/icons/hicolor/scalable/apps/stepstone.svg" ] || fail "a scalable icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/stepstone.desktop" || fail "the desktop entry validates"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >"$scratch/appstream" 2>&1 ||
        fail "the metainfo validates: $(cat "$scratch/appstream")"
fi

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >"$scratch/cpack" 2>&1 ||
    fail "cpack: $(cat "$scratch/cpack")"
deb=$(ls "$scratch"/deb/stepstone_*.deb) || fail "cpack makes a .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libopenal1 libbullet libcurl4 libsqlite3; do
    echo "$depends" | grep -q "$library" || fail "the package depends on $library: $depends"
done
dpkg-deb -x "$deb" "$scratch/root" || fail "the package unpacks"
replays "$scratch/root/usr"
echo "install: ok"
