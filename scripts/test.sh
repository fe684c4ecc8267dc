#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test, in stages:
#   setup      the Debian packages the project needs (scripts/setup.sh)
#   build      configure and build everything in build/
#   tests      CTest's labels unit, widget and e2e of build/ (every test but the package's)
#   package    the package tests (label "package"), beside the tests stage, where the
#              machine allows it; mostly downloads and installs
#   sanitizer  scripts/test-sanitized.sh: its own build under ASan and UBSan, alone
# and prints the wall and CPU time of each stage at the end. Extra arguments go to
# ctest. Exits non-zero when any stage failed; after a failed build nothing is tested.
set -uo pipefail
cd "$(dirname "$0")/.." || exit

started=$SECONDS
timings=()
failed=()

# Sets $cpu to the CPU seconds (user + system) of the processes this shell has waited for
# so far. (`times` in this shell itself: in a command substitution it would count the
# substitution's own children.)
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_seconds() {
  times >"$times_file"
  cpu=$(awk 'NR == 2 {
    for (i = 1; i <= 2; i++) { split($i, t, "m"); total += t[1] * 60 + t[2] }
    printf "%.1f", total }' "$times_file")
}
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# record NAME WALL_SECONDS CPU_SECONDS STATUS
record() {
  local cpu_whole=${3%.*}
  timings+=("$(printf '%-10s %8s %10s' "$1" "$(clock "$2")" "$(clock "$cpu_whole")")")
  [[ $4 -eq 0 ]] || failed+=("$1")
}
# stage NAME COMMAND...: runs the command as one stage and records its times.
stage() {
  local name=$1 wall=$SECONDS cpu before status=0
  shift
  cpu_seconds
  before=$cpu
  echo "== $name"
  "$@" || status=$?
  cpu_seconds
  record "$name" $((SECONDS - wall)) "$(awk -v a="$cpu" -v b="$before" 'BEGIN { print a - b }')" \
    "$status"
  return "$status"
}
summary() {
  local cpu_total
  cpu_total=$(printf '%s\n' "${timings[@]}" | awk '{ split($3, t, ":"); s += t[1] * 60 + t[2] } END { print s + 0 }')
  echo
  echo "stage          wall  CPU (user + system)"
  printf '%s\n' "${timings[@]}"
  printf '%-10s %8s %10s\n' total "$(clock $((SECONDS - started)))" "$(clock "$cpu_total")"
  if ((${#failed[@]})); then
    echo "FAILED: ${failed[*]}"
    exit 1
  fi
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && cmake --build build
}

stage setup bash scripts/setup.sh || { summary; exit 1; }
stage build build || { summary; exit 1; }

# The Debian package (CTest label "package"): the package made from this build's objects
# in build-package, its checks, and its install into a clean system from the package
# registry. Only where the machine allows it. Mostly downloads and installs, so it runs
# beside the tests (which leave the network alone); its output follows theirs.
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
package_times=build/package-tests.times
if [[ -n $blocker ]]; then
  echo "package tests skipped: $blocker"
else
  (
    times_file=$package_times.cpu
    wall=$SECONDS
    status=0
    TAVI_PACKAGE_TESTS=1 ctest --test-dir build --output-on-failure -L package "$@" || status=$?
    cpu_seconds
    rm -f "$times_file"
    echo "$((SECONDS - wall)) $cpu $status" >"$package_times"
    exit "$status"
  ) >"$package_log" 2>&1 &
  package_pid=$!
fi

stage tests ctest --test-dir build --output-on-failure -j2 -LE package "$@"

if [[ -n $package_pid ]]; then
  wait "$package_pid"
  cat "$package_log"
  read -r wall cpu status <"$package_times" || { wall=0 cpu=0 status=1; }
  record "package" "$wall" "$cpu" "$status"
fi

# Once more under AddressSanitizer and UndefinedBehaviorSanitizer (no windowed tests),
# with nothing beside it.
stage sanitizer bash scripts/test-sanitized.sh

summary
