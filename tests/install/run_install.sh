#!/bin/sh
# Installs the build into a scratch prefix and checks what the desktop finds there: the menu
# entry passes desktop-file-validate without a hint, the metadata of software centres
# appstreamcli validate --pedantic. Usage: run_install.sh BUILD-DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quartermaster share/applications/quartermaster.desktop \
  share/icons/hicolor/32x32/apps/quartermaster.png \
  share/icons/hicolor/256x256/apps/quartermaster.png \
  share/icons/hicolor/16x16/apps/quartermaster.png share/icons/hicolor/24x24/apps/quartermaster.png \
  share/icons/hicolor/48x48/apps/quartermaster.png share/icons/hicolor/scalable/apps/quartermaster.svg \
  share/doc/quartermaster/README.md.gz share/doc/quartermaster/docs/font.png \
  share/doc/quartermaster/copyright share/doc/quartermaster/changelog.gz \
  share/man/man6/quartermaster.6.gz share/man/man6/quartermaster-demo.6.gz \
  share/metainfo/io.github.quartermaster.quartermaster.metainfo.xml \
  share/bash-completion/completions/quartermaster share/zsh/site-functions/_quartermaster \
  share/fish/vendor_completions.d/quartermaster.fish; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/quartermaster" ] || fail "the editor is not executable"
[ -x "$prefix/libexec/quartermaster/quartermaster" ] || fail "the editor's window is not installed"
"$prefix/bin/quartermaster" --window-info | grep -q '^presenting through ' ||
  fail "the installed editor does not start its window's program"
# The demo, and the commands on a saved game, from the installed programs without a display.
"$prefix/bin/quartermaster-demo" "$prefix/demo" >/dev/null || fail "quartermaster-demo failed"
env -u DISPLAY "$prefix/bin/quartermaster" --show "$prefix/demo/PIRATES1.SAV" | grep -q '^PARTY$' ||
  fail "the installed editor does not show a saved game"
entry=$prefix/share/applications/quartermaster.desktop
grep -q '^Categories=Game;$' "$entry" || fail "the entry's categories: one main category"
grep -q '^Exec=quartermaster --last-directory$' "$entry" ||
  fail "the entry does not start in the game directory used last"

if command -v mandoc >/dev/null; then
  said=$(mandoc -T lint -W warning "$prefix/share/man/man6/quartermaster-demo.6.gz" 2>&1) ||
    fail "mandoc -T lint quartermaster-demo.6: $said"
  [ -z "$said" ] || fail "mandoc -T lint quartermaster-demo.6: $said"
fi

command -v desktop-file-validate >/dev/null || { echo "skipped: no desktop-file-validate"; exit 77; }
# No error, no warning and no hint.
said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $said"
[ -z "$said" ] || fail "desktop-file-validate: $said"

command -v appstreamcli >/dev/null || { echo "skipped: no appstreamcli"; exit 77; }
said=$(appstreamcli validate --pedantic --no-net "$prefix"/share/metainfo/*.metainfo.xml 2>&1) ||
  fail "appstreamcli validate: $said"
echo "install passed"
