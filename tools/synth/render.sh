#!/bin/sh
# Renders every sound and music track into data/sounds/ (or only the names given).
set -eu
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release --target stepstone_synth
build/release/tools/synth/stepstone_synth data/sounds "$@"
