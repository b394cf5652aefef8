#!/bin/sh
# Renders every sound and music track into data/sounds/ (or only the names given).
#     tools/synth/render.sh --report     the loudness, peak and length of every shipped clip, and the mix
#                                        checks the tests make of them
set -eu
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
if [ "${1-}" = "--report" ]; then
    cmake --build --preset release --target stepstone_tests
    exec build/release/tests/stepstone_tests --gtest_filter='SoundMixTest.*'
fi
cmake --build --preset release --target stepstone_synth
build/release/tools/synth/stepstone_synth data/sounds "$@"
