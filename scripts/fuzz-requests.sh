#!/usr/bin/env bash
# Builds the control socket's request reader's fuzz target with clang, ASan and UBSan
# and runs it for the given number of seconds on JOBS processes, starting from the
# seeds kept in fuzz/corpus-requests/. New inputs go to build-fuzz/corpus-requests;
# `scripts/fuzz-requests.sh --merge` folds them, minimised, back into the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Warnings stay warnings here: clang warns of other things than the compiler the
# project's -Werror build is kept clean with.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVI_FUZZ=ON -DTAVI_WERROR=OFF \
  -DTAVI_SANITIZE=address,undefined -DTAVI_GUI=OFF -DTAVI_TESTS=OFF -DTAVI_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target outside_request_fuzzer
mkdir -p build-fuzz/corpus-requests build-fuzz/artifacts-requests
fuzzer=build-fuzz/fuzz/outside_request_fuzzer
# A request line is at most 64 KiB.
max_len=65536
if [[ ${1:-} == --merge ]]; then
  "$fuzzer" -merge=1 -use_counters=0 -max_len=4096 fuzz/corpus-requests build-fuzz/corpus-requests
  exit 0
fi
SECONDS_TO_RUN=${1:-300}
JOBS=${2:-1}
parallel=()
((JOBS > 1)) && parallel=(-jobs="$JOBS" -workers="$JOBS")
"$fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len="$max_len" -timeout=10 "${parallel[@]}" \
  -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts-requests/ \
  build-fuzz/corpus-requests fuzz/corpus-requests
