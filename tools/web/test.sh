#!/bin/sh
# The browser build tested in a real browser (headless Chromium on a software WebGL 2):
#  1. the page plays chapter 1 level 1's shipped solution (?replay=) and publishes its result line as the
#     page's title, which must equal the native headless replay's line for the same solution;
#  2. the page plays chapter 1 level 3's solution, whose block drags go in as the browser's touch events on
#     the canvas (?touch=1): the level only finishes, in the native replay's frames, if the touches moved
#     the blocks;
#  3. a screenshot of the first menu is not blank;
#  4. what a level's play saved in the page (its atomic saves, TDPTEST.holt among them) survives reloading it;
#  5. the reloaded page's menu asks this test's server for the remote settings (an HTTP POST from the game)
#     and keeps the answer among its saves.
# Each run has a time limit; any failure stops the script with a message and exit code 1.
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
# Per page: on two busy cores the software renderer draws the replays at a few frames a second.
limit=${STEPSTONE_WEB_TEST_SECONDS:-600}

tools/web/build.sh
if [ ! -x build/release/stepstone ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target stepstone
fi

scratch=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "web test FAILED: $*" >&2
    exit 1
}

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The services file the page is told to use points the remote settings at this same server's canned answer.
mkdir "$scratch/answers"
echo '{"info": false, "update": false}' >"$scratch/answers/remote-settings"
sed "s|\"remoteConfig\": \"\"|\"remoteConfig\": \"http://127.0.0.1:$port/remote-settings\"|" data/services.json \
    >"$scratch/answers/test-services.json"
grep -q "remote-settings" "$scratch/answers/test-services.json" || fail "data/services.json has no empty remoteConfig"
python3 tools/web/server.py --port "$port" --directory build/web --answers "$scratch/answers" \
    >"$scratch/server.log" 2>&1 &
server=$!
page="http://127.0.0.1:$port/index.html"
python3 - "$page" <<'PY' || fail "the local web server did not start: $(cat "$scratch/server.log")"
import sys, time, urllib.request
for attempt in range(100):
    try:
        urllib.request.urlopen(sys.argv[1], timeout=1).read()
        sys.exit(0)
    except OSError:
        time.sleep(0.1)
sys.exit(1)
PY

# One page in headless Chromium, in real time, until the condition over its title and data holds.
browser() {
    profile=$1 query=$2 until=$3
    shift 3
    python3 tools/web/browser.py --timeout "$limit" --profile "$scratch/$profile" "$page$query" --until "$until" "$@" ||
        fail "the page $page$query did not get to $until within $limit s"
}
field() { python3 -c 'import json, sys; s = json.load(sys.stdin); print(s["data"].get(sys.argv[1], s.get(sys.argv[1], "")))' "$1"; }

# The page plays a shipped solution (with `extra` added to its query) and must end on the native replay's
# line. A small page that draws one frame in four goes faster: the frames are the point here, the picture
# is the menu's step.
same_as_native() {
    profile=$1 level=$2 extra=$3
    solution=data/resources/Levels/$level.solution
    expected=$(build/release/stepstone --headless --quiet --replay "$solution" | sed 's/^stepstone: //') ||
        fail "the native replay of $solution did not finish"
    started=$(date +%s)
    got=$(browser "$profile" "?replay=$level&speed=4$extra" "title != 'Stepstone'" --size 225,400 | field title)
    [ "$got" = "$expected" ] || fail "the page's replay$extra says '$got', the native one '$expected'"
    echo "web: '$got' in the browser$extra, as natively ($(($(date +%s) - started)) s)"
}

echo "== web: replay in the browser"
same_as_native replay Chapter_1/Level_1 ""

echo "== web: touch drags move the blocks"
grep -q "^drag " data/resources/Levels/Chapter_1/Level_3.solution || fail "chapter 1 level 3 drags no block"
same_as_native touch Chapter_1/Level_3 "&touch=1"

echo "== web: first menu"
# Eight seconds by the game's clock: on a loaded machine the wall's eight may leave the intro still fading in.
state=$(browser menu "" "'firstFrameMs' in data and float(data.get('playSeconds', 0)) >= 8" --screenshot "$scratch/menu.png")
first=$(echo "$state" | field firstFrameMs)
cp "$scratch/menu.png" build/web/menu.png
python3 - build/web/menu.png <<'PY' || fail "the menu's screenshot build/web/menu.png is blank"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
chunks, pos = {}, 8
while pos < len(data):
    size, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks.setdefault(kind, b"")
    chunks[kind] += data[pos + 8:pos + 8 + size]
    pos += 12 + size
width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
channels = {2: 3, 6: 4}[colour]
raw = zlib.decompress(chunks[b"IDAT"])
stride = width * channels
rows, prev = [], bytearray(stride)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b, c = prev[i], prev[i - channels] if i >= channels else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    prev = line
pixels = [row[x:x + 3] for row in rows for x in range(0, stride, channels)]
counts = {}
for p in pixels: counts[p] = counts.get(p, 0) + 1
common = max(counts.values()) / len(pixels)
page = counts.get(bytes((0x1d, 0x24, 0x30)), 0) / len(pixels)
print(f"web: menu screenshot {width}x{height}: {len(counts)} colours, the commonest covers {common:.0%}")
sys.exit(0 if len(counts) >= 64 and common < 0.6 and page < 0.1 else 1)
PY
echo "web: first frame $first ms after the page opened; the menu's screenshot is build/web/menu.png"

echo "== web: progress survives a reload"
before=$(browser saves "?replay=Chapter_1/Level_1&keep=1&headless=1" "title != 'Stepstone'" --then 2)
# With progress the page opens on the menu, which fetches the remote settings: time for that is left.
after=$(browser saves "?services=test-services.json" "'saves' in data" --then 15)
echo "$before" | field saves | grep -q "TDPTEST.holt" && fail "a fresh page already had progress: $before"
echo "$after" | field saves | grep -q "TDPTEST.holt" || fail "the progress was lost on reload: $after"
echo "web: the reloaded page found its saves: $(echo "$after" | field saves)"

echo "== web: HTTP from the page"
grep -A1 "^POST /remote-settings 200" "$scratch/server.log" | grep -q '"installationId":"[0-9a-f]\{32\}"' ||
    fail "the menu sent no remote settings request to the server: $(grep -v '^GET' "$scratch/server.log")"
kept=$(browser saves "" "'saves' in data")
echo "$kept" | field saves | grep -q "remote-config.json" || fail "the page did not keep the server's answer: $kept"
echo "web: the menu's request reached the server and its answer was kept"
