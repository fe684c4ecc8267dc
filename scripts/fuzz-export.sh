#!/usr/bin/env bash
# Builds the export's fuzz target (store bytes in, clip bytes out) with clang, ASan and
# UBSan and runs it for the given number of seconds on JOBS processes, from the seeds
# kept in fuzz/export-corpus/ and stores from the store writer. New inputs go to
# build-fuzz/export-corpus; `scripts/fuzz-export.sh --merge` folds them, minimised,
# back into fuzz/export-corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVI_FUZZ=ON -DTAVI_WERROR=OFF \
  -DTAVI_SANITIZE=address,undefined -DTAVI_GUI=OFF -DTAVI_TESTS=OFF -DTAVI_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target export_fuzzer make-export-seeds
mkdir -p build-fuzz/export-corpus build-fuzz/export-seeds build-fuzz/export-artifacts
build-fuzz/fuzz/make-export-seeds build-fuzz/export-seeds
fuzzer=build-fuzz/fuzz/export_fuzzer
if [[ ${1:-} == --merge ]]; then
  "$fuzzer" -merge=1 -use_counters=0 -max_len=65536 fuzz/export-corpus build-fuzz/export-corpus \
    build-fuzz/export-seeds
  exit 0
fi
SECONDS_TO_RUN=${1:-300}
JOBS=${2:-1}
parallel=()
((JOBS > 1)) && parallel=(-jobs="$JOBS" -workers="$JOBS")
"$fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  "${parallel[@]}" -print_final_stats=1 -artifact_prefix=build-fuzz/export-artifacts/ \
  build-fuzz/export-corpus fuzz/export-corpus build-fuzz/export-seeds
