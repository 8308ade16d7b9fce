#!/bin/sh
# The Debian package made from the install rules: its name and contents, lintian --pedantic
# (no error; each other remark named in the packaging document), then installed with apt-get,
# the installed editor run, and removed without a trace. The install is machine-wide: one run
# at a time on the machine, and the machine as it was however the test ends.
# Usage: run_package.sh BUILD-DIR PACKAGING.md
set -u
build=$1
notes=$2
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
for tool in cpack dpkg-deb dpkg-query dpkg-shlibdeps apt-get lintian flock; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
work=$(mktemp -d)
installed=no
cleanup() {
  if [ "$installed" = yes ]; then
    apt-get -o DPkg::Lock::Timeout=600 remove --purge -y -q quartermaster >/dev/null 2>&1 ||
      dpkg --purge quartermaster >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# The package, from this build's install rules.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=quartermaster_${version}_$(dpkg --print-architecture).deb
[ -s "$work/$deb" ] || fail "no $deb: $(ls "$work")"
dpkg-deb -c "$work/$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/games/quartermaster /usr/games/quartermaster-demo /usr/share/man/man6/quartermaster.6.gz \
  /usr/share/man/man6/quartermaster-demo.6.gz \
  /usr/share/applications/quartermaster.desktop /usr/share/icons/hicolor/32x32/apps/quartermaster.png \
  /usr/share/icons/hicolor/16x16/apps/quartermaster.png /usr/share/icons/hicolor/scalable/apps/quartermaster.svg \
  /usr/share/metainfo/io.github.quartermaster.quartermaster.metainfo.xml \
  /usr/share/doc/quartermaster/README.md.gz /usr/share/doc/quartermaster/copyright \
  /usr/share/doc/quartermaster/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
dpkg-deb -f "$work/$deb" Depends | grep -q "libsdl2" || fail "the dependencies were not computed"

# lintian at its most particular: no error; every other remark is explained in the packaging
# document's section on lintian.
lintian --pedantic --display-info "$work/$deb" >"$work/lintian.txt" 2>/dev/null
grep '^E:' "$work/lintian.txt" && fail "lintian reports errors"
section=$(sed -n '/^## Lintian/,/^## [^L]/p' "$notes")
for tag in $(sed -n 's/^[WIPX]: [^ ]* \([a-z0-9-]*\).*/\1/p' "$work/lintian.txt" | sort -u); do
  printf '%s\n' "$section" | grep -q -- "\`$tag\`" || fail "lintian's remark $tag is not explained in $notes"
done

# One install at a time on this machine, and never over a quartermaster someone installed.
lock=/run/lock/quartermaster-package-test.lock
[ -d /run/lock ] || lock=/tmp/quartermaster-package-test.lock
exec 9>"$lock"
flock -w 600 9 || skip "another run holds the package test's lock"
status=$(dpkg-query -W -f='${Status}' quartermaster 2>/dev/null)
case "$status" in *" installed") skip "quartermaster is installed already; the test would replace it" ;; esac

# Only the package itself: dependencies it would pull in would stay behind.
apt-get -o DPkg::Lock::Timeout=600 install -s -q "$work/$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get would not install $deb"; }
others=$(sed -n 's/^Inst \([^ ]*\).*/\1/p' "$work/apt.log" | grep -vx quartermaster)
[ -z "$others" ] && grep -q '^Inst quartermaster ' "$work/apt.log" ||
  skip "installing $deb here would also install:" $others

installed=yes
apt-get -o DPkg::Lock::Timeout=600 install -y -q "$work/$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get could not install $deb"; }
dpkg-query -W -f='${Status}' quartermaster | grep -q " installed$" || fail "not installed"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/quartermaster --version) ||
  fail "the installed --version failed"
[ "$(printf '%s\n' "$out" | head -n 1)" = "quartermaster $version" ] || fail "--version said: $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/quartermaster --help) ||
  fail "the installed --help failed"
[ "$(printf '%s\n' "$out" | head -n 1)" = "Usage: quartermaster [OPTIONS] [DIRECTORY]" ] ||
  fail "--help said: $out"

dir=$work/demo
/usr/games/quartermaster-demo "$dir" >/dev/null || fail "the installed quartermaster-demo failed"
[ -s "$dir/PIRATES1.SAV" ] && [ -s "$dir/PIRATES.HOF" ] || fail "quartermaster-demo made no demo"

apt-get -o DPkg::Lock::Timeout=600 remove --purge -y -q quartermaster >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get could not remove the package"; }
installed=no
dpkg-query -W -f='${Status}' quartermaster 2>/dev/null | grep -q " installed$" &&
  fail "still installed after the removal"
while read -r f; do
  case "$f" in */) continue ;; esac
  [ -e "$f" ] && fail "$f is left after the removal"
done <"$work/contents"
echo "package passed: $deb"
