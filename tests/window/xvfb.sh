# Sourced by the window tests: starts an Xvfb of our own and points DISPLAY at it. Needs
# $work and fail() from the caller; sets $xvfb_pid for its cleanup.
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
