#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing.
# Uses sudo when not run as root. Says what it installs.
set -eu

packages="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgtest-dev \
xvfb xauth xdotool x11-utils imagemagick libx11-dev numlockx"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing Debian packages:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
