#!/usr/bin/env bash
# Measures the video path in a real window: tavi-view plays a six-channel 1280 x 720,
# 30 frames-per-second store under Xvfb (Mesa's software OpenGL), once through the
# OpenGL presenter and once on the bitmap path, and prints per channel the pictures
# drawn per second against the recording's frame rate, and the process's CPU seconds
# per second of playback, with the presenter's figures as ratios of the bitmap path's.
#
# Usage: display_bench.sh TAVI_VIEW TAVI_MKSTORE WORK_FOLDER [SECONDS]
# SECONDS of measurement (at least 20) follow 3 seconds of warm-up. The store is kept
# in WORK_FOLDER and reused by later runs.
set -uo pipefail

VIEW=$1
MKSTORE=$2
WORK=$3
SECONDS_MEASURED=${4:-20}
FPS=30
WARMUP=3
((SECONDS_MEASURED >= 20)) || { echo "measure at least 20 seconds" >&2; exit 2; }
for tool in Xvfb xdpyinfo awk; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
[[ -x $VIEW ]] || { echo "no tavi-view at $VIEW" >&2; exit 2; }
mkdir -p "$WORK"

LENGTH=$((SECONDS_MEASURED + WARMUP + 10))
STORE=$WORK/store-720p30-${LENGTH}s
if [[ ! -e $STORE/bktmgr.udf ]]; then
    [[ -x $MKSTORE ]] || { echo "no tavi-mkstore at $MKSTORE" >&2; exit 2; }
    echo "writing a ${LENGTH}-second six-channel 1280x720 ${FPS} fps store (once)..."
    "$MKSTORE" "$STORE" --channels 6 --size 1280x720 --fps $FPS --no-demo-events \
        --recording "2026-03-01 09:00:00+$LENGTH" --quiet || exit 1
fi

XVFB_PID=""
trap '[[ -n $XVFB_PID ]] && kill $XVFB_PID 2>/dev/null' EXIT
for n in $(seq 161 220); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do xdpyinfo -display ":$n" >/dev/null 2>&1 && break; sleep 0.2; done
    xdpyinfo -display ":$n" >/dev/null 2>&1 && { export DISPLAY=":$n"; break; }
    kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
done
[[ -n $XVFB_PID ]] || { echo "Xvfb does not start" >&2; exit 2; }
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
unset TAVI_RENDERER

measure() {  # renderer -> report file
    "$VIEW" "$STORE" --size 1024x768 --renderer "$1" --warmup $WARMUP \
        --seconds "$SECONDS_MEASURED" --report >"$WORK/$1.report" 2>"$WORK/$1.log"
}
measure auto || { echo "tavi-view failed:" >&2; cat "$WORK/auto.log" >&2; exit 1; }
measure bitmap || { echo "tavi-view failed:" >&2; cat "$WORK/bitmap.log" >&2; exit 1; }
grep -q "renderer: presenter" "$WORK/auto.report" ||
    echo "note: the presenter did not start; both runs used the bitmap path" >&2

awk -v fps=$FPS -v seconds="$SECONDS_MEASURED" '
    FNR == 1 { run++ }
    /^renderer:/ { sub(/^renderer: /, ""); name[run] = $0 }
    /^channel/ {
        ch = $2; sub(":", "", ch)
        delivered[run, ch] = $4; sub("/s", "", delivered[run, ch])
        drawn[run, ch] = $6; sub("/s", "", drawn[run, ch])
    }
    /^cpu:/ { cpu[run] = $2 }
    END {
        printf "six channels 1280x720 at %d fps, %d s measured in a 1024x768 area\n", fps, seconds
        printf "presenter: %s\nbitmap:    %s\n\n", name[1], name[2]
        printf "%-8s %26s %26s %9s\n", "", "presenter drawn/s (of fps)", "bitmap drawn/s (of fps)", "ratio"
        for (ch = 1; ch <= 6; ch++) {
            p = drawn[1, ch]; b = drawn[2, ch]
            printf "channel %d %12.2f (%5.1f%%) %16.2f (%5.1f%%) %9.2f\n", ch, p, 100 * p / fps, b,
                   100 * b / fps, (b > 0 ? p / b : 0)
        }
        printf "\n%-40s %8.3f\n%-40s %8.3f\n%-40s %8.2f\n", "presenter CPU s per s of playback", cpu[1],
               "bitmap CPU s per s of playback", cpu[2], "ratio presenter/bitmap", (cpu[2] > 0 ? cpu[1] / cpu[2] : 0)
    }' "$WORK/auto.report" "$WORK/bitmap.report"
