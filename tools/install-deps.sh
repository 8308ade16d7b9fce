#!/bin/sh
# Installs the Debian packages that are missing: "run" for building and running the editor,
# "test" for that and everything the tests use, "bench" for what `make bench` needs, "fuzz"
# for the fuzzer's compiler (clang), "deb" for building the Debian package, "web" for the web
# edition. Uses sudo when not run as root. Says what it installs.
#
# QM_INSTALL=no only checks: it names the missing packages and the command that would install
# them, and fails when something is missing. Without dpkg or apt-get (not Debian), it looks
# for the tools and libraries themselves and names those that are missing.
set -eu

run_packages="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev"
test_packages="libgtest-dev xvfb xauth xdotool x11-utils imagemagick libx11-dev libxfixes-dev \
numlockx desktop-file-utils lintian mandoc appstream dpkg-dev openbox tmux acl emscripten \
chromium firefox-esr webkit2gtk-driver python3-websocket zsh fish"
# The bench drives the programs through XTest, sees their frames through Damage and counts
# file-system calls with strace; it times the command lines beside xxd.
bench_packages="xvfb xauth libx11-dev libxtst-dev libxdamage-dev strace xxd zsh fish"
fuzz_packages="clang llvm libclang-rt-dev"
# `make deb` computes the package's dependencies with dpkg-shlibdeps and takes Debian's build
# flags from dpkg-buildflags.
deb_packages="dpkg-dev"
# The web edition: Debian's emscripten builds it; the browser tests and the bench drive
# Debian's chromium over its DevTools protocol, firefox-esr over WebDriver BiDi and WebKitGTK's
# MiniBrowser (on Xvfb) through its WebDriver, from Python.
web_packages="emscripten chromium firefox-esr webkit2gtk-driver xvfb xauth python3-websocket zsh fish"

case "${1:-test}" in
run) packages=$run_packages ;;
test) packages="$run_packages $test_packages" ;;
bench) packages="$run_packages $bench_packages" ;;
fuzz) packages="$run_packages $fuzz_packages" ;;
deb) packages="$run_packages $deb_packages" ;;
web) packages="$web_packages" ;;
*) echo "usage: install-deps.sh run|test|bench|fuzz|deb|web" >&2; exit 2 ;;
esac

# What shows that a package's part is there where dpkg cannot say: "pc:MODULE" for a library
# that pkg-config knows, "-" for none we can check, else a command. A package not named here
# is looked for as a command of its own name.
probe_of() {
  case "$1" in
  ninja-build) echo ninja ;;
  libsdl2-dev) echo pc:sdl2 ;;
  libpng-dev) echo pc:libpng ;;
  nlohmann-json3-dev) echo pc:nlohmann_json ;;
  libgtest-dev) echo pc:gtest ;;
  libx11-dev) echo pc:x11 ;;
  libxfixes-dev) echo pc:xfixes ;;
  libxtst-dev) echo pc:xtst ;;
  libxdamage-dev) echo pc:xdamage ;;
  xvfb) echo Xvfb ;;
  x11-utils) echo xprop ;;
  imagemagick) echo import ;;
  desktop-file-utils) echo desktop-file-validate ;;
  appstream) echo appstreamcli ;;
  acl) echo setfacl ;;
  emscripten) echo emcc ;;
  webkit2gtk-driver) echo WebKitWebDriver ;;
  python3-websocket) echo - ;;
  dpkg-dev) echo dpkg-shlibdeps ;;
  llvm) echo llvm-profdata ;;
  libclang-rt-dev) echo - ;;
  *) echo "$1" ;;
  esac
}

present() {
  case "$1" in
  -) return 0 ;;
  pc:*) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "${1#pc:}" ;;
  *) command -v "$1" >/dev/null 2>&1 ;;
  esac
}

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo "; fi
install_command() { echo "${sudo}apt-get install --no-install-recommends$1"; }

# Not Debian: the tools themselves.
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  missing="" unchecked=""
  for p in $packages; do
    probe=$(probe_of "$p")
    if [ "$probe" = - ]; then
      unchecked="$unchecked $p"
    elif ! present "$probe"; then
      case "$probe" in
      pc:*) what="the pkg-config module ${probe#pc:}" ;;
      *) what="the command $probe" ;;
      esac
      missing="$missing
  $what (in Debian: $p)"
    fi
  done
  [ -n "$unchecked" ] && echo "Not checked without dpkg:$unchecked"
  [ -z "$missing" ] && exit 0
  echo "Missing, and this system has no apt-get to install them:$missing" >&2
  echo "Install them with the system's own package manager." >&2
  exit 1
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "${QM_INSTALL:-yes}" = no ]; then
  echo "Missing Debian packages:$missing" >&2
  echo "Install them with: $(install_command "$missing")" >&2
  exit 1
fi

echo "Installing missing Debian packages:$missing"
export DEBIAN_FRONTEND=noninteractive
${sudo}apt-get update -q
# shellcheck disable=SC2086
${sudo}apt-get install -y -q --no-install-recommends $missing
