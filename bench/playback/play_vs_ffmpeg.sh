#!/usr/bin/env bash
# Plays a six-channel 1280x720 30 fps store as fast as possible with tavi-play (every
# picture converted to 24-bit BGR, no checksum) and decodes the same H.264 frames with
# ffmpeg on one thread end to end to 24-bit BGR, alternating the two in the same run.
# Prints the CPU time (user + system) of each, min/median/max over the runs, and the
# ratio tavi-play / ffmpeg (the target is at most 0.8).
#
#   bench/playback/play_vs_ffmpeg.sh [BUILD_DIR] [SECONDS] [RUNS] [STORE]
#
# SECONDS of recording (at least 60, default 60), RUNS at least 3 (default 3). A STORE
# of the right shape may be given to skip writing one. Needs tavi-mkstore, tavi-play and
# tavi-extract-streams in BUILD_DIR (default build) and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-60}
runs=${3:-3}
store=${4:-}
((seconds >= 60)) || { echo "use at least 60 seconds of recording" >&2; exit 2; }
((runs >= 3)) || { echo "use at least 3 runs" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -z $store ]]; then
  store=$work/store
  "$build/tools/mkstore/tavi-mkstore" "$store" --quiet --channels 6 --size 1280x720 \
    --fps 30 --no-audio --no-demo-events --recording "2026-03-01 10:00:00+$seconds" >/dev/null
fi
"$build/bench/playback/tavi-extract-streams" "$store" "$work/streams" >"$work/frames.json"

# CPU seconds (user + system) of a command and its children.
cpu_of() {
  local TIMEFORMAT='%U %S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.3f", a[1] + a[2] }'
}
ffmpeg_all() {
  for f in "$work"/streams/ch*.h264; do
    ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -filter_threads 1 -f h264 -i "$f" \
      -fps_mode passthrough -f rawvideo -pix_fmt bgr24 -y /dev/null
  done
}

play=() ffm=() ratios=()
for _ in $(seq "$runs"); do
  p=$(cpu_of "$build/tools/tavi-play" "$store" --no-pacing --no-crc --audio none)
  f=$(cpu_of ffmpeg_all)
  play+=("$p") ffm+=("$f")
  ratios+=("$(awk -v p="$p" -v f="$f" 'BEGIN { printf "%.3f", p / f }')")
done
"$build/tools/tavi-play" "$store" --no-pacing --no-crc --audio none >"$work/play.jsonl"

stats() {  # values... -> "min median max"
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f / %.3f / %.3f", v[1], m, v[NR] }'
}
echo "frames per channel: $(cat "$work/frames.json")"
echo "pictures tavi-play shows: $(grep -c '"picture"' "$work/play.jsonl")"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "CPU s (min / median / max of $runs runs)"
echo "  tavi-play --no-pacing --no-crc:          $(stats "${play[@]}")"
echo "  ffmpeg -threads 1 decode -> bgr24:       $(stats "${ffm[@]}")"
echo "  ratio tavi-play / ffmpeg, same run:      $(stats "${ratios[@]}")  (target <= 0.8)"
