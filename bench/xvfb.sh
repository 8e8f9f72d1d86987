# shellcheck shell=bash
# Sourced by the window benchmarks: start_display TMP starts an X server of
# our own (Xvfb, 1280x1024, or SIZE as start_display TMP SIZE) with openbox on it, exports its DISPLAY, and
# leaves both as background jobs of the caller, to be killed on exit; the
# windows' kept flights go to TMP/state. With
# BENCH_DISPLAY=:N in the environment it uses that X server as it is (with
# its own window manager) and starts nothing, so that benchmarks run side by
# side each keep to their own display.
# need_tools TOOL... stops the caller with the install hint when one is missing.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool openbox)" >&2; exit 1; }
  done
}

start_display() {
  # The windows measured keep their flights in TMP, never among the player's.
  export XDG_STATE_HOME=$1/state
  if [ -n "${BENCH_DISPLAY:-}" ]; then
    export DISPLAY=$BENCH_DISPLAY
    return
  fi
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 "${2:-1280x1024}x24" -nolisten tcp >/dev/null 2>&1 &
  for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
  DISPLAY=:$(head -1 "$1/display")
  export DISPLAY
  openbox >/dev/null 2>&1 &
  sleep 1
}
