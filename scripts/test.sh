#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2 -LE package "$@"
# Once more under AddressSanitizer and UndefinedBehaviorSanitizer (no windowed tests).
bash scripts/test-sanitized.sh

# The Debian package (CTest label "package"): a release build of the programs in
# build-package, the package and its checks, and its install into a clean system from
# the package registry. Only where the machine allows it.
package_blocker() {
  [[ $(id -u) -eq 0 ]] || { echo "not root"; return; }
  command -v mmdebstrap >/dev/null || { echo "mmdebstrap is missing"; return; }
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  python3 tests/packaging/debian_sources.py "$codename" --reachable >/dev/null 2>&1 ||
    { echo "no reachable package registry for $codename"; return; }
}
blocker=$(package_blocker)
if [[ -n $blocker ]]; then
  echo "package tests skipped: $blocker"
else
  started=$SECONDS
  TAVI_PACKAGE_TESTS=1 ctest --test-dir build --output-on-failure -L package "$@"
  echo "package tests took $((SECONDS - started)) s"
fi
