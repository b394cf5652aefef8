#!/bin/sh
# Checks the sources' formatting and folder layers, then builds and runs every test: first the optimised
# GCC build, then the same tests built with clang under AddressSanitizer + UndefinedBehaviorSanitizer
# (at -O1, which runs the tests about three times faster than unoptimised and keeps the runtime's checks;
# being clang, it also holds the code to a second compiler's warnings).
# Last, the browser build is tested in headless Chromium (tools/web/test.sh). `--quick` stops after the
# optimised build's tests.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh

# Every tracked C++ file as the repository's .clang-format lays it out; the ones that differ are named.
format() {
    echo "== format"
    if ! out=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 32 -P "$(nproc)" clang-format --dry-run --Werror 2>&1); then
        bad=$(printf '%s\n' "$out" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
        echo "${bad:-$out}"
        echo "not formatted: run clang-format -i on the files above"
        exit 1
    fi
}

run() {
    preset="$1"
    echo "== $preset: build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    echo "== $preset: tests"
    ctest --preset "$preset" --parallel "$(nproc)"
}

# Every reader of outside input has a fuzz target: build them with clang and give each a short run over its
# seeds (tools/fuzz/run.sh keeps new finds out of the repository and names the folder of a failing input).
fuzz() {
    echo "== fuzz: build"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    for target in save_file scene scene_values solution input_script services remote_config; do
        tools/fuzz/run.sh "$target" 5
    done
}

format
echo "== layers"
tools/check-layers.sh
run release
[ "${1:-}" = "--quick" ] && exit 0
run asan
fuzz
tools/web/test.sh
