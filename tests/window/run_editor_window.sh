#!/bin/bash
# The editor itself on a real window under Xvfb: its title, icon and scale, one close that
# leaves from the opening screen, SIGTERM that stops it there, the plain line it writes
# without a display, and the title as desktops read it in two locales. Usage: run_editor_window.sh QUARTERMASTER MAKE_DEMO SEND_WM_DELETE WORKDIR
set -u
editor=$1
make_demo=$2
close_bin=$3
work=$4
rm -rf "$work"
mkdir -p "$work"

for tool in Xvfb xdotool xprop md5sum; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

xvfb_pid=
prog_pid=
cleanup() {
  [ -n "$prog_pid" ] && kill -KILL "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  cat "$work/err.txt" >&2 2>/dev/null
  exit 1
}

"$make_demo" "$work/demo" >/dev/null || fail "make_demo failed"
sums() { (cd "$work/demo" && md5sum * | md5sum); }
before=$(sums)

# Without a display, its output going to a file: one plain line, exit code 1, no waiting.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$editor" "$work/demo" \
  </dev/null >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" = 1 ] || fail "exit code $rc without a display, not 1"
[ "$(wc -l <"$work/err.txt")" = 1 ] || fail "not one line on stderr without a display"
[ -s "$work/out.txt" ] && fail "output on stdout without a display"
grep -q $'\e' "$work/err.txt" && fail "escape sequences on stderr"

. "$(dirname "$0")/xvfb.sh"
start_xvfb
window_environment

# Waits at most `seconds` for the editor to end; sets rc.
ended_within() {
  local seconds=$1 i
  for ((i = 0; i < seconds * 20; ++i)); do
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$prog_pid" 2>/dev/null && return 1
  wait "$prog_pid"
  rc=$?
  prog_pid=
  return 0
}

# The opening screen, at 2x: the title, our icon; then SIGTERM ends it within a second.
start
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x$HEIGHT, not 2x"
[ "$(xdotool getwindowname "$wid")" = Quartermaster ] || fail "title $(xdotool getwindowname "$wid")"
icons=$(xprop -id "$wid" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) " ] ||
  fail "the window's icons: $icons"
kill -TERM "$prog_pid"
ended_within 1 || fail "SIGTERM did not end the opening screen within a second"
[ "$rc" = 143 ] || fail "exit code $rc after SIGTERM, not 143"
[ "$(sums)" = "$before" ] || fail "a game file changed"

# One close on the opening screen leaves: no question, and the credits do not wait.
start --scale 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "--scale 1 gave ${WIDTH}x$HEIGHT"
sleep 0.3
"$close_bin" "$wid" || fail "could not send WM_DELETE_WINDOW"
ended_within 5 || fail "one close did not end the editor"
[ "$rc" = 0 ] || fail "exit code $rc after the close"
[ "$(sums)" = "$before" ] || fail "a game file changed"
# The title as desktops read it (_NET_WM_NAME, UTF-8) and WM_NAME (ISO 8859-1), in the C
# locale and in a UTF-8 one: after a load, after an edit and after the save.
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
property() { xprop -id "$wid" -notype -f "$1" 8x "$1" | sed 's/^[^=]*= //; s/0x//g; s/, //g'; }
# Waits at most five seconds for both names to read `utf8` and `latin1`.
titled() {
  local step=$1 utf8 latin1 i
  utf8=$(hex "$2")
  latin1=$(hex "$3")
  for ((i = 0; i < 100; ++i)); do
    [ "$(property _NET_WM_NAME)" = "$utf8" ] && [ "$(property WM_NAME)" = "$latin1" ] && return 0
    sleep 0.05
  done
  fail "$locale, $step: _NET_WM_NAME $(property _NET_WM_NAME), WM_NAME $(property WM_NAME)"
}
press() { xdotool key --window "$wid" "$@"; }
dash=$'\xe2\x80\x94'
for locale in C C.UTF-8; do
  rm -rf "$work/demo" && "$make_demo" "$work/demo" >/dev/null || fail "make_demo failed"
  saved=$(md5sum <"$work/demo/PIRATES1.SAV")
  LC_ALL=$locale start --scale 1
  titled "opening" Quartermaster Quartermaster
  press space
  press 1
  titled "loaded" "Quartermaster $dash Isa Marin" "Quartermaster - Isa Marin"
  press a
  sleep 0.3
  # The right arrow of "Men:" on the alter screen raises the men.
  xdotool mousemove --window "$wid" 188 140 mousedown 1 sleep 0.1 mouseup 1
  titled "modified" "Quartermaster $dash Isa Marin *" "Quartermaster - Isa Marin *"
  press x
  press s
  titled "saved" "Quartermaster $dash Isa Marin" "Quartermaster - Isa Marin"
  [ "$(md5sum <"$work/demo/PIRATES1.SAV")" = "$saved" ] && fail "$locale: the save wrote nothing"
  "$close_bin" "$wid" || fail "could not send WM_DELETE_WINDOW"
  ended_within 5 || fail "$locale: one close did not end the saved game's editor"
  [ "$rc" = 0 ] || fail "$locale: exit code $rc after the close"
done
echo "editor window test passed"
