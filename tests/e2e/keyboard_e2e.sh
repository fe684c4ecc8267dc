#!/usr/bin/env bash
# Drives the real player by keyboard only, under Xvfb, with a window manager (openbox,
# started here) or without one: the store is given on the command line; the title and
# the status read-out must follow playback and every mode the keys choose; tooltips
# must show; closing with Esc and starting again must find the window where it was
# left. Screenshots stay in ARTIFACT_DIR.
#
# usage: keyboard_e2e.sh PLAYER STORE_WRITER ARTIFACT_DIR wm|nowm
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or (for wm) openbox are missing.
set -euo pipefail

player=$1
mkstore=$2
artifacts=$3
mode=$4

tools=(Xvfb xdotool import convert compare)
[[ $mode == wm ]] && tools+=(openbox)
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
begin_e2e "${tools[@]}"

log=$artifacts/player.log
# The shared fail, plus a screenshot and the mode.
fail() {
  echo "FAILED ($mode): $*"
  grab 2>/dev/null && keep "FAILED" 2>/dev/null || true
  echo "--- player log (last lines)"
  tail -n 25 "$log" 2>/dev/null || true
  exit 1
}

grab() { import -window root "$work/screen.png"; }
keep() {  # NAME: keeps the last grab as the next numbered screenshot
  local n
  n=$(find "$artifacts" -name '*.png' | wc -l)
  cp "$work/screen.png" "$(printf '%s/%02d-%s.png' "$artifacts" $((n + 1)) "$1")"
}

# --- a small store: six channels, ninety seconds ------------------------------------------
"$mkstore" "$work/store" --channels 6 --size 320x176 --fps 10 --days 1 --day-seconds 90 \
  --file-seconds 30 --quiet >"$artifacts/mkstore.log" 2>&1 ||
  fail "the store writer failed (see mkstore.log)"

# --- a display of our own, and a window manager on it when asked --------------------------
start_display 1400x1000x24
if [[ $mode == wm ]]; then
  openbox --sm-disable >"$artifacts/openbox.log" 2>&1 &
  other_pids+=($!)
  wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  wait_for 20 wm_up || fail "openbox did not start"
fi

# Settings of this test only.
export XDG_CONFIG_HOME=$work/config
export TAVI_AUDIO=none
export TAVI_LOG_MESSAGES=1

start_player() {
  "$player" "$work/store" >>"$log" 2>&1 &
  player_pid=$!
  window_up() { xdotool search --onlyvisible --name "^TaviPlayer" >/dev/null 2>&1; }
  wait_for 30 window_up || fail "the main window did not appear"
  window=$(xdotool search --onlyvisible --name "^TaviPlayer" | head -n 1)
  # Keys go to the window with the input focus: a window manager gives it on request,
  # without one the window takes it itself.
  if [[ $mode == wm ]]; then
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  else
    xdotool windowfocus --sync "$window"
  fi
}

key() {  # KEYS: as a user would type them, to the focused window
  xdotool key --clearmodifiers "$@"
}

title() { xdotool getwindowname "$window"; }
status_count() { grep -c "tavi-player: status: " "$log" || true; }
last_status() { grep "tavi-player: status: " "$log" | tail -n 1 | sed 's/^tavi-player: status: //'; }
# Waits for a read-out line matching the pattern written after line `since`.
status_since() {  # SINCE PATTERN
  grep "tavi-player: status: " "$log" | tail -n +$(($1 + 1)) |
    sed 's/^tavi-player: status: //' | grep -Eq -- "$2"
}
expect_status() {  # PATTERN NAME: presses nothing; waits for the read-out to say it
  local since=$1 pattern=$2 name=$3
  if ! wait_for 30 status_since "$since" "$pattern"; then
    fail "$name: the read-out never said /$pattern/; last: $(last_status)"
  fi
  grab
  keep "$name"
  echo "ok ($mode): $name: $(grep "tavi-player: status: " "$log" | tail -n +$((since + 1)) |
    sed 's/^tavi-player: status: //' | grep -E -- "$pattern" | head -n 1)"
}
press() {  # KEYS PATTERN NAME: types the keys and waits for the read-out to follow
  local since
  since=$(status_count)
  key "$1"
  expect_status "$since" "$2" "$3"
}

# --- first run: the store from the command line plays; title and read-out follow ----------
start_player
time_re='2026-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}'
titled() { [[ $(title) =~ ^TaviPlayer\ -\ store\ -\ ($time_re)$ ]]; }
wait_for 30 titled || fail "the title never showed the store and a time: '$(title)'"
first_title=$(title)
later_title() { titled && [[ $(title) != "$first_title" ]]; }
wait_for 30 later_title || fail "the title's time did not move with playback: '$(title)'"
echo "ok ($mode): title follows playback: '$first_title' -> '$(title)'"
expect_status 0 "^$time_re \| Play \| store$" playing

press space "\| Paused \| store$" paused
paused_title=$(title)
# A step moves on by a second of key frames and leaves playback paused there.
press Right "\| (Step forward|Paused) \| store$" step-forward
[[ $(title) != "$paused_title" ]] || fail "the step did not move the title's time"
press space "\| Play \| store$" playing-after-step
press shift+Right "\| Fast x[0-9]+ \| store$" fast-forward
press ctrl+Left "\| Slow reverse( x[0-9.]+)? \| store$" slow-backward
press r "\| Reverse( x[0-9.]+)? \| store$" reverse
press space "\| Paused \| store$" paused-again
press space "\| Play \| store$" playing-on
[[ $(title) =~ ^TaviPlayer\ -\ store\ -\ $time_re$ ]] || fail "title lost its time: '$(title)'"

# Channels, six tiles, full window and the shortcut list change the picture.
grab
cp "$work/screen.png" "$work/six.png"
key 2
screen_differs() {  # REFERENCE: the screen differs from the reference
  grab
  local diff
  diff=$(compare -metric AE -fuzz 10% "$1" "$work/screen.png" null: 2>&1 || true)
  [[ ${diff%% *} -gt 20000 ]]
}
wait_for 15 screen_differs "$work/six.png" || fail "key 2 did not show channel 2 alone"
keep channel-2
cp "$work/screen.png" "$work/single.png"
key f
wait_for 15 screen_differs "$work/single.png" || fail "F did not change the arrangement"
keep full-window
key f
key 0
key F1
shortcut_list() { xdotool search --onlyvisible --name "^Keyboard shortcuts$" >/dev/null 2>&1; }
wait_for 15 shortcut_list || fail "F1 did not show the shortcut list"
grab
keep shortcut-list
list=$(xdotool search --onlyvisible --name "^Keyboard shortcuts$" | head -n 1)
xdotool windowclose "$list" 2>/dev/null || xdotool windowunmap "$list"
wait_for 15 bash -c "! xdotool search --onlyvisible --name '^Keyboard shortcuts$' >/dev/null 2>&1" ||
  fail "the shortcut list did not close"
if [[ $mode == wm ]]; then
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
else
  xdotool windowfocus --sync "$window"
fi

# A tooltip names the key: rest the pointer on the pause button.
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
key space
grab
cp "$work/screen.png" "$work/before-tip.png"
xdotool mousemove $((X + 591)) $((Y + 50))
tip_shown() {
  grab
  convert "$work/before-tip.png" -crop "260x60+$((X + 560))+$((Y + 62))" +repage "$work/a.png"
  convert "$work/screen.png" -crop "260x60+$((X + 560))+$((Y + 62))" +repage "$work/b.png"
  local diff
  diff=$(compare -metric AE -fuzz 5% "$work/a.png" "$work/b.png" null: 2>&1 || true)
  [[ ${diff%% *} -gt 300 ]]
}
wait_for 15 tip_shown || fail "no tooltip under the pause button"
keep tooltip
xdotool mousemove $((X + 500)) $((Y + 200))

# Stop; play stays refused while stopped, so Space changes nothing.
press s "\| Stopped \| store$" stopped
# The window takes its keys in order: once F has changed the arrangement, Space has
# been handled. F again puts the arrangement back.
since=$(status_count)
grab
cp "$work/screen.png" "$work/stopped.png"
key space
key f
wait_for 15 screen_differs "$work/stopped.png" || fail "F did not change the arrangement after Space"
if status_since "$since" "\| (Play|Paused) \|"; then fail "Space started playback from a stop"; fi
cp "$work/screen.png" "$work/stopped-full.png"
key f
wait_for 15 screen_differs "$work/stopped-full.png" || fail "F did not put the arrangement back"
echo "ok ($mode): Space is refused while stopped"

# --- the window's place is remembered ---------------------------------------------------------
xdotool windowmove --sync "$window" 130 90 || true
moved() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [[ $X -eq 130 && $Y -eq 90 ]]
}
wait_for 15 moved || fail "the window did not move to 130,90 (at $X,$Y)"
key Escape
player_gone() { ! kill -0 "$player_pid" 2>/dev/null; }
wait_for 20 player_gone || fail "Esc did not close the player"
wait "$player_pid" || fail "the player exited with status $?"
player_pid=""
grep -q "^X=130$" "$XDG_CONFIG_HOME/TaviPlayer/TaviPlayer.conf" || fail "the place was not saved"
echo "ok ($mode): Esc closes; settings saved"

start_player
eval "$(xdotool getwindowgeometry --shell "$window")"
grab
keep restarted
[[ $X -eq 130 && $Y -eq 90 ]] || fail "started again at $X,$Y, not where it was left (130,90)"
[[ $WIDTH -ge 1020 && $HEIGHT -ge 760 ]] || fail "started again at ${WIDTH}x${HEIGHT}"
echo "ok ($mode): started again where it was left"
key Escape
wait_for 20 player_gone || fail "Esc did not close the player"
player_pid=""
echo "PASSED ($mode); screenshots: $artifacts"
