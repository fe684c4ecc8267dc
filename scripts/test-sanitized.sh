#!/usr/bin/env bash
# Builds the store, engine, decoder, audio, store-writer, export and backup tests (and the
# programs the command-line tests run) with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan and runs them once. Any report fails.
# The windowed tests are left to the ordinary build. Extra arguments go to cmake --build.
set -euo pipefail
cd "$(dirname "$0")/.."
TESTS=(
  tests/base/tavi_base_tests
  tests/store/store_test
  tests/playback/tavi_playback_tests
  tests/audio/tavi_audio_tests
  tests/video/tavi_convert_tests
  tests/video/tavi_decoder_tests
  tests/tools/play_command_test
  tests/tools/storewriter_test
  tests/store/tavi_store_cli_test
  tests/export/export_test
  tests/export/export_parts_test
  tests/export/store_backup_test
  tests/export/clip_export_test
  tests/export/telemetry_export_test
  tests/export/tavi_backup_cli_test
  tests/export/tavi_export_cli_test
)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVI_SANITIZE=address,undefined -DTAVI_GUI=OFF -DTAVI_BENCH=OFF >/dev/null
targets=()
for t in "${TESTS[@]}"; do targets+=("$(basename "$t")"); done
cmake --build build-asan --target "${targets[@]}" "$@"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=0
for t in "${TESTS[@]}"; do
  echo "== $t (address, undefined)"
  if ! "build-asan/$t" --gtest_brief=1; then
    echo "FAILED under the sanitizers: $t"
    failed=1
  fi
done
exit "$failed"
