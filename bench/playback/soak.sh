#!/usr/bin/env bash
# Soak: random transport commands for a long time on a six-channel store, with real
# pacing, through tavi-play built with ThreadSanitizer. Prints the resident memory over
# the run (it should stay flat) and the number of sanitizer reports (it should be 0).
# Not a test: it runs for minutes.
#
#   bench/playback/soak.sh [MINUTES] [SEED]     (default 30 minutes, seed 1)
#
# Builds build-tsan (tavi-play only); the store is written with build/'s tavi-mkstore
# when there is one.
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:-30}
seed=${2:-1}

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVI_SANITIZE=thread \
  -DTAVI_GUI=OFF -DTAVI_TESTS=OFF -DTAVI_BENCH=OFF >/dev/null
cmake --build build-tsan --target tavi-play tavi-store tavi-mkstore
mkstore=build/tools/mkstore/tavi-mkstore
[[ -x $mkstore ]] || mkstore=build-tsan/tools/mkstore/tavi-mkstore

work=$(mktemp -d)
trap 'kill "$player" 2>/dev/null || true; rm -rf "$work"' EXIT
"$mkstore" "$work/store" --quiet --channels 6 --size 320x240 --fps 15 --days 2 \
  --day-seconds 240 --file-seconds 20 >/dev/null

# Seek targets: every minute of the store that names a file pair, and a few that do not.
mapfile -t minutes_filed < <(
  for day in 2026-03-01 2026-03-02; do
    build-tsan/tools/tavi-store day "$work/store" "$day" 2>/dev/null |
      sed -n "s/.*\"time\": \"\([0-9:]*\)\".*/$day \1:00/p"
  done | sort -u)
minutes_filed+=("2026-03-01 03:00:00" "2026-03-02 23:59:00")

# A command list that lasts `minutes`: a random command, then a random wait.
RANDOM=$seed
commands=()
plain=(pause play reverse step-forward step-backward fast-forward fast-backward slow-forward
  slow-backward capture "layout 1" "layout 6")
total_ms=0
count=0
while ((total_ms < minutes * 60000)); do
  case $((RANDOM % 6)) in
    0) commands+=("seek ${minutes_filed[RANDOM % ${#minutes_filed[@]}]}") ;;
    1) commands+=("channel $((RANDOM % 6 + 1))") ;;
    *) commands+=("${plain[RANDOM % ${#plain[@]}]}") ;;
  esac
  wait_ms=$((RANDOM % 2000 + 50))
  commands+=("wait $wait_ms")
  total_ms=$((total_ms + wait_ms))
  count=$((count + 1))
done
commands+=(stop)
list=$(IFS=,; echo "${commands[*]}")

echo "soak: $count commands over $minutes minutes, seed $seed"
TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 log_path=$work/tsan" \
  build-tsan/tools/tavi-play "$work/store" --audio none --commands "$list" \
  >"$work/play.jsonl" 2>"$work/play.err" &
player=$!

# Resident memory every 10 seconds, from the first sample after start-up.
: >"$work/rss"
while kill -0 "$player" 2>/dev/null; do
  sleep 10
  ps -o rss= -p "$player" >>"$work/rss" 2>/dev/null || true
done
wait "$player" && status=0 || status=$?
player=

reports=$(cat "$work"/tsan* 2>/dev/null | grep -c "WARNING: ThreadSanitizer" || true)
pictures=$(grep -c '"picture"' "$work/play.jsonl" || true)
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
samples=$(wc -l <"$work/rss")
echo "rss KiB: min $(sort -n "$work/rss" | head -1), median $(median <"$work/rss")," \
  "max $(sort -n "$work/rss" | tail -1) over $samples samples"
# Flat memory: the median of the last quarter of the samples against that of the second
# quarter (the first quarter still fills caches and buffers).
quarter=$((samples / 4))
if ((quarter > 0)); then
  second=$(sed -n "$((quarter + 1)),$((2 * quarter))p" "$work/rss" | median)
  last=$(tail -n "$quarter" "$work/rss" | median)
  awk -v a="$second" -v b="$last" 'BEGIN { printf "rss trend: last quarter / second quarter = %.3f\n", b / a }'
fi
echo "pictures: $pictures, exit status: $status, ThreadSanitizer reports: $reports"
if ((reports > 0)); then
  cat "$work"/tsan* | head -60
  exit 1
fi
