#!/usr/bin/env bash
# The map panel in the real player under Xvfb, with map tiles from a server of the
# test's own on 127.0.0.1:
#   - a store with GPS fixes shows the map, its marker at a recorded position (read
#     from the page's own report of its marker), and stop hides it again;
#   - a store without fixes keeps the panel dark;
#   - with the connectivity address unreachable the panel says it is offline and no
#     page is loaded.
# Screenshots stay in ARTIFACT_DIR.
#
# usage: map_e2e.sh PLAYER STORE_WRITER STORE_TOOL ARTIFACT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 are not installed.
set -euo pipefail

player=$(realpath "$1")
mkstore=$2
store_tool=$3
artifacts=$4
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done

rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
pids=()
player_pid=""
cleanup() {
  [[ -n $player_pid ]] && kill "$player_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

log=""
fail() {
  echo "FAILED: $*"
  [[ -n $log ]] && { echo "--- player log (last lines)"; tail -n 20 "$log" || true; }
  exit 1
}

wait_for() {  # LIMIT_SECONDS COMMAND...: polls every 0.2 s
  local tries=$(($1 * 5))
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# --- stores, tiles, display ---------------------------------------------------------------
"$mkstore" "$work/fixes" --channels 2 --size 320x176 --fps 10 --days 1 --day-seconds 40 \
  --file-seconds 40 --gps-fix-seconds 2 --quiet || fail "the store writer failed"
"$mkstore" "$work/nofix" --channels 2 --size 320x176 --fps 10 --days 1 --day-seconds 8 \
  --file-seconds 8 --no-side-data --quiet || fail "the store writer failed"

convert -size 256x256 xc:'#cfd8c4' -fill '#9fb58f' -draw 'rectangle 0,120 256,136' \
  "$work/tile.png"
python3 "$here/tile_server.py" "$work/tile.png" >"$work/port" 2>"$artifacts/tiles.log" &
pids+=($!)
wait_for 20 test -s "$work/port" || fail "the tile server did not start"
port=$(head -n 1 "$work/port")

Xvfb -displayfd 5 -screen 0 1280x900x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

configure() {  # CONNECTIVITY_URL
  mkdir -p "$work/config/TaviPlayer"
  printf '[Map]\nTileUrl=http://127.0.0.1:%s/{z}/{x}/{y}.png\nConnectivityUrl=%s\n' \
    "$port" "$1" >"$work/config/TaviPlayer/TaviPlayer.conf"
}

origin_x=0
origin_y=0
start_player() {  # STORE NAME
  log="$artifacts/$2.log"
  (cd "$work" && XDG_CONFIG_HOME="$work/config" TAVI_AUDIO=none TAVI_LOG_MAP=1 \
    TAVI_LOG_MESSAGES=1 exec "$player" "$1") >"$log" 2>&1 &
  player_pid=$!
  wait_for 60 xdotool search --onlyvisible --name "^TaviPlayer" >/dev/null ||
    fail "$2: the main window did not appear"
  local window
  window=$(xdotool search --onlyvisible --name "^TaviPlayer" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  origin_x=$X
  origin_y=$Y
}

stop_player() {
  kill "$player_pid" 2>/dev/null || true
  wait "$player_pid" 2>/dev/null || true
  player_pid=""
}

logged() { grep -q "$1" "$log"; }
grab() { import -window root "$work/screen.ppm"; }
keep() { convert "$work/screen.ppm" "$artifacts/$1.png"; }
colour_at() {  # X Y in client coordinates of the last grab: r,g,b
  convert "$work/screen.ppm" -crop "1x1+$((origin_x + $1))+$((origin_y + $2))" +repage \
    -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}
# Pixels of the map panel (normal arrangement: x 665..1015, y 325..755) of a colour.
count_in_map() {  # FX_CONDITION
  convert "$work/screen.ppm" -crop "348x428+$((origin_x + 666))+$((origin_y + 326))" +repage \
    -fx "$1 ? 1 : 0" -format '%[fx:int(mean*w*h+0.5)]' info:
}
panel_dark() { grab && [[ $(colour_at 840 700) == "30,30,30" ]]; }
map_shown() { grab && [[ $(colour_at 840 700) != "30,30,30" ]]; }

# The decimal degrees the player gives the page for every fix the store holds.
expected_positions() {
  "$store_tool" read "$1" --at "2026-03-01 08:59:00" --ops "nextkey*400" | python3 -c '
import json, struct, sys
f32 = lambda v: struct.unpack("f", struct.pack("f", v))[0]
def degrees(text):
    p = text.rfind(".")
    deg = text[:p - 2] if p - 2 > 0 else ""
    minute = text[len(text) - (len(text) - p + 2):] if len(text) - p + 2 < len(text) else text
    m = f32(float(minute))
    if deg.startswith("-"): m = -m
    return f32(float(deg or 0) + f32(m / 60))
for line in sys.stdin:
    r = json.loads(line)
    side = r.get("side") or {}
    if side.get("gpsValid") == 1:
        print("%.6f,%.6f" % (degrees(side["latitude"]), degrees(side["longitude"])))
' | sort -u
}

# --- online, a store with fixes ---------------------------------------------------------
configure "http://127.0.0.1:$port/"
start_player "$work/fixes" fixes
wait_for 60 logged WM_PLAYBACK_STARTED || fail "playback did not start"
wait_for 60 logged "map: marker at" || fail "the page never placed its marker"
wait_for 30 map_shown || fail "the map is not shown"
tiles_shown() { grab && [[ $(count_in_map 'abs(r-0.812)<0.02&&abs(g-0.847)<0.02') -gt 5000 ]]; }
wait_for 30 tiles_shown || { keep map-FAILED; fail "no map tiles in the panel"; }
grab
keep map-shown
marker=$(count_in_map 'r>0.9&&g<0.5&&b<0.4')
[[ $marker -gt 20 ]] || fail "no marker in the panel ($marker red pixels)"
shown=$(grep -o "marker at [-0-9.,]*" "$log" | head -n 1 | cut -d' ' -f3)
expected_positions "$work/fixes" >"$work/expected"
grep -qx -- "$shown" "$work/expected" ||
  fail "the marker at $shown is no recorded fix (first expected: $(head -n 1 "$work/expected"))"
echo "ok: map shown, marker at the recorded fix $shown"

# Stop: the map goes, the page forgets its track.
xdotool mousemove $((origin_x + 618)) $((origin_y + 50)) click 1
wait_for 30 logged "map: track cleared" || fail "stop did not reset the map"
wait_for 30 panel_dark || { keep stop-FAILED; fail "the map is still shown after stop"; }
keep map-after-stop
echo "ok: stop hides the map"
stop_player

# --- online, a store without fixes ------------------------------------------------------
start_player "$work/nofix" nofix
wait_for 60 logged WM_PLAYBACK_ENDED || fail "the store without fixes did not play to its end"
grab
keep no-fixes
[[ $(colour_at 840 700) == "30,30,30" ]] || fail "the panel is not dark without fixes"
! logged "map: marker at" || fail "a store without fixes moved the marker"
echo "ok: no fixes, dark panel"
stop_player

# --- offline --------------------------------------------------------------------------------
tiles_before=$(wc -l <"$artifacts/tiles.log")
configure "http://127.0.0.1:1/"
start_player "$work/fixes" offline
wait_for 60 logged WM_PLAYBACK_STARTED || fail "playback did not start offline"
# Several seconds with fixes, none of which may reach a page.
side_data_seen() { [[ $(grep -c WM_SIDE_DATA "$log") -ge 6 ]]; }
wait_for 60 side_data_seen || fail "no side data offline"
grab
keep offline
white=$(count_in_map 'r>0.95&&g>0.95&&b>0.95')
[[ $white -gt 100 ]] || fail "the offline message is not shown ($white white pixels)"
[[ $(colour_at 700 400) == "30,30,30" ]] || fail "the offline panel is not dark"
logged "map:" && fail "a page was loaded offline"
[[ $(wc -l <"$artifacts/tiles.log") -eq $tiles_before ]] || fail "tiles were fetched offline"
echo "ok: offline message, no page"
stop_player
echo "screenshots: $artifacts"
