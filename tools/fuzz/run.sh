#!/bin/sh
# Fuzzes one reader of outside input: tools/fuzz/run.sh TARGET SECONDS [libFuzzer flags ...]
# TARGET is save_file, scene, scene_values (the scene target, changing the numbers of valid files), solution,
# input_script, services or remote_config (build them first with `cmake --preset fuzz && cmake --build
# --preset fuzz`). The seeds are the shipped files the reader takes
# plus the hand-written ones in tools/fuzz/corpus/TARGET. What the run finds stays out of the repository:
# a scratch folder holds the grown corpus and any failing input, and is kept (and named) only on failure.
set -eu
cd "$(dirname "$0")/../.."
[ $# -ge 2 ] || { echo "usage: $0 TARGET SECONDS [libFuzzer flags ...]" >&2; exit 2; }
target=$1
seconds=$2
shift 2
exe=build/fuzz/tools/fuzz/${target}_fuzz
[ -x "$exe" ] || { echo "$0: no $exe; build the fuzz preset first" >&2; exit 2; }

# Some targets write the input to a file; memory-backed scratch space keeps that from bounding the speed.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
work=$(mktemp -d)
mkdir "$work/seeds" "$work/corpus" "$work/tmp"
export TMPDIR="$work/tmp"  # where the targets keep their own scratch files
# Shipped files keep their path in the seed's name, so levels of different chapters do not collide.
seed() {
    find "$@" -type f | while read -r file; do cp "$file" "$work/seeds/$(printf %s "$file" | tr / _)"; done
}
case $target in
    scene | scene_values) seed data/scenes data/resources -name '*.json' ;;
    solution) seed data/resources -name '*.solution' ;;
    services) seed data/services.json ;;
esac
[ -d "tools/fuzz/corpus/$target" ] && seed "tools/fuzz/corpus/$target"

# An input that takes ten seconds counts as a hang: no frame may take more than one.
if "$exe" "$work/corpus" "$work/seeds" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$work/" "$@" \
    >"$work/log" 2>&1; then
    echo "$target: $(grep -E '^#[0-9]+' "$work/log" | tail -1)"
    rm -rf "$work"
else
    tail -40 "$work/log"
    echo "$0: $target failed; its input and log are kept in $work" >&2
    exit 1
fi
