# Sourced by the window tests: starts an Xvfb of our own and points DISPLAY at it. Needs
# $work and fail() from the caller; sets $xvfb_pid for its cleanup. Also the editor's start
# on that display.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local i
  for ((i = 0; i < 200; ++i)); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  local display
  display=$(head -n 1 "$work/display")
  [ -n "$display" ] || fail "Xvfb did not start"
  export DISPLAY=:$display
}

# The window's environment in the tests: SDL picks the X server, renders in software and finds
# no session bus.
window_environment() {
  unset SDL_VIDEODRIVER
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:}
}

# Starts $editor with the given options on $work/demo and finds its window: sets $prog_pid and
# $wid.
start() {
  "$editor" "$@" "$work/demo" >"$work/out.txt" 2>"$work/err.txt" &
  prog_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$prog_pid" | head -n 1)
  [ -n "$wid" ] || fail "the window did not appear"
}
