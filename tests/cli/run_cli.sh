#!/bin/sh
# The programs' command lines, without a display: help and version print and exit 0, a
# mistyped option exits 2 and makes nothing; the editor shows, compares and changes a saved
# game. Usage: run_cli.sh BINARY-DIR
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
fail() { echo "FAIL: $*" >&2; exit 1; }

# expect CODE FIRST-LINE-OF-OUTPUT STREAM COMMAND...
expect() {
  code=$1 line=$2 stream=$3
  shift 3
  "$@" >"$work/out.txt" 2>"$work/err.txt" </dev/null
  rc=$?
  [ "$rc" = "$code" ] || fail "$*: exit code $rc, not $code"
  got=$(head -n 1 "$work/$stream.txt")
  [ "$got" = "$line" ] || fail "$*: '$got' on std$stream, not '$line'"
}

expect 0 "Usage: quartermaster [OPTIONS] [DIRECTORY]" out "$bin/quartermaster" --help
expect 0 "quartermaster 1.0" out "$bin/quartermaster" --version
expect 2 "quartermaster: unknown option '--colour'" err "$bin/quartermaster" --colour
expect 2 "quartermaster: 'nowhere' is not a directory" err "$bin/quartermaster" nowhere
# A current directory without a name is no game directory: refused before any window.
mkdir gone && cd gone && rmdir ../gone
expect 2 "quartermaster: cannot use the current directory: it has been deleted" err \
  "$bin/quartermaster"
cd "$work"
# Deeper than a path can name (the shell's cd cannot go there; perl's chdir can, a step at a time).
expect 2 "quartermaster: cannot use the current directory: its name is too long" err \
  perl -e 'my $d = "d" x 200; for (1 .. 22) { mkdir $d; chdir $d or die "chdir: $!" } exec @ARGV' \
  "$bin/quartermaster"
expect 2 "quartermaster: none.sav: no such file" err "$bin/quartermaster" --show none.sav
expect 2 "quartermaster: option '--set' needs a file and NAME=VALUE" err "$bin/quartermaster" --set
"$bin/make_demo" demo >/dev/null
expect 0 "demo/PIRATES1.SAV, 6697 bytes" out "$bin/quartermaster" --show demo/PIRATES1.SAV
expect 0 "" out "$bin/quartermaster" --diff demo/PIRATES1.SAV demo/PIRATES1.SAV
expect 0 "men: 120 → 130" out "$bin/quartermaster" --set demo/PIRATES1.SAV men=130
expect 1 "men: 120 → 130" out "$bin/quartermaster" --diff demo/PIRATES1.BAK demo/PIRATES1.SAV
# A backup that cannot be kept is said on standard error, as the window's program says it.
mkdir demo/PIRATES0.BAK
expect 0 "Cannot keep the backup $work/demo/PIRATES0.BAK: Is a directory" err \
  "$bin/quartermaster" --set demo/PIRATES0.SAV men=40
expect 0 "Usage: make_demo [--force] DIRECTORY" out "$bin/make_demo" --help
expect 2 "make_demo: not a directory name: '-x'" err "$bin/make_demo" -x
[ -e -x ] && fail "make_demo made a directory named -x"
expect 0 "demo game directory: new/parents/demo" out "$bin/make_demo" new/parents/demo
[ -s new/parents/demo/PIRATES0.SAV ] || fail "make_demo did not make the missing parents"
# A player's game directory is left alone, whatever the case of its names, unless --force.
mkdir game && echo mine >game/pirates3.sav && echo hof >game/Pirates.hof
expect 1 "make_demo: 'game' holds game files already (Pirates.hof): nothing written; --force \
writes the demo over them" err "$bin/make_demo" game
[ "$(ls game | tr '\n' ' ')" = "Pirates.hof pirates3.sav " ] && [ "$(cat game/pirates3.sav)" = mine ] ||
  fail "make_demo wrote into a game directory"
expect 0 "demo game directory: game" out "$bin/make_demo" --force game
[ -s game/PIRATES0.SAV ] || fail "make_demo --force did not write the demo"
: >plain
expect 1 "make_demo: cannot make the directory 'plain/demo': Not a directory" err \
  "$bin/make_demo" plain/demo
expect 0 "Usage: replay [--dir DIRECTORY] SCRIPT" out "$bin/replay" --help
expect 0 "Usage: font_sheet FILE.png" out "$bin/font_sheet" --help
echo "command lines passed"
