#!/bin/sh
# Builds the game and starts it. Extra arguments go to the game (see `stepstone --help`).
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stepstone
exec build/release/stepstone "$@"
