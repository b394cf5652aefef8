#!/bin/sh
# Proves facts about the shipped levels (see tools/solve/Main.cpp): `tools/solve.sh [--json] [--write]
# [LEVEL.json ...]`, every shipped level when none is named. Builds the solver first when needed, unless
# STEPSTONE_SOLVER names a built one (as the tests do).
set -eu
cd "$(dirname "$0")/.."
solver=${STEPSTONE_SOLVER:-build/release/tools/solve/stepstone_solve}
if [ -z "${STEPSTONE_SOLVER:-}" ] &&
    { [ ! -x "$solver" ] || [ -n "$(find tools/solve -newer "$solver" -name '*.*' | head -1)" ]; }; then
    [ -f build/release/build.ninja ] || cmake --preset release >/dev/null
    cmake --build --preset release --target stepstone_solve >/dev/null
fi
levels=0
for arg in "$@"; do case "$arg" in --*) ;; *) levels=1 ;; esac; done
if [ "$levels" = 0 ]; then
    exec "$solver" "$@" $(ls data/resources/Levels/Chapter_*/Level_*.json | sort -V)
fi
exec "$solver" "$@"
