#!/bin/bash
# Starts the echo program on a real SDL window under Xvfb, checks its pixels, clicks, types and
# closes it the way a window manager does.
# Usage: run_echo_window.sh ECHO SEND_WM_DELETE WORKDIR CURSOR_IMAGE
set -u
echo_bin=$1
close_bin=$2
work=$3
cursor_bin=$4
rm -rf "$work"
mkdir -p "$work"
out=$work/out.txt

for tool in Xvfb xdotool import convert od; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

xvfb_pid=
prog_pid=
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- program output:" >&2
  cat "$out" >&2 2>/dev/null
  cat "$work/err.txt" >&2 2>/dev/null
  exit 1
}

# Polls until the program has printed `count` lines matching `pattern`, for at most `seconds`.
wait_for_lines() {
  local pattern=$1 count=$2 seconds=$3 i
  for ((i = 0; i < seconds * 20; ++i)); do
    [ "$(grep -c -- "$pattern" "$out" 2>/dev/null)" -ge "$count" ] && return 0
    sleep 0.05
  done
  fail "expected $count lines like '$pattern'"
}

. "$(dirname "$0")/xvfb.sh"
start_xvfb
unset SDL_VIDEODRIVER
# What a user gets: the program picks how to present by itself.
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION QM_RENDERER
# No session bus here: say so, or libdbus (under SDL) tries to autolaunch one and leaks.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:}

"$echo_bin" >"$out" 2>"$work/err.txt" &
prog_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$prog_pid" | head -n 1)
[ -n "$wid" ] || fail "the window did not appear"
wait_for_lines '^ready$' 1 10
sleep 0.3

geometry() { xdotool getwindowgeometry --shell "$wid"; }
eval "$(geometry)"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x$HEIGHT, not 2x"
win_x=$X
win_y=$Y

# The program's warp put the real pointer over the centre of pixel (320, 240).
eval "$(xdotool getmouselocation --shell)"
[ $((X - win_x)) = 641 ] && [ $((Y - win_y)) = 481 ] ||
  fail "pointer at $((X - win_x)),$((Y - win_y)) in the window, not over pixel (320, 240)"

shot() {
  import -window "$wid" "$work/$1.png" || fail "screenshot failed"
  shot_width=$(identify -format %w "$work/$1.png")
  convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb" || fail "convert failed"
  shot_file=$work/$1.rgb
}
# expect_rgb WINDOW-X WINDOW-Y "R G B" WHAT
expect_rgb() {
  local got
  got=$(od -An -tu1 -j $((($2 * shot_width + $1) * 3)) -N3 "$shot_file" | xargs)
  [ "$got" = "$3" ] || fail "$4: pixel ($1, $2) is ($got), expected ($3)"
}

shot first
expect_rgb 100 100 "170 0 0" "red square"
expect_rgb 199 199 "170 0 0" "red square's last pixel"
expect_rgb 200 200 "0 0 170" "blue background"
expect_rgb 500 100 "0 89 0" "colour 2 through its DAC register"
expect_rgb 900 100 "170 85 0" "brown through palette register 20"
expect_rgb 1278 958 "255 255 255" "white pixel (639, 479) at 2x"
expect_rgb 1277 959 "0 0 170" "next to the white pixel"
# The pointer is the system's cursor, our sprite at 2x with its tip as the hot spot; the
# picture under it is untouched.
expect_rgb 640 480 "0 0 170" "the picture under the pointer"
expect_cursor() {
  local got
  got=$("$cursor_bin") || fail "could not read the cursor"
  [ "$got" = "$1" ] || fail "$2: $got, expected $1"
}
expect_cursor "cursor 22 36 0 0 $((4 * 102))" "pointer sprite at 2x"

# Window x, y over the centre of framebuffer pixel (x, y) at 2x.
at2x() { echo $((2 * $1 + 1)) $((2 * $2 + 1)); }
xdotool mousemove --window "$wid" $(at2x 100 200) mousedown 1 sleep 0.1 mouseup 1
xdotool mousemove --window "$wid" $(at2x 100 200) mousedown 1 sleep 0.1 mouseup 1
xdotool mousemove --window "$wid" $(at2x 300 400) mousedown 3 sleep 0.1 mouseup 3
xdotool mousemove --window "$wid" $(at2x 500 100) mousedown 1 sleep 0.05 mousedown 3 sleep 0.1 \
  mouseup 3 mouseup 1
wait_for_lines '^press' 5 10
sleep 0.2

shot second
expect_rgb 1002 204 "0 0 170" "no pointer drawn into the picture at (501, 102)"

timeout 5 xdotool windowfocus --sync "$wid" || fail "could not focus the window"
xdotool type --delay 40 'aZ1 '
xdotool key --delay 40 Return BackSpace Tab ctrl+b alt+q F10 Up Home KP_Enter
if command -v numlockx >/dev/null; then
  # Key codes 80 (keypad 8), 84 (keypad 5) and 91 (keypad .): their names would toggle NumLock.
  numlockx on
  xdotool key --delay 40 80 84
  numlockx off
  xdotool key --delay 40 80 84 91
fi
xdotool key --delay 40 x
# x hides the pointer: the cursor goes; the next x brings it back.
wait_for_lines '^key 120$' 1 10
sleep 0.2
[ "$("$cursor_bin" | cut -d' ' -f6)" = 0 ] || fail "the hidden pointer still shows: $("$cursor_bin")"
xdotool key --delay 40 x
wait_for_lines '^key 120$' 2 10
sleep 0.2
expect_cursor "cursor 22 36 0 0 $((4 * 102))" "pointer shown again"

# The wheel, a notch each way. Then the pointer moves all over the window and wakes no pass of
# the loop: from one p to the next, that p's pass alone.
xdotool click 4
wait_for_lines '^wheel' 1 10
xdotool click 5
wait_for_lines '^wheel' 2 10
xdotool key p
wait_for_lines '^passes' 1 10
for ((i = 0; i < 40; ++i)); do xdotool mousemove --window "$wid" $((100 + 25 * i)) $((50 + 20 * i)); done
sleep 0.3
xdotool key p
wait_for_lines '^passes' 2 10
[ "$(grep '^passes' "$out" | tail -n 1)" = "passes 1" ] ||
  fail "pointer motion woke the loop: $(grep '^passes' "$out" | tail -n 1) since the last p"
# Nor does it reach the program at all: the window asks the X server for no motion.
if xwininfo -events -id "$wid" | grep -q 'Motion'; then
  fail "the window asks for the pointer's motion: $(xwininfo -events -id "$wid" | grep Motion)"
fi

# The picture letterboxed at 1x in a 1000 x 1000 window; a press through the border mapping.
xdotool windowsize "$wid" 1000 1000
sleep 0.5
shot third
expect_rgb 230 310 "170 0 0" "red square at 1x"
expect_rgb 179 300 "0 0 0" "left border"
expect_rgb 500 259 "0 0 0" "top border"
expect_rgb 819 739 "255 255 255" "white pixel (639, 479) at 1x"
xdotool mousemove --window "$wid" $((180 + 64)) $((260 + 64)) mousedown 1 sleep 0.1 mouseup 1
expect_cursor "cursor 11 18 0 0 102" "pointer sprite remade at 1x"
xdotool mousemove --window "$wid" 5 5 mousedown 1 sleep 0.1 mouseup 1
wait_for_lines '^press' 7 10
[ "$("$cursor_bin")" != "cursor 11 18 0 0 102" ] || fail "the sprite over the border"

# A real close: it must arrive as Esc and let the program end by itself.
"$close_bin" "$wid" || fail "could not send WM_DELETE_WINDOW"
for ((i = 0; i < 200; ++i)); do
  kill -0 "$prog_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$prog_pid" 2>/dev/null && fail "the program did not end after the close request"
wait "$prog_pid"
rc=$?
prog_pid=
[ "$rc" = 0 ] || fail "exit code $rc"

expected=$work/expected.txt
{
  echo "open 0"
  echo "ready"
  echo "press 12 25 buttons 1 double 0"
  echo "press 12 25 buttons 1 double 1"
  echo "press 37 50 buttons 2 double 0"
  echo "press 62 12 buttons 1 double 0"
  echo "press 62 12 buttons 3 double 0"
  printf 'key %s\n' 97 90 49 32 13 8 9 2 "0 68" "0 72" "0 71" 13
  command -v numlockx >/dev/null && printf 'key %s\n' 56 53 "0 72" "0 83"
  echo "key 120"
  echo "key 120"
  printf '%s\n' "wheel 1" "wheel -1" "key 112" "key 112"
  echo "press 8 8 buttons 1 double 0"
  echo "press 0 0 buttons 1 double 0"
  echo "key 27"
  echo "closed by request"
} >"$expected"
grep -v '^passes' "$out" | diff -u "$expected" - >&2 || fail "the program's lines differ from the expected ones"

# SIGTERM is no close: the program stops within a second with 128 + 15, reading no key.
"$echo_bin" >"$out" 2>"$work/err.txt" &
prog_pid=$!
wait_for_lines '^ready$' 1 10
kill -TERM "$prog_pid"
for ((i = 0; i < 20; ++i)); do
  kill -0 "$prog_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$prog_pid" 2>/dev/null && fail "the program did not stop within a second of SIGTERM"
wait "$prog_pid"
rc=$?
prog_pid=
[ "$rc" = 143 ] || fail "exit code $rc after SIGTERM, not 143"
printf 'open 0\nready\nstopped 143\n' | diff -u - "$out" >&2 || fail "SIGTERM arrived as input"
echo "window test passed"
