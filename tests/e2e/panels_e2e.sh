#!/usr/bin/env bash
# Starts the real player under Xvfb on a generated drive whose speeds, G values and
# event and trigger bits are known, and waits for the telemetry panels to show them:
# the speedometer needle leaving 0, the emergency and shock lamps and the full
# acceleration bars during a shock, the five trigger lamps, the position and the
# speed figures changing as the car drives, then the compact panels of the
# full-window arrangement. Screenshots stay in ARTIFACT_DIR.
#
# usage: panels_e2e.sh PLAYER STORE_WRITER ARTIFACT_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are not installed.
set -euo pipefail

player=$1
mkstore=$2
artifacts=$3

skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done

rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=""
player_pid=""
cleanup() {
  [[ -n $player_pid ]] && kill "$player_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- player log (last lines)"
  tail -n 20 "$artifacts/player.log" 2>/dev/null || true
  exit 1
}

# Polls a command every 0.2 s until it succeeds; false after `limit` seconds.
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

# --- the drive ------------------------------------------------------------------------
# One 45-second recording on the "bay" route: standing until 09:00:09, then speeding
# up to about 60 km/h; a GPS fix from 09:00:03; emergency and shock from 09:00:14 for
# six seconds (the shock jolts Z to about 240); all four triggers and the tacho from
# 09:00:26 for six seconds.
"$mkstore" "$work/store" --channels 4 --size 320x176 --fps 10 \
  --recording "2026-03-01 09:00:00+45" --file-seconds 60 --no-demo-events --route bay \
  --gps-fix-seconds 3 --event "0x24@2026-03-01 09:00:14+6" \
  --event "0x7C0@2026-03-01 09:00:26+6" --quiet >"$artifacts/mkstore.log" 2>&1 ||
  fail "the store writer failed (see mkstore.log)"

# --- a display of our own ---------------------------------------------------------------
Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

TAVI_AUDIO=none TAVI_LOG_MESSAGES=1 "$player" "$work/store" >"$artifacts/player.log" 2>&1 &
player_pid=$!

window_up() { xdotool search --onlyvisible --name "^TaviPlayer" >/dev/null 2>&1; }
wait_for 30 window_up || fail "the main window did not appear"
window=$(xdotool search --onlyvisible --name "^TaviPlayer" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
origin_x=$X
origin_y=$Y

grab() { import -window root "$work/screen.ppm"; }

keep() {  # NAME: keeps the last grab as the next numbered screenshot
  local n
  n=$(find "$artifacts" -name '*.png' | wc -l)
  convert "$work/screen.ppm" "$(printf '%s/%02d-%s.png' "$artifacts" $((n + 1)) "$1")"
}

rgb_at() {  # X Y: the pixel of the last grab (client coordinates) as "r g b"
  convert "$work/screen.ppm" -crop "1x1+$((origin_x + $1))+$((origin_y + $2))" +repage \
    -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

red_at() {  # X Y: a lit lamp or the needle
  local r g b
  read -r r g b <<<"$(rgb_at "$1" "$2")"
  ((r > 120 && r > 2 * b))
}
blue_at() {  # X Y: a lamp that is off
  local r g b
  read -r r g b <<<"$(rgb_at "$1" "$2")"
  ((b > 50 && b > 2 * r))
}
bar_at() {  # X Y: a lit acceleration cell, RGB (43, 99, 122)
  local r g b
  read -r r g b <<<"$(rgb_at "$1" "$2")"
  ((r < 60 && g > 85 && g < 115 && b > 105 && b < 140))
}

crop() {  # NAME X Y W H: keeps a part of the last grab for comparing later
  convert "$work/screen.ppm" -crop "$4x$5+$((origin_x + $2))+$((origin_y + $3))" +repage \
    "$work/$1.png"
}
differs() {  # A B: the two crops differ in some pixels
  local n
  n=$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)
  [[ ${n%% *} =~ ^[0-9]+$ ]] && ((${n%% *} > 0))
}

expect() {  # LIMIT NAME CHECK...: waits until the check holds on a fresh grab
  local limit=$1 name=$2
  shift 2
  check_now() {
    grab
    "$@"
  }
  if ! wait_for "$limit" check_now "$@"; then
    keep "$name-FAILED"
    fail "$name"
  fi
  keep "$name"
  echo "ok: $name"
}

# Places of the panels in the normal arrangement (client coordinates).
event_lamp() { echo "$((50 + 160)) $((170 + 27 * $1 + 12))"; }     # row 0..2
trigger_lamp() { echo "$((790 + 160)) $((130 + 27 * $1 + 12))"; }  # row 0..4
speed_zero_end="$((250 + 43)) $((80 + 139))"                        # needle end at 0 km/h
z_top_cell="$((445 + 93 + 3)) $((122 + 35 + 3))"                    # tenth level of Z

all_lamps() {  # red|blue PANEL ROWS...
  local colour=$1 panel=$2
  shift 2
  for row in "$@"; do
    # shellcheck disable=SC2046
    "${colour}_at" $("$panel" "$row") || return 1
  done
}

# --- standing, then driving ----------------------------------------------------------------
grep_log() { grep -q "$1" "$artifacts/player.log"; }
wait_for 30 grep_log WM_PLAYBACK_STARTED || fail "playback did not start"
# shellcheck disable=SC2086
expect 20 standing-at-0-kmh red_at $speed_zero_end
crop gps-standing 625 279 125 28
# Opening the folder lights Emergency and Shock (the record types asked for) until the
# first frame's own word arrives; this drive starts without events.
expect 20 no-event-lamps-before-the-event all_lamps blue event_lamp 0 1 2

moving() {
  # shellcheck disable=SC2086
  ! red_at $speed_zero_end
}
expect 30 moving moving
crop speed-moving 312 220 60 28
crop gps-moving 625 279 125 28

# --- the shock -------------------------------------------------------------------------
expect 30 emergency-and-shock-lit all_lamps red event_lamp 0 1
all_lamps blue event_lamp 2 || fail "the video-loss lamp is lit"
# shellcheck disable=SC2086
expect 10 shock-fills-the-z-bars bar_at $z_top_cell
expect 20 event-over all_lamps blue event_lamp 0 1 2

# --- the trigger inputs -------------------------------------------------------------------
expect 20 all-triggers-lit all_lamps red trigger_lamp 0 1 2 3 4
crop speed-later 312 220 60 28
crop gps-later 625 279 125 28
differs speed-moving speed-later || fail "the km/h and mph figures did not change"
differs gps-standing gps-later || fail "the position did not change"
echo "ok: the speed and the position change as the car drives"

# --- the full-window arrangement ------------------------------------------------------------
width=$WIDTH
xdotool mousemove $((origin_x + width - 117 + 12)) $((origin_y + 9)) click 1
xdotool mousemove $((origin_x + 500)) $((origin_y + 200))
compact_lamp() { echo "$((width - 110 + 90)) $((77 + 20 * $1 + 10))"; }  # event rows 0..2
compact_figures() {
  # White figures in the velocity box; some lamp drawn in the column.
  local white
  white=$(convert "$work/screen.ppm" \
    -crop "30x28+$((origin_x + width - 106 + 20))+$((origin_y + 309 + 19))" +repage \
    -fx '(r>0.8&&g>0.8&&b>0.8)?1:0' -format '%[fx:int(mean*w*h)]' info:)
  ((white > 10)) || return 1
  # shellcheck disable=SC2046
  red_at $(compact_lamp 0) || blue_at $(compact_lamp 0)
}
expect 15 full-window compact_figures

xdotool mousemove $((origin_x + width - 117 + 12)) $((origin_y + 9)) click 1
xdotool mousemove $((origin_x + 500)) $((origin_y + 200))
normal_again() {
  # shellcheck disable=SC2046
  red_at $(event_lamp 0) || blue_at $(event_lamp 0)
}
expect 15 normal-again normal_again

wait_for 90 grep_log WM_PLAYBACK_ENDED || fail "playback did not end"
echo "screenshots: $artifacts"
