#!/bin/sh
# Installs the Debian packages the project builds and tests with. Safe to run again: it does nothing
# (and says nothing) when everything is present. Works as root or through sudo.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  libsqlite3-dev libcurl4-openssl-dev
  libbullet-dev librecast-dev
  libopenal-dev libstb-dev libvorbis-dev
  libsdl2-dev libgles-dev libegl-dev libimgui-dev libfontconfig-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  desktop-file-utils appstream
"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
