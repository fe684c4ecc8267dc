#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2 -LE package "$@"

# The Debian package (CTest label "package"): the package made from this build's objects
# in build-package, its checks, and its install into a clean system from the package
# registry. Only where the machine allows it. Mostly downloads and installs, so it runs
# beside the sanitizer build, which is mostly compiling; its output follows that one's.
package_blocker() {
  [[ $(id -u) -eq 0 ]] || { echo "not root"; return; }
  command -v mmdebstrap >/dev/null || { echo "mmdebstrap is missing"; return; }
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  python3 tests/packaging/debian_sources.py "$codename" --reachable >/dev/null 2>&1 ||
    { echo "no reachable package registry for $codename"; return; }
}
blocker=$(package_blocker)
package_pid=""
package_log=build/package-tests.log
if [[ -n $blocker ]]; then
  echo "package tests skipped: $blocker"
else
  (
    started=$SECONDS
    status=0
    TAVI_PACKAGE_TESTS=1 ctest --test-dir build --output-on-failure -L package "$@" || status=$?
    echo "package tests took $((SECONDS - started)) s"
    exit "$status"
  ) >"$package_log" 2>&1 &
  package_pid=$!
fi

# Once more under AddressSanitizer and UndefinedBehaviorSanitizer (no windowed tests).
sanitized=0
bash scripts/test-sanitized.sh || sanitized=$?

packaged=0
if [[ -n $package_pid ]]; then
  wait "$package_pid" || packaged=$?
  cat "$package_log"
fi
((sanitized == 0 && packaged == 0))
