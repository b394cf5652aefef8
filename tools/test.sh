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
    ctest --preset "$preset"
}

run release
[ "${1:-}" = "--quick" ] || run asan
