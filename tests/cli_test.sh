#!/bin/sh
# The executable's command-line contract: help, exit codes, and a short headless run.
set -u
exe="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_STATE_HOME="$data/state"

"$exe" --help | grep -q -- "--headless" || fail "--help lists --headless"
for flag in --frames --data-dir --scene --input; do
    "$exe" --help | grep -q -- "$flag" || fail "--help lists $flag"
done

"$exe" --fly >/dev/null 2>"$data/err"; [ $? -eq 2 ] || fail "unknown flag exits 2"
[ "$(wc -l <"$data/err")" -eq 1 ] || fail "unknown flag gives one line"
"$exe" --frames abc >/dev/null 2>&1; [ $? -eq 2 ] || fail "bad number exits 2"

out=$("$exe" --headless --data-dir "$data" --frames 5 --scene DemoScene 2>&1) || fail "short run: $out"
echo "$out" | grep -q "scene 'DemoScene' loaded" || fail "short run loads the scene: $out"
echo "$out" | grep -q "stopped after 5 frames" || fail "short run stops after 5 frames: $out"

STEPSTONE_DATA_DIR="$data/env" "$exe" --headless --frames 1 --scene DemoScene >/dev/null 2>&1 || fail "env data dir"
[ -d "$data/env" ] || fail "STEPSTONE_DATA_DIR names the data folder"

"$exe" --version | grep -Eq "^stepstone [0-9]+\.[0-9]+\.[0-9]+$" || fail "--version prints the version"

"$exe" --headless --data-dir "$data" --scene NoSuchScene --frames 1 >/dev/null 2>"$data/err"
[ $? -eq 1 ] || fail "a missing scene exits 1"
grep -q "scenes/NoSuchScene.json" "$data/err" || fail "a missing scene is named: $(cat "$data/err")"
grep -q "the log is in $data/state/stepstone/stepstone.log" "$data/err" || fail "and the log: $(cat "$data/err")"
# The log holds this run's lines, also the ones --quiet keeps quiet; the run before is kept beside it.
"$exe" --headless --quiet --data-dir "$data" --frames 1 --scene DemoScene >/dev/null 2>&1 || fail "quiet run"
grep -q "scene 'DemoScene' loaded" "$data/state/stepstone/stepstone.log" || fail "the log holds the run"
grep -q "NoSuchScene" "$data/state/stepstone/stepstone.log.1" || fail "the log of the run before is kept"

echo '{"remoteConfig": "http://example.com/"}' >"$data/bad-services.json"
out=$("$exe" --headless --data-dir "$data" --services "$data/bad-services.json" --frames 1 --scene DemoScene 2>&1) ||
    fail "a bad services file still runs: $out"
echo "$out" | grep -q "online services are off: bad-services.json: field 'remoteConfig'" ||
    fail "a bad services file is reported: $out"
# A level's solution replays from the boot to the exit; the player's own data folder is never touched.
solution="$(dirname "$0")/../data/resources/Levels/Chapter_1/Level_1.solution"
out=$("$exe" --headless --quiet --replay "$solution" 2>&1) || fail "the level 1 solution replays: $out"
echo "$out" | grep -Eq "chapter 1 level 1 finished in [0-9]+ frames" || fail "the replay prints its frames: $out"
# Without --quiet it also says how long the game's work took per frame of the level in play, which starts
# after the boot and the build-up: fewer frames than the whole replay's.
out=$("$exe" --headless --replay "$solution" 2>&1) || fail "the level 1 solution replays: $out"
total=$(echo "$out" | sed -n 's/.*finished in \([0-9]*\) frames$/\1/p')
timed=$(echo "$out" | sed -n 's/^stepstone: \([0-9]*\) frames in play took [0-9]*\.[0-9]\{4\} ms each .*/\1/p')
[ -n "$timed" ] && [ "$timed" -ge 60 ] && [ "$timed" -lt "$total" ] ||
    fail "the replay times its frames in play, fewer than its $total: $out"
printf 'level 1 1\nwait playing\n' >"$data/short.solution"
"$exe" --headless --quiet --replay "$data/short.solution" >/dev/null 2>"$data/err"
[ $? -eq 1 ] || fail "a solution that misses the exit exits 1"
grep -q "short.solution: the solution ended, but the level was not finished" "$data/err" ||
    fail "a missed exit is explained: $(cat "$data/err")"
printf 'level 1 1\nhop\n' >"$data/bad.solution"
"$exe" --headless --replay "$data/bad.solution" >/dev/null 2>"$data/err"; [ $? -eq 2 ] || fail "a bad solution exits 2"
grep -q "bad.solution:2: unknown command 'hop'" "$data/err" || fail "a bad solution names its line: $(cat "$data/err")"
"$exe" --headless --replay "$solution" --scene PlayScene >/dev/null 2>&1; [ $? -eq 2 ] || fail "--replay takes no --scene"
# A replay has a bound on its length, which the command line can set.
printf 'level 1 1\nwait playing\nwait 3000\nwait 3000\n' >"$data/long.solution"
"$exe" --headless --quiet --max-frames 600 --replay "$data/long.solution" >/dev/null 2>"$data/err"
[ $? -eq 1 ] || fail "a replay past its bound exits 1"
grep -q "long.solution: not finished within 600 frames" "$data/err" || fail "a replay past its bound says so: $(cat "$data/err")"

# A replay clears the scratch folders of killed replays, and only those.
mkdir -p "$data/tmp/stepstone-replay-1" "$data/tmp/stepstone-replay-2" "$data/tmp/stepstone-other"
flock "$data/tmp/stepstone-replay-2/stepstone.lock" env TMPDIR="$data/tmp" "$exe" --headless --quiet \
    --replay "$solution" >/dev/null 2>&1 || fail "a replay runs beside another's scratch folder"
[ ! -e "$data/tmp/stepstone-replay-1" ] || fail "a killed replay's scratch folder is removed"
[ -d "$data/tmp/stepstone-replay-2" ] || fail "a running replay's scratch folder is kept"
[ -d "$data/tmp/stepstone-other" ] || fail "other folders are kept"
[ "$(ls "$data/tmp" | wc -l)" -eq 2 ] || fail "the replay leaves no folder of its own: $(ls "$data/tmp")"

# One game per data folder: a second one on a folder in use refuses to start.
mkdir -p "$data/shared"
flock "$data/shared/stepstone.lock" "$exe" --headless --data-dir "$data/shared" --frames 1 --scene DemoScene \
    >/dev/null 2>"$data/err"
[ $? -eq 1 ] || fail "a second game on one data folder exits 1"
grep -q "another Stepstone is using $data/shared" "$data/err" || fail "the second game says why: $(cat "$data/err")"
"$exe" --headless --data-dir "$data/shared" --frames 1 --scene DemoScene >/dev/null 2>&1 ||
    fail "the folder is free again once the first has gone"

echo "cli: ok"
