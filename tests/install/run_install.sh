#!/bin/sh
# Installs the build into a scratch prefix and checks what the desktop finds there; the menu
# entry must pass desktop-file-validate. Usage: run_install.sh BUILD-DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quartermaster share/applications/quartermaster.desktop \
  share/icons/hicolor/32x32/apps/quartermaster.png \
  share/icons/hicolor/256x256/apps/quartermaster.png \
  share/doc/quartermaster/README.md share/doc/quartermaster/docs/font.png; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/quartermaster" ] || fail "the editor is not executable"
[ -x "$prefix/libexec/quartermaster/quartermaster" ] || fail "the editor's window is not installed"
"$prefix/bin/quartermaster" --version | grep -q '^presenting through ' ||
  fail "the installed editor does not start its window's program"
# The commands on a saved game, from the installed program and without a display.
"$build/make_demo" "$prefix/demo" >/dev/null
env -u DISPLAY "$prefix/bin/quartermaster" --show "$prefix/demo/PIRATES1.SAV" | grep -q '^PARTY$' ||
  fail "the installed editor does not show a saved game"
grep -q '^Categories=Game;Utility;$' "$prefix/share/applications/quartermaster.desktop" ||
  fail "the entry's categories"

command -v desktop-file-validate >/dev/null || { echo "skipped: no desktop-file-validate"; exit 77; }
desktop-file-validate "$prefix/share/applications/quartermaster.desktop"
echo "install passed"
