#!/bin/sh
# Builds the game and starts it. Extra arguments go to the game (see `stepstone --help`). Its build shows
# the compiler's warnings without stopping on them, so a newer compiler still builds the game.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset play >/dev/null
cmake --build --preset play --target stepstone
exec build/play/stepstone "$@"
