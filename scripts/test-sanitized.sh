#!/usr/bin/env bash
# Builds the store, engine, decoder, audio, store-writer, export and backup tests (and the
# programs the command-line tests run) with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan and runs them once: CTest's label "sanitizer" of that build (the list is
# TAVI_SANITIZER_TESTS in tests/CMakeLists.txt). Any report fails.
# No Qt, no benchmarks: the windowed tests are left to the ordinary build. Extra
# arguments go to cmake --build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVI_SANITIZE=address,undefined -DTAVI_GUI=OFF -DTAVI_BENCH=OFF >/dev/null
cmake --build build-asan --target tavi_sanitizer_tests "$@"
ctest --test-dir build-asan -L sanitizer -j2 --output-on-failure
