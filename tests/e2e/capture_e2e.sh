#!/usr/bin/env bash
# Image capture end to end: the real player under Xvfb plays a small generated store,
# the capture button is pressed during playback, the dialog's "Save" is clicked, and
# the six JPEG files must exist, decode, match the pictures the dialog showed, and carry
# their Exif time, channel and GPS position (read with ImageMagick, which has its own
# Exif reader). Screenshots of the dialog stay in ARTIFACT_DIR.
#
# usage: capture_e2e.sh PLAYER STORE_WRITER ARTIFACT_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are not installed.
set -euo pipefail

player=$1
mkstore=$2
artifacts=$3

skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in Xvfb xdotool import convert identify compare; do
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

# --- a small store: six cameras with a GPS fix after two seconds -------------------------
"$mkstore" "$work/store" --channels 6 --size 320x176 --fps 10 --days 1 --day-seconds 60 \
  --file-seconds 60 --gps-fix-seconds 2 --no-demo-events --quiet \
  >"$artifacts/mkstore.log" 2>&1 || fail "the store writer failed (see mkstore.log)"

# --- a home of our own: settings and the pictures folder -----------------------------------
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$XDG_CONFIG_HOME"
pictures="$HOME/Pictures/image"

Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

TAVI_LOG_MESSAGES=1 TAVI_AUDIO=none "$player" "$work/store" >"$artifacts/player.log" 2>&1 &
player_pid=$!

window_up() { xdotool search --onlyvisible --name "^TaviPlayer" >/dev/null 2>&1; }
wait_for 30 window_up || fail "the main window did not appear"
window=$(xdotool search --onlyvisible --name "^TaviPlayer" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
origin_x=$X
origin_y=$Y

# Playing, and far enough in for a GPS fix.
side_data_count() { grep -c WM_SIDE_DATA "$artifacts/player.log" || true; }
fix_seen() { (($(side_data_count) >= 5)); }
wait_for 30 grep -q WM_PLAYBACK_STARTED "$artifacts/player.log" || fail "playback did not start"
wait_for 60 fix_seen || fail "no side data arrived"

# --- the capture button (1066 at 150, 35; 30 x 30) ----------------------------------------
xdotool mousemove $((origin_x + 165)) $((origin_y + 50)) click 1
xdotool mousemove $((origin_x + 500)) $((origin_y + 200))

dialog_up() { xdotool search --onlyvisible --name "^Image Capture$" >/dev/null 2>&1; }
wait_for 20 dialog_up || fail "the capture dialog did not appear"
dialog=$(xdotool search --onlyvisible --name "^Image Capture$" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X
dy=$Y
[[ $WIDTH == 665 && $HEIGHT == 480 ]] || fail "the dialog is ${WIDTH}x${HEIGHT}, not 665x480"

# The boxes are painted once the dialog is exposed: wait until the last box is not empty.
grab_dialog() {
  import -window root -crop "665x480+$dx+$dy" +repage "$work/dialog.png"
}
box_painted() {
  grab_dialog
  local mean
  mean=$(convert "$work/dialog.png" -crop "160x120+490+260" +repage -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }'
}
wait_for 20 box_painted || fail "the dialog's boxes stay empty"
cp "$work/dialog.png" "$artifacts/01-capture-dialog.png"
import -window root "$artifacts/00-screen-with-dialog.png"
echo "ok: the capture dialog shows the pictures"

# --- Save (445, 420; 90 x 22) ------------------------------------------------------------
xdotool mousemove $((dx + 490)) $((dy + 431)) click 1
six_files() { (($(find "$pictures" -maxdepth 1 -name '*.jpg' 2>/dev/null | wc -l) == 6)); }
wait_for 30 six_files || fail "six pictures did not appear in $pictures"

# The "Completed" box follows, captioned with the program's name like the main window;
# keep it and close it with Return.
box_up() {
  local id
  for id in $(xdotool search --onlyvisible --name "^TaviPlayer" 2>/dev/null); do
    [[ $id != "$window" ]] && return 0
  done
  return 1
}
wait_for 20 box_up || fail "no message box after saving"
import -window root "$artifacts/02-completed.png"
# The modal box has the keyboard focus. The dialog closes only when every picture was
# saved ("Completed"); after a failure it stays open.
xdotool key Return
dialog_gone() { ! xdotool search --onlyvisible --name "^Image Capture$" >/dev/null 2>&1; }
wait_for 20 dialog_gone || fail "the dialog did not close after the completed message"
echo "ok: Save wrote six files and closed the dialog"

# --- the files -------------------------------------------------------------------------------
mapfile -t files < <(find "$pictures" -maxdepth 1 -name '*.jpg' | sort)
stamp=$(basename "${files[0]}" | sed -E 's/_0[1-6]\.jpg$//')
[[ $stamp =~ ^[0-9]{8}_[0-9]{6}$ ]] || fail "unexpected file name ${files[0]}"
[[ -z $(find "$pictures" -maxdepth 1 -name '.*') ]] || fail "temporary files left behind"

box_geometry=("320x240+10+20" "320x240+330+20" "160x120+10+260" "160x120+170+260"
  "160x120+330+260" "160x120+490+260")
for ch in 1 2 3 4 5 6; do
  f="$pictures/${stamp}_0$ch.jpg"
  [[ -f $f ]] || fail "missing $(basename "$f")"
  size=$(identify -format '%wx%h' "$f") || fail "$(basename "$f") does not decode"
  [[ $size == 320x176 ]] || fail "$(basename "$f") is $size, not the full 320x176 picture"
  convert "$f" "$work/decoded.ppm" 2>"$work/decode.err" || fail "$(basename "$f") does not decode"
  [[ ! -s $work/decode.err ]] || fail "$(basename "$f"): $(cat "$work/decode.err")"

  # The picture the dialog showed in this channel's box.
  geometry=${box_geometry[$((ch - 1))]}
  box_size=${geometry%%+*}
  convert "$work/dialog.png" -crop "$geometry" +repage "$work/box.png"
  convert "$f" -resize "${box_size}!" "$work/scaled.png"
  # compare exits 1 when the pictures differ at all; the measure is what counts.
  rmse=$({ compare -metric RMSE "$work/scaled.png" "$work/box.png" null: 2>&1 || true; } |
    sed -E 's/.*\((.*)\)/\1/')
  awk -v e="$rmse" 'BEGIN { exit !(e < 0.05) }' ||
    fail "channel $ch: the file differs from the picture shown (RMSE $rmse)"

  exif=$(identify -format '%[EXIF:DateTimeOriginal]|%[EXIF:ImageDescription]|%[EXIF:GPSLatitudeRef]|%[EXIF:GPSLatitude]|%[EXIF:GPSLongitudeRef]|%[EXIF:GPSLongitude]' "$f")
  IFS='|' read -r taken description lat_ref lat lon_ref lon <<<"$exif"
  [[ $description == "Channel $ch" ]] || fail "channel $ch: ImageDescription '$description'"
  [[ $taken =~ ^[0-9]{4}:[0-9]{2}:[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] ||
    fail "channel $ch: DateTimeOriginal '$taken'"
  [[ $lat_ref =~ ^[NS]$ && $lon_ref =~ ^[EW]$ && -n $lat && -n $lon ]] ||
    fail "channel $ch: GPS tags '$lat_ref' '$lat' '$lon_ref' '$lon'"
  echo "ok: channel $ch: $(basename "$f") $size, RMSE $rmse, $taken, $description, $lat_ref $lat $lon_ref $lon"
  [[ $ch == 6 ]] && last_taken=$taken
done

# The files are named after the time of channel 6's picture, the highest channel.
expected=$(echo "$last_taken" | sed -E 's/^([0-9]{4}):([0-9]{2}):([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})$/\1\2\3_\4\5\6/')
[[ $stamp == "$expected" ]] || fail "files are named $stamp, channel 6's picture is from $expected"

# The folder was stored for the next capture.
grep -rq "SnapshotPath=$pictures" "$XDG_CONFIG_HOME" || fail "the save path was not stored"
echo "ok: named after channel 6's time, path stored"
cp "$pictures/${stamp}_01.jpg" "$artifacts/03-saved-channel-1.jpg"
echo "screenshots: $artifacts"
