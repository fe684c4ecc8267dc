#!/usr/bin/env bash
# Sets up a fresh machine, builds the player and opens a recording store in it: the
# store folder or .bkt file given, or the demo store (generated on first use).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavi-player -j2
store="${1:-}"
if [[ -z "$store" && -f scripts/make-demo-store.sh ]]; then
  bash scripts/make-demo-store.sh
  store=build/demo-store
fi
exec build/app/tavi-player ${store:+"$store"}
