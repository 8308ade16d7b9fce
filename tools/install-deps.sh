#!/bin/sh
# Installs the Debian packages that are missing: "run" for building and running the editor,
# "test" for that and everything the tests use. Uses sudo when not run as root. Says what it
# installs.
set -eu

run_packages="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev"
test_packages="libgtest-dev xvfb xauth xdotool x11-utils imagemagick libx11-dev libxfixes-dev \
numlockx desktop-file-utils"

case "${1:-test}" in
run) packages=$run_packages ;;
test) packages="$run_packages $test_packages" ;;
*) echo "usage: install-deps.sh run|test" >&2; exit 2 ;;
esac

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
