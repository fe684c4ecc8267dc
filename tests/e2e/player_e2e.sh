#!/usr/bin/env bash
# Starts the real player under Xvfb on a small generated store, drives its transport
# buttons with the pointer at their places on screen and checks what a user would see:
# the skin, the marked transport button following the state, and the stop button
# marked once the recording has played to its end. Screenshots stay in ARTIFACT_DIR.
#
# usage: player_e2e.sh PLAYER STORE_WRITER ARTIFACT_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are not installed.
set -euo pipefail

player=$1
mkstore=$2
artifacts=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
begin_e2e Xvfb xdotool import convert

# --- a small store: six channels, twenty seconds ---------------------------------------
"$mkstore" "$work/store" --channels 6 --size 320x176 --fps 10 --days 1 --day-seconds 20 \
  --file-seconds 20 --quiet >"$artifacts/mkstore.log" 2>&1 ||
  fail "the store writer failed (see mkstore.log)"

# --- a display of our own ---------------------------------------------------------------
start_display

TAVI_LOG_MESSAGES=1 "$player" "$work/store" >"$artifacts/player.log" 2>&1 &
player_pid=$!

find_player_window
[[ $WIDTH -ge 1020 && $HEIGHT -ge 760 ]] || fail "window is ${WIDTH}x${HEIGHT}"

logged() { grep -q "$1" "$artifacts/player.log"; }

# Takes the screen into $work/screen.ppm (quick to write and read).
grab() { import -window root "$work/screen.ppm"; }

keep() {  # NAME: keeps the last grab as the next numbered screenshot
  local n
  n=$(find "$artifacts" -name '*.png' | wc -l)
  convert "$work/screen.ppm" "$(printf '%s/%02d-%s.png' "$artifacts" $((n + 1)) "$1")"
}

# Transport buttons: id, x, y, size in client coordinates.
buttons=(
  "1009 450 35 30" "1010 485 35 30" "1011 525 38 24" "1012 552 38 24" "1013 579 38 24"
  "1014 606 38 24" "1015 643 38 24" "1016 670 38 24" "1018 697 38 24" "1017 724 38 24"
)
declare -A button_at
for b in "${buttons[@]}"; do
  read -r id x y size <<<"$b"
  button_at[$id]="$x $y $size"
done

# A marked button shows its sunk face with the accent rim: far more blue than red.
marked_now() {  # prints the ids of the marked transport buttons in the last grab
  local marked=()
  convert "$work/screen.ppm" -crop "310x40+$((origin_x + 445))+$((origin_y + 30))" +repage \
    "$work/strip.ppm"
  for b in "${buttons[@]}"; do
    read -r id x y size <<<"$b"
    local tint
    tint=$(convert "$work/strip.ppm" -crop "${size}x${size}+$((x - 445))+$((y - 30))" +repage \
      -format '%[fx:mean.b-mean.r]' info:)
    if awk -v t="$tint" 'BEGIN { exit !(t > 0.12) }'; then marked+=("$id"); fi
  done
  echo "${marked[*]:-none}"
}

last_marked=""
marked_is() {  # ID
  grab
  last_marked=$(marked_now)
  [[ $last_marked == "$1" ]]
}

expect_marked() {  # ID NAME: waits until exactly that button is marked; keeps the screen
  if ! wait_for 15 marked_is "$1"; then
    keep "$2-FAILED"
    fail "$2: expected button $1 marked, saw $last_marked"
  fi
  keep "$2"
  echo "ok: $2 shows button $1 marked"
}

click() {  # ID
  read -r x y size <<<"${button_at[$1]}"
  xdotool mousemove $((origin_x + x + size / 2)) $((origin_y + y + size / 2)) click 1
  # Off the buttons again, so hover light does not mix into the picture.
  xdotool mousemove $((origin_x + 500)) $((origin_y + 200))
}

colour_at() {  # X Y: prints the pixel of the last grab as r,g,b (0..255)
  convert "$work/screen.ppm" -crop "1x1+$((origin_x + $1))+$((origin_y + $2))" +repage \
    -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

# --- the store opens from the command line and plays ------------------------------------
wait_for 30 logged WM_PLAYBACK_STARTED || fail "playback did not start"
expect_marked 1010 playing

[[ $(colour_at 500 10) != "0,0,0" ]] || fail "the title strip is not painted"
[[ $(colour_at 800 50) != "0,0,0" ]] || fail "the tool strip is not painted"
[[ $(colour_at 2 150) != "0,0,0" ]] || fail "the panel backdrop is not painted"
[[ $(colour_at 500 71) == "0,0,0" ]] || fail "no gap below the tool strip"
echo "ok: skin painted"

# --- transport ----------------------------------------------------------------------------
click 1013
expect_marked 1013 paused
click 1010
expect_marked 1010 playing-again
click 1018
expect_marked 1018 fast-forward
# Play goes on from wherever fast forward got to (its end, or short of it) to the end.
click 1010
wait_for 60 logged WM_PLAYBACK_ENDED || fail "playback did not end"
expect_marked 1014 ended

# Forward play is refused while stopped: the stop button stays marked. The window takes
# its input in order, so once the folder button lights under the pointer moved there
# after the click, the click has been handled.
click 1010
grab
cp "$work/screen.ppm" "$work/before-hover.ppm"
xdotool mousemove $((origin_x + 45)) $((origin_y + 50))
folder_lit() {
  grab
  local area="30x30+$((origin_x + 30))+$((origin_y + 35))" diff
  convert "$work/before-hover.ppm" -crop "$area" +repage "$work/folder-before.ppm"
  convert "$work/screen.ppm" -crop "$area" +repage "$work/folder-now.ppm"
  diff=$(compare -metric AE -fuzz 2% "$work/folder-before.ppm" "$work/folder-now.ppm" null: 2>&1 || true)
  [[ ${diff%% *} -gt 20 ]]
}
wait_for 15 folder_lit || fail "the folder button did not light under the pointer"
xdotool mousemove $((origin_x + 500)) $((origin_y + 200))
expect_marked 1014 play-refused-while-stopped

# --- exit -----------------------------------------------------------------------------------
xdotool mousemove $((origin_x + WIDTH - 21)) $((origin_y + 9)) click 1
player_gone() { ! kill -0 "$player_pid" 2>/dev/null; }
wait_for 20 player_gone || fail "the exit button did not close the player"
wait "$player_pid" || fail "the player exited with status $?"
player_pid=""
echo "ok: exit closes the player"
echo "screenshots: $artifacts"
