#!/bin/sh
# Builds and runs every test: first the optimised build, then the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer. `--quick` skips the sanitizer pass.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh

run() {
    preset="$1"
    echo "== $preset: build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    echo "== $preset: tests"
    ctest --preset "$preset" --parallel "$(nproc)"
}

# The save-file reader takes outside input: build its fuzz target with clang and give it a short run
# over the seed corpus (new finds go to a scratch folder, not into the repository).
fuzz() {
    echo "== fuzz: build"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    echo "== fuzz: save files, 20 s"
    scratch=$(mktemp -d)
    if ! build/fuzz/tools/fuzz/save_file_fuzz "$scratch" tools/fuzz/corpus/save_file -max_total_time=20 \
        -artifact_prefix="$scratch/" >"$scratch/log" 2>&1; then
        tail -40 "$scratch/log"
        echo "fuzz: the save-file reader failed; the input is kept in $scratch"
        exit 1
    fi
    grep '^Done' "$scratch/log"
    rm -rf "$scratch"
}

run release
[ "${1:-}" = "--quick" ] && exit 0
run asan
fuzz
