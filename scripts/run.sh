#!/usr/bin/env bash
# Sets up a fresh machine, builds the player and the other programs, and opens a
# recording store in the player: the store folder or .bkt file given, or the demo store
# (generated on first use).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Every program the README names, so that each of its commands works from here on.
cmake --build build --target tavi_programs -j2
store="${1:-}"
if [[ -z "$store" && -f scripts/make-demo-store.sh ]]; then
  bash scripts/make-demo-store.sh
  store=build/demo-store
fi
exec build/app/tavi-player ${store:+"$store"}
