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

# Every reader of outside input has a fuzz target: build them with clang and give each a short run over its
# seeds (tools/fuzz/run.sh keeps new finds out of the repository and names the folder of a failing input).
fuzz() {
    echo "== fuzz: build"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    for target in save_file scene solution input_script services remote_config; do
        tools/fuzz/run.sh "$target" 5
    done
}

run release
[ "${1:-}" = "--quick" ] && exit 0
run asan
fuzz
