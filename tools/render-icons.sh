#!/bin/sh
# Renders the application icon's PNGs in the hicolor sizes from the scalable one (drawn by hand).
set -eu
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || {
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO apt-get install -y -qq --no-install-recommends librsvg2-bin >/dev/null
}
icons=data/icons/hicolor
for size in 16 24 32 48 64 128 256 512; do
    folder="$icons/${size}x${size}/apps"
    mkdir -p "$folder"
    rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/stepstone.svg" -o "$folder/stepstone.png"
done
