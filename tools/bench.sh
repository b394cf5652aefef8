#!/bin/sh
# Builds the optimised game and runs the benchmarks. Extra arguments go to Google Benchmark,
# e.g. --benchmark_filter=Frame. The rendered-frame benchmark needs a display: without one the run
# happens under a virtual display (xvfb-run) when that is installed.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stepstone_bench
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/stepstone_bench "$@"
fi
exec build/release/bench/stepstone_bench "$@"
