#!/usr/bin/env bash
# Measures the video path in a real window: tavi-view plays a six-channel 1280 x 720,
# 30 frames-per-second store under Xvfb (Mesa's software OpenGL), on the bitmap path and
# through the OpenGL presenter (forced on, since on a software rasteriser the player
# would take the bitmap path), and ffmpeg decodes the same H.264 streams on one thread
# end to end without converting them, alternating in the same run. Prints the CPU time
# (user + system) per second of playback of each, min/median/max over the runs, the
# ratios to ffmpeg's, the share of the decoded pictures drawn (worst channel), the time
# from launch to the first picture on screen and the peak memory.
#
# Usage: display_bench.sh TAVI_VIEW TAVI_MKSTORE WORK_FOLDER [SECONDS] [RUNS]
# SECONDS of measurement (at least 20, default 30) follow 3 seconds of warm-up; RUNS at
# least 3 (default 3). The store (at least 60 s long) is kept in WORK_FOLDER and reused.
# tavi-extract-streams is looked for beside tavi-view's build (or in TAVI_EXTRACT).
set -uo pipefail

VIEW=$1
MKSTORE=$2
WORK=$3
SECONDS_MEASURED=${4:-30}
RUNS=${5:-3}
FPS=30
WARMUP=3
((SECONDS_MEASURED >= 20)) || { echo "measure at least 20 seconds" >&2; exit 2; }
((RUNS >= 3)) || { echo "use at least 3 runs" >&2; exit 2; }
for tool in Xvfb awk ffmpeg; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
[[ -x $VIEW ]] || { echo "no tavi-view at $VIEW" >&2; exit 2; }
EXTRACT=${TAVI_EXTRACT:-$(dirname "$VIEW")/../../bench/playback/tavi-extract-streams}
[[ -x $EXTRACT ]] || { echo "no tavi-extract-streams at $EXTRACT" >&2; exit 2; }
mkdir -p "$WORK"

LENGTH=$((SECONDS_MEASURED + WARMUP + 10))
((LENGTH >= 75)) || LENGTH=75
STORE=$WORK/store-720p30-${LENGTH}s
if [[ ! -e $STORE/bktmgr.udf ]]; then
    [[ -x $MKSTORE ]] || { echo "no tavi-mkstore at $MKSTORE" >&2; exit 2; }
    echo "writing a ${LENGTH}-second six-channel 1280x720 ${FPS} fps store (once)..."
    "$MKSTORE" "$STORE" --channels 6 --size 1280x720 --fps $FPS --no-demo-events \
        --recording "2026-03-01 09:00:00+$LENGTH" --quiet || exit 1
fi
STREAMS=$WORK/streams-${LENGTH}s
[[ -e $STREAMS/ch6.h264 ]] || "$EXTRACT" "$STORE" "$STREAMS" >/dev/null || exit 1

rm -f "$WORK/display"
XVFB_PID=""
trap '[[ -n $XVFB_PID ]] && kill $XVFB_PID 2>/dev/null' EXIT
Xvfb -displayfd 5 -screen 0 1280x1024x24 +extension GLX -nolisten tcp 5>"$WORK/display" \
    2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [[ -s $WORK/display ]] && break; sleep 0.2; done
[[ -s $WORK/display ]] || { echo "Xvfb does not start" >&2; exit 2; }
DISPLAY_NUMBER=$(head -n 1 "$WORK/display")
export DISPLAY=":$DISPLAY_NUMBER" LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
unset TAVI_RENDERER

measure() {  # renderer run -> report file
    "$VIEW" "$STORE" --size 1024x768 --renderer "$1" --warmup $WARMUP \
        --seconds "$SECONDS_MEASURED" --report >"$WORK/$1-$2.report" 2>"$WORK/$1-$2.log" ||
        { echo "tavi-view failed:" >&2; cat "$WORK/$1-$2.log" >&2; exit 1; }
}
# ffmpeg's CPU seconds per second of video, decoding all six streams.
ffmpeg_cpu() {
    local TIMEFORMAT='%U %S' t
    t=$( { time for f in "$STREAMS"/ch*.h264; do
        ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -filter_threads 1 -f h264 \
            -i "$f" -fps_mode passthrough -f null - >/dev/null 2>&1
    done; } 2>&1 )
    awk -v t="$t" -v s="$LENGTH" 'BEGIN { split(t, a, " "); printf "%.4f", (a[1] + a[2]) / s }'
}

: >"$WORK/ffmpeg.values"
for run in $(seq "$RUNS"); do
    measure bitmap "$run"
    measure opengl "$run"
    ffmpeg_cpu >>"$WORK/ffmpeg.values"
    echo >>"$WORK/ffmpeg.values"
done
grep -q "renderer: presenter" "$WORK/opengl-1.report" ||
    echo "note: the presenter did not start; the opengl runs used the bitmap path" >&2

awk -v fps=$FPS -v seconds="$SECONDS_MEASURED" -v runs="$RUNS" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    function sortv(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    }
    function stats(a, n,   m) {
        sortv(a, n)
        m = (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        return sprintf("%.3f / %.3f / %.3f", a[1], m, a[n])
    }
    FILENAME ~ /ffmpeg.values$/ { if ($1 != "") ff[++nf] = $1; next }
    FNR == 1 { path = (FILENAME ~ /bitmap-/) ? "bitmap" : "opengl"; k = ++n[path] }
    /^channel/ {
        got = $4; sub("/s", "", got)
        d = $6; sub("/s", "", d)
        share = got > 0 ? 100 * d / got : 0
        if (share > 100) share = 100  # a picture delivered just before the span, drawn in it
        if (!((path, k) in low) || share < low[path, k]) low[path, k] = share
    }
    /^cpu:/ { cpu[path, k] = $2 }
    /^first picture:/ { first[path, k] = $3 }
    /^peak memory:/ { mem[path, k] = $3 }
    END {
        printf "six channels 1280x720 at %d fps, %d s measured per run in a 1024x768 area, %d runs\n", fps, seconds, runs
        printf "load average at the end: %s\n", load
        printf "CPU s per s of playback (min / median / max)\n"
        printf "  ffmpeg -threads 1 decode only:   %s\n", stats(ff, nf)
        for (p = 0; p < 2; p++) {
            path = p ? "opengl" : "bitmap"
            for (i = 1; i <= n[path]; i++) {
                c[i] = cpu[path, i]; r[i] = cpu[path, i] / ff[i]
                dr[i] = low[path, i]; f1[i] = first[path, i]; m1[i] = mem[path, i]
            }
            printf "  %-32s %s\n", path " path:", stats(c, n[path])
            printf "    ratio to ffmpeg, same run:     %s%s\n", stats(r, n[path]), p ? "" : "  (target <= 1.6)"
            printf "    pictures drawn, worst channel: %s %%%s\n", stats(dr, n[path]), p ? "" : "  (target >= 99.5)"
            printf "    launch to first picture, ms:   %s%s\n", stats(f1, n[path]), p ? "" : "  (target: median <= 400)"
            printf "    peak memory, MiB:              %s%s\n", stats(m1, n[path]), p ? "" : "  (target <= 110)"
        }
    }' "$WORK"/ffmpeg.values "$WORK"/bitmap-*.report "$WORK"/opengl-*.report
