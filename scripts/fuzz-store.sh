#!/usr/bin/env bash
# Builds the store reader's fuzz target with clang, ASan and UBSan and runs it for the
# given number of seconds on JOBS processes, starting from the seeds kept in
# fuzz/corpus/ and file pairs from the store writer. New inputs go to build-fuzz/corpus;
# `scripts/fuzz-store.sh --merge` folds them, minimised, back into fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Warnings stay warnings here: clang warns of other things than the compiler the
# project's -Werror build is kept clean with.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVI_FUZZ=ON -DTAVI_WERROR=OFF \
  -DTAVI_SANITIZE=address,undefined -DTAVI_GUI=OFF -DTAVI_TESTS=OFF -DTAVI_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target store_reader_fuzzer make-store-seeds
mkdir -p build-fuzz/corpus build-fuzz/seeds build-fuzz/artifacts
build-fuzz/fuzz/make-store-seeds build-fuzz/seeds
fuzzer=build-fuzz/fuzz/store_reader_fuzzer
if [[ ${1:-} == --merge ]]; then
  # Edges only, not hit counts: the seeds kept in the repo stay few and small.
  "$fuzzer" -merge=1 -use_counters=0 -max_len=16384 fuzz/corpus build-fuzz/corpus build-fuzz/seeds
  exit 0
fi
SECONDS_TO_RUN=${1:-300}
JOBS=${2:-1}
parallel=()
((JOBS > 1)) && parallel=(-jobs="$JOBS" -workers="$JOBS")
# -timeout: one input that takes seconds is a hang worth a report.
"$fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -timeout=10 "${parallel[@]}" \
  -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ \
  build-fuzz/corpus fuzz/corpus build-fuzz/seeds
