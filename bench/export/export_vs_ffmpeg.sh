#!/usr/bin/env bash
# Exports one channel of a 1280x720 store (ten minutes by default) with tavi-export and
# copies the same H.264 stream into MP4 with `ffmpeg -c copy`, several times each in the
# same run, and prints the CPU time (user + system) of both as min/median/max and the
# ratio of the medians (tavi-export / ffmpeg; the target is at most 1.2).
#
#   bench/export/export_vs_ffmpeg.sh [BUILD_DIR] [SECONDS] [CHANNELS_IN_STORE]
#
# The store is kept in BUILD_DIR/bench-export-store-SECONDS-CHANNELS, since writing ten
# minutes of 720p pictures takes a while. Needs tavi-mkstore and tavi-export in BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-600}
channels=${3:-1}
runs=5

store="$build/bench-export-store-$seconds-$channels"
if [[ ! -f $store/bktmgr.udf ]]; then
  "$build/tools/mkstore/tavi-mkstore" "$store" --quiet --force --channels "$channels" --size 1280x720 \
    --fps 30 --no-audio --no-demo-events --recording "2026-03-01 10:00:00+$seconds" >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
from="2026-03-01 10:00:00"
to=$(date -u -d "2026-03-01 10:00:00 UTC + $seconds seconds" "+%Y-%m-%d %H:%M:%S")

export_once() {
  rm -rf "$work/out"
  "$build/tools/export/tavi-export" "$store" --from "$from" --to "$to" --channels 1 --audio none \
    --out "$work/out" --quiet >/dev/null
}
ffmpeg_once() {
  ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f h264 -i "$work/same.h264" -c copy \
    -y "$work/copy.mp4"
}

# The very stream tavi-export wrote, back in its recorded Annex B form.
export_once
ffmpeg -nostdin -hide_banner -loglevel error -i "$work/out/ch1-1.mp4" -c copy -bsf:v h264_mp4toannexb \
  -f h264 -y "$work/same.h264"

# CPU seconds (user + system) of one run of a function, from the shell's child times.
cpu_seconds() {
  local line
  line=$( { "$1"; times; } | tail -n 1)
  awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' <<<"$line"
}

stats() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f %.3f %.3f\n", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

tavi=() ff=()
for _ in $(seq $runs); do
  tavi+=("$(cpu_seconds export_once)")
  ff+=("$(cpu_seconds ffmpeg_once)")
done
read -r tmin tmed tmax < <(printf '%s\n' "${tavi[@]}" | stats)
read -r fmin fmed fmax < <(printf '%s\n' "${ff[@]}" | stats)
bytes=$(stat -c %s "$work/same.h264")
echo "stream: channel 1, $seconds s of 1280x720 at 30 fps, $bytes bytes; store of $channels channel(s)"
echo "tavi-export CPU s  min/median/max: $tmin / $tmed / $tmax"
echo "ffmpeg -c copy CPU s min/median/max: $fmin / $fmed / $fmax"
awk -v t="$tmed" -v f="$fmed" 'BEGIN { printf "ratio (median tavi-export / median ffmpeg): %.2f (target <= 1.20)\n", t / f }'
