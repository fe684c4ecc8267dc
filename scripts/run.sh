#!/usr/bin/env bash
# Sets up a fresh machine, builds, and shows a recording store: the one given, or the
# demo store (generated on first use).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
store="${1:-}"
if [[ -z "$store" ]]; then
  bash scripts/make-demo-store.sh
  store=build/demo-store
fi
build/tools/tavi-store info "$store"
build/tools/tavi-store latest "$store"
