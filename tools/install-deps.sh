#!/bin/sh
# Installs the Debian packages that are missing: "run" for building and running the editor,
# "test" for that and everything the tests use, "bench" for what `make bench` needs, "fuzz"
# for the fuzzer's compiler (clang). Uses sudo when not run as root. Says what it installs.
set -eu

run_packages="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev"
test_packages="libgtest-dev xvfb xauth xdotool x11-utils imagemagick libx11-dev libxfixes-dev \
numlockx desktop-file-utils"
# The bench drives the programs through XTest, sees their frames through Damage and counts
# file-system calls with strace; it times the command lines beside xxd.
bench_packages="xvfb xauth libx11-dev libxtst-dev libxdamage-dev strace xxd"

case "${1:-test}" in
run) packages=$run_packages ;;
test) packages="$run_packages $test_packages" ;;
bench) packages="$run_packages $bench_packages" ;;
fuzz) packages="$run_packages clang llvm libclang-rt-dev" ;;
*) echo "usage: install-deps.sh run|test|bench|fuzz" >&2; exit 2 ;;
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
