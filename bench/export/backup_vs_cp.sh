#!/usr/bin/env bash
# Backs up a store of about 1 GB with tavi-backup and, in the same run, copies the same
# files with `cp -r` followed by `sha256sum` of both copies; prints wall and CPU
# (user + system) times, min/median/max over several runs, and the ratio of the
# medians (tavi-backup / reference; the target is at most 1.3 on wall time).
#
#   bench/export/backup_vs_cp.sh [BUILD_DIR] [DAY_SECONDS] [RUNS]
#
# tavi-backup also flushes every file to the device and reads it back from there; the
# reference leaves its writes in the page cache. A third line times the reference with
# a `sync` after the copy, the same work as the backup does, for comparison.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
day_seconds=${2:-250}
runs=${3:-3}

work=$(mktemp -d "${TMPDIR:-/tmp}/tavi-backup-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Filler payloads: the backup does not look inside the records.
"$build/tools/mkstore/tavi-mkstore" "$work/store" --filler --quiet --channels 6 --size 1280x720 \
  --fps 30 --no-audio --days 2 --day-seconds "$day_seconds"
bytes=$(du -sb "$work/store" | cut -f1)

# Runs a command after the previous runs' writes are on the device; appends
# "wall cpu" (seconds) to the file named first.
timed() {
  local out=$1
  shift
  rm -rf "$work/copy"
  sync
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time" >>"$out"
}

reference='cp -r "$0/store" "$0/copy" &&
  (cd "$0/store" && find . -type f -print0 | sort -z | xargs -0 sha256sum >/dev/null) &&
  (cd "$0/copy" && find . -type f -print0 | sort -z | xargs -0 sha256sum >/dev/null)'
reference_sync='cp -r "$0/store" "$0/copy" && sync &&
  (cd "$0/store" && find . -type f -print0 | sort -z | xargs -0 sha256sum >/dev/null) &&
  (cd "$0/copy" && find . -type f -print0 | sort -z | xargs -0 sha256sum >/dev/null)'

: >"$work/backup.times"
: >"$work/reference.times"
: >"$work/reference_sync.times"
# Interleaved, so that a busy moment of the shared machine hits both sides alike.
for _ in $(seq "$runs"); do
  timed "$work/backup.times" "$build/tools/tavi-backup" "$work/store" --all --to "$work/copy"
  timed "$work/reference.times" bash -c "$reference" "$work"
  timed "$work/reference_sync.times" bash -c "$reference_sync" "$work"
done

# "min median max" of column $2 of a times file.
stats() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { printf "%s %s %s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

printf 'store: %d bytes, %d runs each (seconds: min median max)\n' "$bytes" "$runs"
for side in backup reference reference_sync; do
  printf '%-15s wall %s   cpu %s\n' "$side" "$(stats "$work/$side.times" 1)" "$(stats "$work/$side.times" 2)"
done
median() { stats "$1" "$2" | cut -d' ' -f2; }
awk -v b="$(median "$work/backup.times" 1)" -v r="$(median "$work/reference.times" 1)" \
  -v s="$(median "$work/reference_sync.times" 1)" \
  -v bc="$(median "$work/backup.times" 2)" -v rc="$(median "$work/reference.times" 2)" 'BEGIN {
    printf "ratio tavi-backup / (cp -r + sha256sum of both), wall: %.2f (target <= 1.3)\n", b / r
    printf "ratio tavi-backup / (cp -r + sync + sha256sum of both), wall: %.2f\n", b / s
    printf "ratio tavi-backup / (cp -r + sha256sum of both), cpu: %.2f\n", bc / rc
  }'
