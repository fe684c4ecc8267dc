#!/usr/bin/env bash
# Builds the store reader's fuzz target with clang, ASan and UBSan, seeds it with
# file pairs from the store writer and runs it for the given number of seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-300}
bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVI_FUZZ=ON \
  -DTAVI_SANITIZE=address,undefined -DTAVI_GUI=OFF -DTAVI_TESTS=OFF -DTAVI_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target store_reader_fuzzer make-store-seeds
mkdir -p build-fuzz/corpus build-fuzz/seeds
build-fuzz/fuzz/make-store-seeds build-fuzz/seeds
build-fuzz/fuzz/store_reader_fuzzer -max_total_time="$SECONDS_TO_RUN" -max_len=16384 \
  -print_final_stats=1 build-fuzz/corpus build-fuzz/seeds
