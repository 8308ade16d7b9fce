#!/bin/sh
# The failure screen on a real terminal (a tmux pane of 80 x 25) without a display: its rows,
# the line after the key that says why, and the shell's prompt on the line after that.
# Usage: run_failure_screen.sh QUARTERMASTER WORKDIR
set -u
editor=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
tmux="tmux -S $work/tmux.socket -f /dev/null"
trap '$tmux kill-server 2>/dev/null' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/pane.txt" ] && cat -A "$work/pane.txt" >&2
  exit 1
}

# Shows the pane in pane.txt until it holds `text`, for at most ten seconds.
await() {
  i=0
  while [ $i -lt 200 ]; do
    $tmux capture-pane -p >"$work/pane.txt" 2>/dev/null && grep -q "$1" "$work/pane.txt" && return 0
    sleep 0.05
    i=$((i + 1))
  done
  fail "the terminal never showed '$1'"
}
row() { sed -n "${1}p" "$work/pane.txt" | sed 's/ *$//'; }

$tmux new-session -d -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '$editor' '$work'; echo \"exit \$?\"; printf 'PROMPT'; exec cat" ||
  fail "tmux did not start"
await "Press a key"
stars="* * * * * * * * * * * * * * * * * * * *"
[ "$(row 10)" = "$stars" ] || fail "row 10"
[ "$(row 12)" = "This software requires VGA graphics." ] || fail "row 12"
[ "$(row 14)" = "Press a key ...." ] || fail "row 14"
[ "$(row 16)" = "$stars" ] || fail "row 16"
[ -z "$(row 17)" ] || fail "row 17 before the key"
$tmux send-keys Space
await PROMPT
[ "$(row 16)" = "$stars" ] || fail "the stars after the key"
[ "$(row 17)" = "quartermaster: cannot open the window (no display: DISPLAY is not set)" ] ||
  fail "no line that says why"
[ "$(row 18)" = "exit 1" ] || fail "the shell does not go on on a line of its own"
echo "failure screen passed"
