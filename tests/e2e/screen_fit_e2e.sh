#!/usr/bin/env bash
# The real player on screens of several sizes, under Xvfb with openbox:
#   - on a 1366 x 768 screen the window fits (at its default size and at the size a
#     laptop with a 40-pixel panel leaves); at 1920 x 1080 maximised the video takes the
#     added room; at the default size on a larger screen it is as it always was. A
#     screenshot of each stays in ARTIFACT_DIR (they are looked at, and one is the
#     README's picture);
#   - Esc closes the player while the map's web view has the keyboard focus, with the
#     map online (tiles from a server of the test's own on 127.0.0.1) and offline.
#
# usage: screen_fit_e2e.sh PLAYER STORE_WRITER ARTIFACT_DIR
# Exits 77 (skipped) when Xvfb, openbox, xdotool, ImageMagick or python3 are missing.
set -euo pipefail

player=$(realpath "$1")
mkstore=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"
begin_e2e Xvfb openbox xdotool import convert compare python3

"$mkstore" "$work/store" --channels 6 --size 640x360 --fps 10 --days 1 --day-seconds 90 \
  --file-seconds 90 --gps-fix-seconds 1 --quiet || fail "the store writer failed"

convert -size 256x256 xc:'#cfd8c4' -fill '#9fb58f' -draw 'rectangle 0,120 256,136' \
  "$work/tile.png"
python3 "$here/tile_server.py" "$work/tile.png" >"$work/port" 2>"$artifacts/tiles.log" &
other_pids+=($!)
wait_for 20 test -s "$work/port" || fail "the tile server did not start"
port=$(head -n 1 "$work/port")

configure() {  # CONNECTIVITY_URL
  mkdir -p "$work/config/TaviPlayer"
  printf '[Map]\nTileUrl=http://127.0.0.1:%s/{z}/{x}/{y}.png\nConnectivityUrl=%s\n' \
    "$port" "$1" >"$work/config/TaviPlayer/TaviPlayer.conf"
}

wm_pid=""
start_screen() {  # WxH
  start_display "${1}x24"
  openbox --sm-disable >"$artifacts/openbox.log" 2>&1 &
  wm_pid=$!
  other_pids+=("$wm_pid")
  wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
  if command -v xprop >/dev/null; then wait_for 20 wm_up || fail "openbox did not start"; fi
}

stop_screen() {
  kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  rm -f "$work/display"  # the next display writes its number afresh
}

start_player() {  # NAME
  player_log="$artifacts/$1.log"
  (cd "$work" && XDG_CONFIG_HOME="$work/config" TAVI_AUDIO=none TAVI_LOG_MAP=1 \
    TAVI_LOG_MESSAGES=1 exec "$player" "$work/store") >"$player_log" 2>&1 &
  player_pid=$!
  find_player_window 60
  wait_for 60 logged WM_PLAYBACK_STARTED || fail "playback did not start ($1)"
}

logged() { grep -q "$1" "$player_log"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }
shot() {  # NAME: the whole screen, once the window has settled at its size
  sleep_until_drawn
  import -window root "$artifacts/$1.png"
}
# Waits until the screen changes (the pictures and the labels' seconds move on): the
# window is drawn and playing at its new size.
sleep_until_drawn() {
  import -window root "$work/before.ppm"
  changed() {
    import -window root "$work/now.ppm"
    [[ $(compare -metric AE "$work/before.ppm" "$work/now.ppm" null: 2>&1 || true) != 0 ]]
  }
  wait_for 30 changed || fail "the screen did not change"
}
player_gone() { ! kill -0 "$player_pid" 2>/dev/null; }

# --- 1366 x 768 -----------------------------------------------------------------------------
configure "http://127.0.0.1:1/"
start_screen 1366x768
start_player laptop
geometry
((WIDTH <= 1366 && HEIGHT <= 768)) || fail "the window (${WIDTH}x${HEIGHT}) does not fit 1366 x 768"
shot laptop-default
# What a laptop with a 40-pixel panel leaves, and the smallest window.
xdotool windowsize --sync "$window" 1366 728 || true
wait_for 10 bash -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1366x728'" ||
  fail "the window did not take 1366 x 728"
shot laptop-1366x728
xdotool windowsize --sync "$window" 800 500 || true
geometry
((WIDTH == 960 && HEIGHT == 600)) || fail "the smallest window is ${WIDTH}x${HEIGHT}, not 960x600"
shot laptop-smallest
xdotool key --window "$window" Escape
wait_for 30 player_gone || fail "Esc did not close the player"
player_pid=""
echo "ok: fits 1366 x 768, smallest 960 x 600"
stop_screen

# --- 1920 x 1080 ----------------------------------------------------------------------------
start_screen 1920x1080
start_player full-hd
shot full-hd-default
xdotool windowsize --sync "$window" 1920 1080 || true
xdotool windowmove --sync "$window" 0 0 || true
wait_for 10 bash -c "xdotool getwindowgeometry '$window' | grep -q 'Geometry: 1920x1080'" ||
  fail "the window did not take 1920 x 1080"
shot full-hd
xdotool key --window "$window" Escape
wait_for 30 player_gone || fail "Esc did not close the player"
player_pid=""
echo "ok: 1920 x 1080"
stop_screen

# --- Esc with the map's web view focused, online and offline -------------------------------
start_screen 1280x900
for mode in online offline; do
  if [[ $mode == online ]]; then
    configure "http://127.0.0.1:$port/"
  else
    configure "http://127.0.0.1:1/"
  fi
  start_player "map-$mode"
  geometry
  if [[ $mode == online ]]; then
    wait_for 60 logged "map: marker at" || fail "the page never placed its marker"
  fi
  # Online a click in the map gives its web view the keyboard focus. Offline the panel
  # holds no web view (a press there would start moving the window): a click on a tile
  # puts the focus in the playback area instead.
  if [[ $mode == online ]]; then
    xdotool mousemove $((X + WIDTH - 180)) $((Y + HEIGHT - 120)) click 1
  else
    xdotool mousemove $((X + 200)) $((Y + HEIGHT - 100)) click 1
  fi
  sleep_until_drawn
  import -window root "$artifacts/map-$mode.png"
  xdotool key --clearmodifiers Escape
  wait_for 30 player_gone || fail "Esc did not close the player with the map $mode"
  player_pid=""
  echo "ok: Esc closes the player with the map $mode"
done
stop_screen
echo "screenshots: $artifacts"
