#!/usr/bin/env bash
# What decoding costs inside the player against ffmpeg decoding the same streams, before
# any conversion or display: tavi-paced-decode runs the playback engine and the six
# channel decoders (one play thread, one decoder thread each, as the player does) with
# tiles that only count pictures, paced on the wall clock as the player plays and, for
# comparison, as fast as possible; ffmpeg decodes the same H.264 streams on one thread
# end to end without converting them. All three alternate in the same run. Prints the
# CPU time (user + system) per second of video, min/median/max over the runs, and the
# ratios to ffmpeg's: the paced ratio is the floor under the windowed player's.
#
# Usage: paced_decode_bench.sh BUILD_DIR STORE [SECONDS] [RUNS]
# STORE: a six-channel 1280 x 720 30 fps store of at least 60 s (display_bench.sh writes
# one); SECONDS of paced playback (at least 20, default 30); RUNS at least 3 (default 3).
set -uo pipefail
BUILD=$1
STORE=$2
SECONDS_PLAYED=${3:-30}
RUNS=${4:-3}
((SECONDS_PLAYED >= 20)) || { echo "play at least 20 seconds" >&2; exit 2; }
((RUNS >= 3)) || { echo "use at least 3 runs" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 2; }
DECODE=$BUILD/bench/video/tavi-paced-decode
EXTRACT=$BUILD/bench/playback/tavi-extract-streams
[[ -x $DECODE && -x $EXTRACT ]] || { echo "build tavi-paced-decode and tavi-extract-streams" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$EXTRACT" "$STORE" "$WORK/streams" >"$WORK/frames.json" || exit 1
# ffmpeg decodes as many pictures per channel as the engine plays.
FRAMES=$((SECONDS_PLAYED * 30))

ffmpeg_cpu() {
    local TIMEFORMAT='%U %S' t
    t=$( { time for f in "$WORK"/streams/ch*.h264; do
        ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -filter_threads 1 -f h264 \
            -i "$f" -frames:v "$FRAMES" -fps_mode passthrough -f null - >/dev/null 2>&1
    done; } 2>&1 )
    awk -v t="$t" -v s="$SECONDS_PLAYED" 'BEGIN { split(t, a, " "); printf "%.4f", (a[1] + a[2]) / s }'
}
engine_cpu() {  # extra option -> CPU s per s of video
    "$DECODE" "$STORE" "$SECONDS_PLAYED" "$@" | awk '/^cpu:/ { print $2 }'
}

paced=() unpaced=() ff=()
for _ in $(seq "$RUNS"); do
    paced+=("$(engine_cpu)")
    unpaced+=("$(engine_cpu --no-pacing)")
    ff+=("$(ffmpeg_cpu)")
done
stats() {  # values... -> "min / median / max"
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.3f / %.3f / %.3f", v[1], m, v[NR] }'
}
ratios() {  # name of an array of values -> ratios to ff, run by run
    local -n values=$1
    for i in "${!values[@]}"; do awk -v a="${values[$i]}" -v b="${ff[$i]}" 'BEGIN { printf "%.3f\n", a / b }'; done
}
echo "six channels 1280x720 at 30 fps, ${SECONDS_PLAYED} s of video per run, $RUNS runs"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "CPU s per s of video (min / median / max)"
echo "  ffmpeg -threads 1 decode only:            $(stats "${ff[@]}")"
echo "  engine + decoders, paced as played:       $(stats "${paced[@]}")"
echo "    ratio to ffmpeg, same run:              $(stats $(ratios paced))"
echo "  engine + decoders, as fast as possible:   $(stats "${unpaced[@]}")"
echo "    ratio to ffmpeg, same run:              $(stats $(ratios unpaced))"
