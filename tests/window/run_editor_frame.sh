#!/bin/bash
# The editor's window on an X server without a window manager and with one (openbox): full
# screen, from the command line and by Alt+Enter, covers the display with the whole picture
# centred between black borders; the first window, once the manager's frame is on, fits the
# usable area with it. Usage: run_editor_frame.sh QUARTERMASTER MAKE_DEMO WORKDIR
set -u
editor=$1
make_demo=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

for tool in Xvfb xdotool xprop xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

xvfb_pid=
prog_pid=
wm_pid=
cleanup() {
  [ -n "$prog_pid" ] && kill -KILL "$prog_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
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
. "$(dirname "$0")/xvfb.sh"
start_xvfb
window_environment

stop() {
  kill -KILL "$prog_pid" 2>/dev/null
  wait "$prog_pid" 2>/dev/null
  prog_pid=
}
# The client area as "X Y WIDTH HEIGHT" on the screen.
geometry() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print x, y, w, h}'
}
# Waits at most five seconds for the window to have `want` as its geometry.
placed() {
  local want=$1 what=$2 i
  for ((i = 0; i < 100; ++i)); do
    [ "$(geometry)" = "$want" ] && return 0
    sleep 0.05
  done
  fail "$what: the window is at $(geometry), not $want"
}
pixel() { convert "$work/screen.png" -format "%[pixel:p{$1,$2}]" info:; }
blue="srgb(0,0,170)" black="srgb(0,0,0)"
# The opening screen's blue covers rows `top` to `bottom` of the screen, black borders the rest.
picture_rows() {
  local top=$1 bottom=$2 what=$3 i
  for ((i = 0; i < 100; ++i)); do
    import -window root "$work/screen.png" 2>/dev/null
    [ "$(pixel 640 "$top")" = "$blue" ] && break
    sleep 0.05
  done
  [ "$(pixel 640 "$top")" = "$blue" ] || fail "$what: no picture from row $top"
  [ "$(pixel 640 "$bottom")" = "$blue" ] || fail "$what: the picture's bottom row $bottom cut off"
  [ "$(pixel 640 $((top - 1)))" = "$black" ] || fail "$what: no black border above"
  [ "$(pixel 640 $((bottom + 1)))" = "$black" ] || fail "$what: no black border below"
}

# No window manager: the window itself covers the display, the 2x picture in its middle.
start --fullscreen
placed "0 0 1280 1024" "--fullscreen without a window manager"
picture_rows 32 991 "--fullscreen without a window manager"
xdotool key --window "$wid" alt+Return
placed "0 32 1280 960" "Alt+Enter out of full screen"
xdotool key --window "$wid" alt+Return
placed "0 0 1280 1024" "Alt+Enter into full screen"
picture_rows 32 991 "Alt+Enter into full screen"
stop

if ! command -v openbox >/dev/null; then
  echo "editor frame test passed without a window manager (openbox is not installed)"
  exit 0
fi
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for ((i = 0; i < 100; ++i)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"

# With the frame, 2x (1280 x 960) no longer fits the 1280 x 1024 screen: 1x, frame and all
# inside the screen.
fits_with_frame() {
  local what=$1 x y w h left right top bottom i
  for ((i = 0; i < 100; ++i)); do
    read -r x y w h <<<"$(geometry)"
    [ "$w" = 640 ] && [ "$h" = 480 ] && break
    sleep 0.05
  done
  [ "$w" = 640 ] && [ "$h" = 480 ] || fail "$what: the window is ${w}x$h with its frame, not 640x480"
  IFS=', ' read -r left right top bottom \
    <<<"$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/^[^=]*= //')"
  [ -n "$bottom" ] || fail "$what: the window manager put no frame on"
  ((x - left >= 0 && y - top >= 0 && x + w + right <= 1280 && y + h + bottom <= 1024)) ||
    fail "$what: the window at $x,$y ${w}x$h with frame $left,$right,$top,$bottom leaves the screen"
}
start
fits_with_frame "the first window"
stop
# Opened full screen, it leaves full screen as the first window would have been.
start --fullscreen
placed "0 0 1280 1024" "--fullscreen with a window manager"
xdotool key --window "$wid" alt+Return
fits_with_frame "out of full screen"
stop
echo "editor frame test passed"
