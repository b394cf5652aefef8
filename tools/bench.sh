#!/bin/sh
# Builds the optimised game and runs the benchmarks. Extra arguments go to Google Benchmark,
# e.g. --benchmark_filter=Frame.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stepstone_bench
exec build/release/bench/stepstone_bench "$@"
