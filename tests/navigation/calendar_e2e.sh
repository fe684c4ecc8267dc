#!/usr/bin/env bash
# Starts the real player under Xvfb on a generated store with recordings on three days
# (the 2nd only "Always", the 3rd with "Emergency" minutes from 14:31, the 5th with a
# "Shock Event"), opens the calendar search with the calendar button, picks
# "Emergency", the 3rd and double-clicks minute 14:31, and waits until the tiles'
# clock reads 14:31. Screenshots stay in ARTIFACT_DIR.
#
# usage: calendar_e2e.sh PLAYER STORE_WRITER ARTIFACT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or tesseract are not installed.
set -euo pipefail

player=$1
mkstore=$2
artifacts=$3

# shellcheck source=../e2e/e2e_lib.sh
source "$(dirname "$0")/../e2e/e2e_lib.sh"
begin_e2e Xvfb xdotool import convert tesseract

# --- the store -------------------------------------------------------------------------
"$mkstore" "$work/store" --channels 6 --size 320x176 --fps 5 --threads 1 \
  --no-demo-events --no-triggers \
  --recording "2026-03-02 08:00:00+60" \
  --recording "2026-03-03 14:29:00+300" --event "0x20@2026-03-03 14:31:00+60" \
  --recording "2026-03-05 10:00:00+60" --event "0x04@2026-03-05 10:00:00+30" \
  --quiet >"$artifacts/mkstore.log" 2>&1 || fail "the store writer failed (see mkstore.log)"

# --- a display of our own -------------------------------------------------------------
start_display

# Stretched pictures: the clock is read at a fixed place.
mkdir -p "$work/config/TaviPlayer"
printf '[Options]\nStretchPictures=1\n' >"$work/config/TaviPlayer/TaviPlayer.conf"
XDG_CONFIG_HOME="$work/config" TAVI_AUDIO=none TAVI_LOG_MESSAGES=1 "$player" "$work/store" \
  >"$artifacts/player.log" 2>&1 &
player_pid=$!

window_up() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
window_gone() { ! window_up "$1"; }
find_player_window
ox=$origin_x
oy=$origin_y

logged() { grep -q "$1" "$artifacts/player.log"; }
grab() { import -window root "$work/screen.png"; }
# Pixels of one colour in a part of the dialog: COLOUR X Y W H (dialog coordinates).
pixels_of() {
  import -window root -crop "${4}x${5}+$((dx + $2))+$((dy + $3))" +repage "$work/part.ppm"
  convert "$work/part.ppm" -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean * w * h)]' info:
}
# The time line (client at (11, 201) in the dialog) marks recorded minutes of the chosen
# type red; the calendar marks recorded days green.
marked_minutes() { pixels_of 'rgb(255,0,0)' 11 201 574 94; }
time_line_marks() { (($(marked_minutes) > 0)); }
time_line_unmarked() { (($(marked_minutes) == 0)); }
calendar_drawn() { (($(pixels_of 'rgb(0,250,0)' 11 11 218 178) > 0)); }
# The player's visible windows: the type list opens as a window of its own.
player_windows() { xdotool search --onlyvisible --pid "$player_pid" 2>/dev/null | wc -l; }
more_windows_than() { (($(player_windows) > $1)); }
keep() {  # NAME: keeps the last grab as the next numbered screenshot
  local n
  n=$(find "$artifacts" -name '*.png' | wc -l)
  cp "$work/screen.png" "$(printf '%s/%02d-%s.png' "$artifacts" $((n + 1)) "$1")"
}

wait_for 30 logged WM_PLAYBACK_STARTED || fail "playback did not start"

# --- the calendar button opens the dialog ---------------------------------------------
xdotool mousemove $((ox + 75)) $((oy + 50)) click 1
wait_for 20 window_up "Calendar Search" || fail "the calendar search dialog did not open"
dialog=$(xdotool search --onlyvisible --name "^Calendar Search$" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X
dy=$Y
[[ $WIDTH == 600 && $HEIGHT == 380 ]] || fail "the dialog is ${WIDTH}x${HEIGHT}"
# Drawn: the recorded days marked, and on the time line the hour and minute playing.
wait_for 20 calendar_drawn || fail "the calendar shows no recorded day"
wait_for 20 time_line_marks || fail "the time line marks no recorded minute of the day playing"
grab
keep dialog-opened
echo "ok: the calendar button opens the dialog"

# "Emergency": open the type list, one entry down, take it. The day playing (the 5th)
# has none: its marks go.
windows=$(player_windows)
xdotool mousemove $((dx + 420)) $((dy + 39)) click 1
wait_for 20 more_windows_than "$windows" || fail "the type list did not open"
xdotool key Down Return
wait_for 20 time_line_unmarked || fail "the 5th still shows marked minutes with Emergency chosen"

# The 3rd of March 2026 (a Tuesday): column 2 of the first row, client (60, 48) to
# (90, 72); the calendar's client area starts at (11, 11) in the dialog. Its Emergency
# minutes are marked.
xdotool mousemove $((dx + 11 + 75)) $((dy + 11 + 60)) click 1
wait_for 20 time_line_marks || fail "the 3rd shows no Emergency minute"
grab
keep emergency-on-the-3rd

# Minute 31 of the time line: client (10 + 31 x 9 + 4, 55); the client starts at
# (11, 201) in the dialog.
xdotool mousemove $((dx + 11 + 10 + 31 * 9 + 4)) $((dy + 201 + 55)) click --repeat 2 --delay 80 1
wait_for 20 window_gone "Calendar Search" || fail "a double-clicked minute did not close the dialog"
wait_for 20 logged "play recorded minute 2026-03-03 14:31:00 types=0x20" ||
  fail "the player did not go to 14:31 with the Emergency type"
echo "ok: a double-clicked Emergency minute plays from 2026-03-03 14:31"

# --- the tiles' clock ------------------------------------------------------------------
# Channel 1's tile shows its pictures at their own size: the clock the store writer put
# into each picture (white on black at the picture's top right) is large enough to read
# back from the screen, unlike the tile's small clock text, which the kept screenshots
# show for the eye.
clock_text() {
  import -window root -crop "122x18+$((ox + 197))+$((oy + 354))" "$work/clock.png"
  convert "$work/clock.png" +repage -colorspace Gray -resize 300% -threshold 40% -negate \
    "$work/clock-big.png"
  tesseract "$work/clock-big.png" - --psm 7 -c tessedit_char_whitelist=0123456789:- 2>/dev/null |
    tr -d ' \n'
}
last_clock=""
shows_minute() {
  last_clock=$(clock_text)
  [[ $last_clock == *14:31* ]]
}
if ! wait_for 40 shows_minute; then
  grab
  keep clock-FAILED
  fail "the picture's clock reads '$last_clock', not 14:31"
fi
grab
keep playing-14-31
echo "ok: channel 1 shows $last_clock"

# --- exit -------------------------------------------------------------------------------
xdotool mousemove $((ox + 1020 - 21)) $((oy + 9)) click 1
player_gone() { ! kill -0 "$player_pid" 2>/dev/null; }
wait_for 20 player_gone || fail "the exit button did not close the player"
player_pid=""
echo "screenshots: $artifacts"
