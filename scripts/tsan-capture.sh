#!/usr/bin/env bash
# Builds the still-picture hand-over test with ThreadSanitizer in build-tsan/ and runs it:
# the play thread completes capture requests while the user-interface thread takes the
# pictures, as the capture dialog does.
#
# usage: scripts/tsan-capture.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVI_SANITIZE=thread \
  -DTAVI_BENCH=OFF >/dev/null
cmake --build build-tsan -j1 --target tavi_still_handover_test
QT_QPA_PLATFORM=offscreen \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/capture/tsan.supp" \
  build-tsan/tests/capture/tavi_still_handover_test
