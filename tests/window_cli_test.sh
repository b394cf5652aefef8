#!/bin/sh
# The executable with and without a display: a screenshot of the menu under a virtual display, and a
# clear refusal when there is no display at all.
set -u
exe="$1"
xvfb="$2"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

export XDG_STATE_HOME="$data/state"
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --data-dir "$data" --frames 2 --scene MenuScene >"$data/out" 2>"$data/err"
[ $? -eq 1 ] || fail "no display exits 1"
[ "$(grep -c "no display available" "$data/err")" -eq 1 ] || fail "says so in one line: $(cat "$data/err")"
grep -q "frames" "$data/out" && fail "and runs no frames: $(cat "$data/out")"

"$exe" --headless --data-dir "$data" --frames 2 --screenshot "$data/x.png" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a screenshot without a window is refused"

out=$("$xvfb" -a "$exe" --data-dir "$data" --scene MenuScene --frames 10 --screenshot "$data/menu.png" 2>&1) ||
    fail "windowed run: $out"
echo "$out" | grep -q "draw calls" || fail "reports the draw calls: $out"
[ -s "$data/menu.png" ] || fail "writes the screenshot"
head -c 8 "$data/menu.png" | od -An -c | grep -q "P   N   G" || fail "as a PNG file"
echo "window_cli: ok"
