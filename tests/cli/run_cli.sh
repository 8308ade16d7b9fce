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
export LC_ALL=C.UTF-8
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
expect 0 "quartermaster: Cannot keep the backup $work/demo/PIRATES0.BAK: Is a directory" err \
  "$bin/quartermaster" --set demo/PIRATES0.SAV men=40
# Outside a UTF-8 locale the text is ASCII.
for locale in C POSIX; do
  expect 1 "men: 120 -> 130" out env LC_ALL=$locale "$bin/quartermaster" --diff demo/PIRATES1.BAK \
    demo/PIRATES1.SAV
done
expect 2 "quartermaster: demo/PIRATES1.SAV: not changed: 'e' is no value of men: it takes a number" \
  err env LC_ALL=C "$bin/quartermaster" --set demo/PIRATES1.SAV men=é
expect 2 "quartermaster: unknown option '--sho->'" err env LC_ALL=C "$bin/quartermaster" --sho→

# An output that cannot be written is a failure: one line, exit code 2. A reader that closed
# the pipe ends the program quietly, by the signal, as tools end.
full="quartermaster: write error: No space left on device"
while read -r args; do
  # shellcheck disable=SC2086
  "$bin/quartermaster" $args >/dev/full 2>"$work/err.txt" </dev/null
  rc=$?
  [ "$rc" = 2 ] || fail "$args >/dev/full: exit code $rc, not 2"
  [ "$(cat "$work/err.txt")" = "$full" ] || fail "$args >/dev/full: '$(cat "$work/err.txt")'"
done <<EOF2
--show demo/PIRATES1.SAV
--show demo/PIRATES1.SAV --json
--diff demo/PIRATES1.BAK demo/PIRATES1.SAV
--diff demo/PIRATES1.BAK demo/PIRATES1.SAV --json
--help
--version
--set demo/PIRATES1.SAV men=150 --dry-run
EOF2
closed() {
  perl -e 'pipe(R, W) or die; close R; $SIG{PIPE} = "IGNORE"; open(STDOUT, ">&W") or die; exec @ARGV' \
    "$@" 2>"$work/err.txt"
}
closed "$bin/quartermaster" --show demo/PIRATES1.SAV
rc=$?
[ "$rc" = 141 ] || fail "--show into a closed pipe: exit code $rc, not 141 (SIGPIPE)"
[ -s "$work/err.txt" ] && fail "--show into a closed pipe: '$(cat "$work/err.txt")'"

# The command line's own --version: it starts no window's program and works copied alone.
mkdir alone && cp "$bin/quartermaster" alone/
expect 0 "quartermaster 1.0" out alone/quartermaster --version
[ "$(sed -n 2p out.txt)" = "Licensed under the MIT licence." ] || fail "--version: no licence line"
"$bin/quartermaster" --window-info | grep -q '^presenting through ' || fail "--window-info"
"$bin/quartermaster" --help | tail -n 1 | grep -qx 'See quartermaster(6).' || fail "--help: no manual"
"$bin/quartermaster" --help | awk 'length > 79 { exit 1 }' || fail "--help: a line past 79 columns"
# Every option's words start in one column.
"$bin/quartermaster" --help | awk '/^ +-/ && match($0, /[^ ]  +[^ ]/) && RSTART + RLENGTH != 27 {
  print; exit 1 }' || fail "--help: an option's words out of their column"

# Options with '=', standard input, --dry-run, --set's JSON, every refusal of --set.
cp demo/PIRATES1.SAV try.sav
expect 0 "try.sav, 6697 bytes" out "$bin/quartermaster" --show=try.sav
"$bin/quartermaster" --show - <try.sav >out.txt || fail "--show -: exit code $?"
[ "$(head -n 1 out.txt)" = "standard input, 6697 bytes" ] || fail "--show -: $(head -n 1 out.txt)"
"$bin/quartermaster" --diff=demo/PIRATES1.BAK - <try.sav >out.txt
[ $? = 1 ] && [ "$(head -n 1 out.txt)" = "men: 120 → 130" ] || fail "--diff OLD -"
"$bin/quartermaster" --diff demo/PIRATES1.BAK - --json <try.sav >out.txt
grep -q '"new": "standard input"' out.txt || fail "--diff OLD - --json names the input: $(head -n 4 out.txt)"
expect 0 "men: 130 → 140" out "$bin/quartermaster" --set try.sav men=140 --dry-run
cmp -s try.sav demo/PIRATES1.SAV || fail "--dry-run wrote the file"
"$bin/quartermaster" --set=try.sav men=140 --json >out.txt || fail "--set --json: exit code $?"
grep -q '"written": true' out.txt && grep -q '"name": "men"' out.txt || fail "--set --json: $(cat out.txt)"
cp demo/PIRATES1.SAV try.sav
expect 2 "quartermaster: try.sav: not changed: 'cannon=999' is refused: cannon accepts 0 to 0 here with the other changes" \
  err "$bin/quartermaster" --set try.sav cannon=999 food=99999 mne=4
[ "$(wc -l <err.txt)" = 3 ] && grep -q "'food=99999' is refused" err.txt && grep -q "'mne'" err.txt ||
  fail "--set: not every refusal named: $(cat err.txt)"
cmp -s try.sav demo/PIRATES1.SAV || fail "a refused --set wrote the file"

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
