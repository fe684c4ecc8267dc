# Shared by the end-to-end scripts of the real player, sourced once a script has set
# `artifacts`: skipping when a tool is missing, fresh artifact and work folders, every
# started process ended at exit, failing with the end of the player's log, waiting for
# a condition, and a display of the test's own.

skip() {
  echo "SKIPPED: $*"
  exit 77
}

# begin_e2e TOOL...: skips (status 77) unless every tool is installed, then makes a
# fresh $artifacts and a $work folder that goes at exit.
begin_e2e() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
  done
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  work=$(mktemp -d)
  # Settings of its own, fresh each run: the player saves its window's place and size,
  # which must not carry over from another test or an earlier run.
  export XDG_CONFIG_HOME=$work/config
  trap end_e2e EXIT
}

xvfb_pid=""
player_pid=""
other_pids=()
player_log=""  # the log `fail` shows; $artifacts/player.log when empty

end_e2e() {
  local pid
  for pid in "$player_pid" "${other_pids[@]}" "$xvfb_pid"; do
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "FAILED: $*"
  echo "--- player log (last lines)"
  tail -n 20 "${player_log:-$artifacts/player.log}" 2>/dev/null || true
  exit 1
}

# For scripts that go through many checks and report every one: `flaw` records a failed
# check and the script goes on; `end_checks` then fails when any was recorded.
flaws=0
flaw() {
  echo "FAILED: $*"
  flaws=$((flaws + 1))
}
end_checks() {
  ((flaws == 0)) || { echo "$flaws check(s) failed"; exit 1; }
  echo "all checks passed"
}

# wait_for LIMIT COMMAND...: polls the command every 0.2 s until it succeeds; false
# after LIMIT seconds.
wait_for() {
  local limit=$1
  shift
  local tries=$((limit * 5))
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# start_display [WxHxDEPTH [XVFB_OPTION...]]: starts Xvfb on a display number it chooses
# itself and exports DISPLAY.
start_display() {
  local screen=${1:-1280x900x24}
  shift $(($# > 0 ? 1 : 0))
  Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp "$@" 5>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Waits for the player's main window and sets $window, $origin_x and $origin_y.
find_player_window() {
  player_window_up() { xdotool search --onlyvisible --name "^TaviPlayer" >/dev/null 2>&1; }
  wait_for "${1:-30}" player_window_up || fail "the main window did not appear"
  window=$(xdotool search --onlyvisible --name "^TaviPlayer" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
  origin_x=$X
  origin_y=$Y
}
