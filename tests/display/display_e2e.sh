#!/usr/bin/env bash
# End to end: tavi-view plays a generated six-channel store in a real window under Xvfb
# (Mesa's software OpenGL): by default, which on a software rasteriser is the bitmap
# path, once through the OpenGL presenter forced on, and once on the forced bitmap path. Screenshots of the whole screen show six moving pictures with their
# texts, a channel that loses its signal shows "NO SIGNAL", the wheel zooms one tile
# only, a double click shows one channel large and another returns to six tiles.
#
# Usage: display_e2e.sh TAVI_VIEW TAVI_MKSTORE|"" OUTPUT_FOLDER
# The screenshots and logs stay in OUTPUT_FOLDER. Exits 77 (skipped) when Xvfb,
# xdotool, ImageMagick or tavi-mkstore is missing.
set -uo pipefail

VIEW=$1
MKSTORE=${2:-${TAVI_MKSTORE:-}}
OUT=$3
SKIP=77

for tool in Xvfb xdotool xdpyinfo import convert compare; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit $SKIP; }
done
[[ -n $MKSTORE && -x $MKSTORE ]] || MKSTORE=$(command -v tavi-mkstore || true)
[[ -n $MKSTORE && -x $MKSTORE ]] || { echo "skipped: tavi-mkstore is not built"; exit $SKIP; }

rm -rf "$OUT"
mkdir -p "$OUT"
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }

# --- a display of our own ---------------------------------------------------------------
XVFB_PID=""
VIEW_PID=""
cleanup() {
    [[ -n $VIEW_PID ]] && kill "$VIEW_PID" 2>/dev/null
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
    exec 3>&- 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
# Xvfb picks a free display number itself and writes it to the file.
Xvfb -displayfd 4 -screen 0 1280x1024x24 +extension GLX -nolisten tcp \
    4>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
    [[ -s $OUT/display ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.2
done
DISPLAY_NUMBER=$(head -n 1 "$OUT/display" 2>/dev/null)
if [[ -z $DISPLAY_NUMBER ]] || ! xdpyinfo -display ":$DISPLAY_NUMBER" >/dev/null 2>&1; then
    echo "skipped: Xvfb does not start"
    exit $SKIP
fi
export DISPLAY=":$DISPLAY_NUMBER" LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
unset TAVI_RENDERER

# --- the store: six channels; channel 2 changes size at 2 s, channel 4 loses its
# signal from 6 s to 26 s. Two minutes long, so that a slow machine does not reach the
# end before the checks are done --------------------------------------------------------
STORE=$OUT/store
if ! "$MKSTORE" "$STORE" --channels 6 --size 640x360 --fps 15 --no-audio --no-demo-events \
        --recording "2026-03-01 09:00:00+120" --size-change "1@2026-03-01 09:00:02=352x288" \
        --signal-loss "3@2026-03-01 09:00:06+20" --threads 1 --quiet; then
    fail "tavi-mkstore could not write the store"
    exit 1
fi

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
    crop "$1" "$2" "$OUT/crop.png"
    convert "$OUT/crop.png" -colorspace Gray -format "%[fx:mean] %[fx:standard_deviation] %[fx:maxima]" info:
}
difference() {  # image image "x y w h" -> normalized RMS difference
    crop "$1" "$3" "$OUT/a.png"
    crop "$2" "$3" "$OUT/b.png"
    compare -metric RMSE "$OUT/a.png" "$OUT/b.png" null: 2>&1 | sed -E 's/.*\(([0-9.e-]+)\).*/\1/'
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
shot() { import -window root "$OUT/$1.png"; }
wait_log() {  # log pattern seconds
    local end=$((SECONDS + $3))
    while ((SECONDS < end)); do
        grep -q "$2" "$1" && return 0
        kill -0 "$VIEW_PID" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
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
# Takes screenshot NAME until the check (run after every shot) holds or the seconds run
# out; the last screenshot stays for the checks that follow.
shoot_until() {  # seconds name check...
    local end=$((SECONDS + $1)) name=$2
    shift 2
    while :; do
        shot "$name"
        "$@" && return 0
        ((SECONDS < end)) || return 1
        sleep 0.3
    done
}
# Takes screenshot NAME until two in a row look the same, within the seconds.
settle() {  # seconds name
    local end=$((SECONDS + $1)) image=$OUT/$2.png next=$OUT/$2-next.png
    shot "$2"
    while ((SECONDS < end)); do
        sleep 0.3
        shot "$2-next"
        if looks_same "$image" "$next" "0 0 $AREA_W $AREA_H"; then rm -f "$next"; return 0; fi
        mv "$next" "$image"
    done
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

# --- one run per path ------------------------------------------------------------------------
run() {
    local mode=$1 expect=$2
    local log=$OUT/$mode.log fifo=$OUT/$mode.commands
    echo "== $mode"
    mkfifo "$fifo"
    # Stretched pictures: the comparisons below set a tile's picture against the same
    # picture over the whole area, whose shapes differ.
    mkdir -p "$OUT/config/TaviPlayer"
    printf '[Options]\nStretchPictures=1\n' >"$OUT/config/TaviPlayer/TaviPlayer.conf"
    XDG_CONFIG_HOME="$OUT/config" "$VIEW" "$STORE" --size ${AREA_W}x${AREA_H} --renderer "$mode" \
        --commands <"$fifo" >"$log" 2>&1 &
    VIEW_PID=$!
    exec 3>"$fifo"
    if ! wait_log "$log" "playback started" 60; then
        fail "$mode: playback did not start"; cat "$log"; return
    fi
    grep -q "renderer: $expect" "$log" && pass "$mode: $(grep renderer: "$log")" ||
        fail "$mode: expected renderer '$expect', got: $(grep renderer: "$log")"
    local win
    win=$(xdotool search --name '^tavi-view$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    WIN_X=$X
    WIN_Y=$Y

    # Six moving pictures.
    local playing1=$OUT/$mode-playing-1.png playing2=$OUT/$mode-playing-2.png
    shoot_until 30 "$mode-playing-1" every_tile has_picture "$playing1"
    shoot_until 15 "$mode-playing-2" every_tile moved "$playing1" "$playing2"
    for ch in 0 1 2 3 4 5; do
        if has_picture "$OUT/$mode-playing-1.png" "${TILES[$ch]}" &&
           above "$(difference "$OUT/$mode-playing-1.png" "$OUT/$mode-playing-2.png" "${TILES[$ch]}")" 0.002; then
            pass "$mode: channel $((ch + 1)) shows a moving picture"
        else
            fail "$mode: channel $((ch + 1)) shows no moving picture"
        fi
    done

    # Channel 4's signal drops: "NO SIGNAL" on black, the others go on.
    local seen=""
    for _ in $(seq 60); do
        shot "$mode-no-signal"
        if no_signal "$OUT/$mode-no-signal.png" "${TILES[3]}"; then seen=yes; break; fi
        sleep 0.5
    done
    [[ -n $seen ]] && pass "$mode: channel 4 shows NO SIGNAL" || fail "$mode: channel 4 never shows NO SIGNAL"
    has_picture "$OUT/$mode-no-signal.png" "${TILES[4]}" && pass "$mode: channel 5 still plays" ||
        fail "$mode: channel 5 lost its picture"
    # The signal comes back: pictures again.
    seen=""
    for _ in $(seq 60); do
        shot "$mode-signal-back"
        if has_picture "$OUT/$mode-signal-back.png" "${TILES[3]}"; then seen=yes; break; fi
        sleep 0.5
    done
    [[ -n $seen ]] && pass "$mode: channel 4 shows pictures again" ||
        fail "$mode: channel 4 stays without pictures after its signal returned"

    # Paused, the wheel over channel 5 zooms that tile and no other.
    local whole="0 0 $AREA_W $AREA_H"
    echo pause >&3
    wait_log "$log" "^paused" 10 || fail "$mode: pause not taken"
    settle 15 "$mode-paused" || fail "$mode: the pictures move on while paused"
    xdotool mousemove $((WIN_X + 500)) $((WIN_Y + 500)) click 5 click 5
    wait_log "$log" "channel 5 zoom 2" 10 || fail "$mode: the wheel did not zoom channel 5"
    shoot_until 15 "$mode-zoomed" moved "$OUT/$mode-paused.png" "$OUT/$mode-zoomed.png" "${TILES[4]}"
    for ch in 0 1 2 3 4 5; do
        local d
        d=$(difference "$OUT/$mode-paused.png" "$OUT/$mode-zoomed.png" "${TILES[$ch]}")
        if ((ch == 4)); then
            above "$d" 0.02 && pass "$mode: channel 5 zoomed in" || fail "$mode: channel 5 unchanged by the zoom ($d)"
        else
            above 0.005 "$d" && pass "$mode: channel $((ch + 1)) unchanged by the zoom" ||
                fail "$mode: channel $((ch + 1)) changed with channel 5's zoom ($d)"
        fi
    done

    # Covered and uncovered while paused: the same pictures again.
    xdotool windowunmap --sync "$win"
    xdotool windowmap --sync "$win"
    shoot_until 15 "$mode-uncovered" looks_same "$OUT/$mode-zoomed.png" "$OUT/$mode-uncovered.png" "$whole"
    local d
    d=$(difference "$OUT/$mode-zoomed.png" "$OUT/$mode-uncovered.png" "$whole")
    above 0.005 "$d" && pass "$mode: uncovered while paused shows the last pictures" ||
        fail "$mode: the window looks different after being uncovered ($d)"

    # A double click on channel 2 shows it alone, large; another returns to six tiles.
    xdotool mousemove $((WIN_X + 600)) $((WIN_Y + 200)) click --repeat 2 --delay 80 1
    wait_log "$log" "channel 2 alone" 10 || fail "$mode: double click did not select channel 2"
    crop "$OUT/$mode-zoomed.png" "${TILES[1]}" "$OUT/$mode-tile-2.png"
    single_shows_channel_2() {
        # The middle band, clear of the corner texts and of each tile's label (a fixed
        # size in pixels, so a larger share of the small tile).
        convert "$OUT/$mode-single.png" -crop "${AREA_W}x${AREA_H}+$WIN_X+$WIN_Y" +repage \
            -resize '400x400!' -crop 400x200+0+100 +repage "$OUT/$mode-single-small.png"
        convert "$OUT/$mode-tile-2.png" -crop 400x200+0+100 +repage "$OUT/$mode-tile-2-lower.png"
        d=$(compare -metric RMSE "$OUT/$mode-single-small.png" "$OUT/$mode-tile-2-lower.png" null: 2>&1 |
            sed -E 's/.*\(([0-9.e-]+)\).*/\1/')
        above 0.08 "$d"
    }
    shoot_until 15 "$mode-single" single_shows_channel_2 && pass "$mode: layout 1 shows channel 2 over the whole area" ||
        fail "$mode: the single layout does not show channel 2's picture ($d)"
    xdotool click --repeat 2 --delay 80 1
    wait_log "$log" "six tiles" 10 || fail "$mode: double click did not return to six tiles"
    six_tiles_again() {
        d=$(difference "$OUT/$mode-zoomed.png" "$OUT/$mode-six-again.png" "$whole")
        above 0.01 "$d"
    }
    shoot_until 15 "$mode-six-again" six_tiles_again && pass "$mode: six tiles again, as before" ||
        fail "$mode: six tiles look different after the round trip ($d)"

    # And it plays on.
    echo play >&3
    wait_log "$log" "^playing" 10 || fail "$mode: play not taken"
    shot "$mode-resumed-1"
    shoot_until 15 "$mode-resumed-2" moved "$OUT/$mode-resumed-1.png" "$OUT/$mode-resumed-2.png" "${TILES[0]}" &&
        pass "$mode: playing again" || fail "$mode: pictures stand still after play"

    echo quit >&3
    exec 3>&-
    wait "$VIEW_PID"
    VIEW_PID=""
    rm -f "$fifo"
}

run auto "bitmap path: OpenGL draws on the processor"
run opengl "presenter"
run bitmap "bitmap path: forced"

echo "screenshots in $OUT"
((FAILURES == 0)) || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
