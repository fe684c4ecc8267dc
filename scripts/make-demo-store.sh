#!/usr/bin/env bash
# Generates the demo store (six cameras, two recorded days with gaps, events, GPS,
# real H.264 pictures and audio) into build/demo-store, or into the folder given,
# unless it exists already. Builds tavi-mkstore when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=${1:-build/demo-store}
if [[ -f "$OUT/bktmgr.udf" ]]; then
  echo "demo store: $OUT is there already"
  exit 0
fi

bash scripts/setup.sh
[[ -f build/build.ninja ]] ||
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavi-mkstore -j2

# Written beside the target and renamed when whole, so an interrupted run never
# leaves something that looks like a finished store.
PARTIAL="$OUT.partial"
rm -rf "$PARTIAL"
build/tools/mkstore/tavi-mkstore "$PARTIAL" \
  --channels 6 --size 640x360 --fps 15 \
  --first-day 2026-03-01 --days 2 --day-seconds 240 \
  --file-seconds 60 --route harbour --threads 2
mv "$PARTIAL" "$OUT"
echo "demo store: $OUT"
