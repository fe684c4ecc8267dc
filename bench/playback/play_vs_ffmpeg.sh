#!/usr/bin/env bash
# Plays a six-channel 1280x720 store as fast as possible with tavi-play and decodes the
# same H.264 frames with ffmpeg on one thread to 24-bit BGR, in the same run, and prints
# the ratio of the two times (tavi-play / ffmpeg; the target is at most 1.25).
#
#   bench/playback/play_vs_ffmpeg.sh [BUILD_DIR] [SECONDS]
#
# Needs tavi-mkstore, tavi-play and tavi-extract-streams in BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-12}
runs=3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tools/mkstore/tavi-mkstore" "$work/store" --quiet --channels 6 --size 1280x720 \
  --fps 15 --no-audio --no-demo-events --recording "2026-03-01 10:00:00+$seconds" >/dev/null
"$build/bench/playback/tavi-extract-streams" "$work/store" "$work/streams" >"$work/frames.json"

now_ms() { date +%s%3N; }

# The shortest of several runs: the machine is shared, so the minimum is the fairest figure.
best_play=""
for _ in $(seq $runs); do
  start=$(now_ms)
  "$build/tools/tavi-play" "$work/store" --no-pacing --audio none >"$work/play.jsonl"
  elapsed=$(($(now_ms) - start))
  [[ -z $best_play || $elapsed -lt $best_play ]] && best_play=$elapsed
done
pictures=$(grep -c '"picture"' "$work/play.jsonl")

best_ffmpeg=""
for _ in $(seq $runs); do
  start=$(now_ms)
  for f in "$work"/streams/ch*.h264; do
    ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f h264 -i "$f" \
      -f rawvideo -pix_fmt bgr24 -y /dev/null
  done
  elapsed=$(($(now_ms) - start))
  [[ -z $best_ffmpeg || $elapsed -lt $best_ffmpeg ]] && best_ffmpeg=$elapsed
done

echo "frames per channel: $(cat "$work/frames.json")"
echo "tavi-play --no-pacing: $pictures pictures in $best_play ms"
echo "ffmpeg -threads 1 to bgr24: $best_ffmpeg ms"
awk -v p="$best_play" -v f="$best_ffmpeg" \
  'BEGIN { printf "ratio tavi-play / ffmpeg: %.2f (target <= 1.25)\n", p / f }'
