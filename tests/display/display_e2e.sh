#!/usr/bin/env bash
# End to end: tavi-view plays a generated six-channel store in a real window under Xvfb
# (Mesa's software OpenGL): by default, which on a software rasteriser is the bitmap
# path, once through the OpenGL presenter forced on, and once on the forced bitmap path.
# Screenshots of the whole screen show six moving pictures with their texts, a channel
# that loses its signal shows "NO SIGNAL", the wheel zooms one tile only, a double click
# shows one channel large and another returns to six tiles. Every check of every path is
# run and reported; the test fails at the end when any failed.
#
# Usage: display_e2e.sh TAVI_VIEW TAVI_MKSTORE|"" ARTIFACT_DIR
# The screenshots and logs stay in ARTIFACT_DIR. Exits 77 (skipped) when Xvfb, xdotool,
# ImageMagick or tavi-mkstore is missing.
set -uo pipefail

view=$1
mkstore=${2:-${TAVI_MKSTORE:-}}
artifacts=$3

# shellcheck source=../e2e/e2e_lib.sh
source "$(dirname "$0")/../e2e/e2e_lib.sh"
[[ -n $mkstore && -x $mkstore ]] || mkstore=$(command -v tavi-mkstore || true)
[[ -n $mkstore && -x $mkstore ]] || skip "tavi-mkstore is not built"
begin_e2e Xvfb xdotool import convert compare
pass() { echo "ok: $*"; }

# --- a display of our own ---------------------------------------------------------------
start_display 1280x1024x24 +extension GLX
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
unset TAVI_RENDERER

# --- the store: six channels; channel 2 changes size at 2 s, channel 4 loses its
# signal from 6 s to 26 s. Two minutes long, so that a slow machine does not reach the
# end before the checks are done --------------------------------------------------------
"$mkstore" "$work/store" --channels 6 --size 640x360 --fps 15 --no-audio --no-demo-events \
  --recording "2026-03-01 09:00:00+120" --size-change "1@2026-03-01 09:00:02=352x288" \
  --signal-loss "3@2026-03-01 09:00:06+20" --threads 1 --quiet >"$artifacts/mkstore.log" 2>&1 ||
  fail "tavi-mkstore could not write the store (see mkstore.log)"

# Stretched pictures: the comparisons below set a tile's picture against the same
# picture over the whole area, whose shapes differ.
mkdir -p "$XDG_CONFIG_HOME/TaviPlayer"
printf '[Options]\nStretchPictures=1\n' >"$XDG_CONFIG_HOME/TaviPlayer/TaviPlayer.conf"

# --- picture measurements -----------------------------------------------------------------
AREA_W=800
AREA_H=600
# Tile rectangles (x y w h) of the six-tile layout of an 800 x 600 area.
TILES=("0 0 400 400" "400 0 400 400" "0 400 200 200" "200 400 200 200" "400 400 200 200"
  "600 400 200 200")
WIN_X=0
WIN_Y=0

crop() {  # image "x y w h" output
  local x y w h
  read -r x y w h <<<"$2"
  convert "$1" -crop "${w}x${h}+$((WIN_X + x))+$((WIN_Y + y))" +repage "$3"
}
stat_of() {  # image "x y w h" -> "mean deviation maximum" of the grey levels (0..1)
  crop "$1" "$2" "$work/crop.png"
  convert "$work/crop.png" -colorspace Gray \
    -format "%[fx:mean] %[fx:standard_deviation] %[fx:maxima]" info:
}
difference() {  # image image "x y w h" -> normalized RMS difference
  crop "$1" "$3" "$work/a.png"
  crop "$2" "$3" "$work/b.png"
  compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed -E 's/.*\(([0-9.e-]+)\).*/\1/'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
shot() { import -window root "$artifacts/$1.png"; }
has_picture() {  # varied and not dark, unlike a status text on black
  local s mean deviation
  s=$(stat_of "$1" "$2")
  read -r mean deviation _ <<<"$s"
  above "$deviation" 0.03 && above "$mean" 0.1
}
moved() {  # image image "x y w h": the tile's picture changed between the two
  above "$(difference "$1" "$2" "$3")" 0.002
}
looks_same() {  # image image "x y w h"
  above 0.005 "$(difference "$1" "$2" "$3")"
}
# shoot_until SECONDS NAME CHECK...: takes screenshot NAME until the check (run after
# every shot) holds, within the seconds; the last screenshot stays for the checks that
# follow.
shoot_until() {
  local limit=$1
  shot_name=$2
  shift 2
  wait_for "$limit" shot_and_check "$@"
}
shot_and_check() {
  shot "$shot_name"
  "$@"
}
# settle SECONDS NAME: takes screenshot NAME until two in a row look the same.
settle() {
  settle_name=$2
  shot "$settle_name"
  wait_for "$1" settled
}
settled() {
  local image=$artifacts/$settle_name.png next=$artifacts/$settle_name-next.png
  shot "$settle_name-next"
  if looks_same "$image" "$next" "0 0 $AREA_W $AREA_H"; then
    rm -f "$next"
    return 0
  fi
  mv "$next" "$image"
  return 1
}
every_tile() {  # check image...: the check holds for all six tiles
  local check=$1 ch
  shift
  for ch in 0 1 2 3 4 5; do "$check" "$@" "${TILES[$ch]}" || return 1; done
}
no_signal() {  # black with white letters
  local s mean max
  s=$(stat_of "$1" "$2")
  read -r mean _ max <<<"$s"
  above 0.06 "$mean" && above "$max" 0.9
}
# The running view's log: a line matching the pattern, or the view has ended (so that
# waiting for it stops at once).
logged() { grep -q "$1" "$player_log"; }
view_gone() { ! kill -0 "$player_pid" 2>/dev/null; }
logged_or_gone() { logged "$1" || view_gone; }
wait_log() {  # pattern seconds
  wait_for "$2" logged_or_gone "$1"
  logged "$1"
}

# --- one run per path ------------------------------------------------------------------------
run() {
  local mode=$1 expect=$2
  local fifo=$work/$mode.commands
  echo "== $mode"
  mode_now=$mode
  player_log=$artifacts/$mode.log
  mkfifo "$fifo"
  "$view" "$work/store" --size ${AREA_W}x${AREA_H} --renderer "$mode" --commands <"$fifo" \
    >"$player_log" 2>&1 &
  player_pid=$!
  exec 3>"$fifo"
  if ! wait_log "playback started" 60; then
    flaw "$mode: playback did not start"
    cat "$player_log"
    end_view
    return
  fi
  if grep -q "renderer: $expect" "$player_log"; then
    pass "$mode: $(grep renderer: "$player_log")"
  else
    flaw "$mode: expected renderer '$expect', got: $(grep renderer: "$player_log")"
  fi
  local win
  win=$(xdotool search --name '^tavi-view$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$win")"
  WIN_X=$X
  WIN_Y=$Y

  # Six moving pictures.
  local playing1=$artifacts/$mode-playing-1.png playing2=$artifacts/$mode-playing-2.png ch
  shoot_until 30 "$mode-playing-1" every_tile has_picture "$playing1"
  shoot_until 15 "$mode-playing-2" every_tile moved "$playing1" "$playing2"
  for ch in 0 1 2 3 4 5; do
    if has_picture "$playing1" "${TILES[$ch]}" && moved "$playing1" "$playing2" "${TILES[$ch]}"; then
      pass "$mode: channel $((ch + 1)) shows a moving picture"
    else
      flaw "$mode: channel $((ch + 1)) shows no moving picture"
    fi
  done

  # Channel 4's signal drops: "NO SIGNAL" on black, the others go on.
  if shoot_until 30 "$mode-no-signal" no_signal "$artifacts/$mode-no-signal.png" "${TILES[3]}"; then
    pass "$mode: channel 4 shows NO SIGNAL"
  else
    flaw "$mode: channel 4 never shows NO SIGNAL"
  fi
  if has_picture "$artifacts/$mode-no-signal.png" "${TILES[4]}"; then
    pass "$mode: channel 5 still plays"
  else
    flaw "$mode: channel 5 lost its picture"
  fi
  # The signal comes back: pictures again.
  if shoot_until 30 "$mode-signal-back" has_picture "$artifacts/$mode-signal-back.png" "${TILES[3]}"
  then
    pass "$mode: channel 4 shows pictures again"
  else
    flaw "$mode: channel 4 stays without pictures after its signal returned"
  fi

  # Paused, the wheel over channel 5 zooms that tile and no other.
  local whole="0 0 $AREA_W $AREA_H" paused=$artifacts/$mode-paused.png
  local zoomed=$artifacts/$mode-zoomed.png d
  echo pause >&3
  wait_log "^paused" 10 || flaw "$mode: pause not taken"
  settle 15 "$mode-paused" || flaw "$mode: the pictures move on while paused"
  xdotool mousemove $((WIN_X + 500)) $((WIN_Y + 500)) click 5 click 5
  wait_log "channel 5 zoom 2" 10 || flaw "$mode: the wheel did not zoom channel 5"
  shoot_until 15 "$mode-zoomed" moved "$paused" "$zoomed" "${TILES[4]}"
  for ch in 0 1 2 3 4 5; do
    d=$(difference "$paused" "$zoomed" "${TILES[$ch]}")
    if ((ch == 4)); then
      if above "$d" 0.02; then
        pass "$mode: channel 5 zoomed in"
      else
        flaw "$mode: channel 5 unchanged by the zoom ($d)"
      fi
    elif above 0.005 "$d"; then
      pass "$mode: channel $((ch + 1)) unchanged by the zoom"
    else
      flaw "$mode: channel $((ch + 1)) changed with channel 5's zoom ($d)"
    fi
  done

  # Covered and uncovered while paused: the same pictures again.
  local uncovered=$artifacts/$mode-uncovered.png
  xdotool windowunmap --sync "$win"
  xdotool windowmap --sync "$win"
  shoot_until 15 "$mode-uncovered" looks_same "$zoomed" "$uncovered" "$whole"
  d=$(difference "$zoomed" "$uncovered" "$whole")
  if above 0.005 "$d"; then
    pass "$mode: uncovered while paused shows the last pictures"
  else
    flaw "$mode: the window looks different after being uncovered ($d)"
  fi

  # A double click on channel 2 shows it alone, large; another returns to six tiles.
  xdotool mousemove $((WIN_X + 600)) $((WIN_Y + 200)) click --repeat 2 --delay 80 1
  wait_log "channel 2 alone" 10 || flaw "$mode: double click did not select channel 2"
  crop "$zoomed" "${TILES[1]}" "$artifacts/$mode-tile-2.png"
  if shoot_until 15 "$mode-single" single_shows_channel_2; then
    pass "$mode: layout 1 shows channel 2 over the whole area"
  else
    flaw "$mode: the single layout does not show channel 2's picture ($last_difference)"
  fi
  xdotool click --repeat 2 --delay 80 1
  wait_log "six tiles" 10 || flaw "$mode: double click did not return to six tiles"
  if shoot_until 15 "$mode-six-again" six_tiles_again; then
    pass "$mode: six tiles again, as before"
  else
    flaw "$mode: six tiles look different after the round trip ($last_difference)"
  fi

  # And it plays on.
  echo play >&3
  wait_log "^playing" 10 || flaw "$mode: play not taken"
  shot "$mode-resumed-1"
  if shoot_until 15 "$mode-resumed-2" moved "$artifacts/$mode-resumed-1.png" \
    "$artifacts/$mode-resumed-2.png" "${TILES[0]}"; then
    pass "$mode: playing again"
  else
    flaw "$mode: pictures stand still after play"
  fi

  echo quit >&3
  wait_for 30 view_gone || flaw "$mode: the view did not end on quit"
  end_view
}

# Ends the run's view (at once when it is still running) and closes its commands.
end_view() {
  exec 3>&-
  kill "$player_pid" 2>/dev/null
  wait "$player_pid" 2>/dev/null
  player_pid=""
  rm -f "$work/$mode_now.commands"
}

last_difference=""
single_shows_channel_2() {
  # The middle band, clear of the corner texts and of each tile's label (a fixed size in
  # pixels, so a larger share of the small tile).
  local single=$artifacts/$mode_now-single.png
  convert "$single" -crop "${AREA_W}x${AREA_H}+$WIN_X+$WIN_Y" +repage -resize '400x400!' \
    -crop 400x200+0+100 +repage "$work/single-small.png"
  convert "$artifacts/$mode_now-tile-2.png" -crop 400x200+0+100 +repage "$work/tile-2-lower.png"
  last_difference=$(compare -metric RMSE "$work/single-small.png" "$work/tile-2-lower.png" null: 2>&1 |
    sed -E 's/.*\(([0-9.e-]+)\).*/\1/')
  above 0.08 "$last_difference"
}
six_tiles_again() {
  last_difference=$(difference "$artifacts/$mode_now-zoomed.png" "$artifacts/$mode_now-six-again.png" \
    "0 0 $AREA_W $AREA_H")
  above 0.01 "$last_difference"
}

run auto "bitmap path: OpenGL draws on the processor"
run opengl "presenter"
run bitmap "bitmap path: forced"

echo "screenshots in $artifacts"
end_checks
