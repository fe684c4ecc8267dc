#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own sources (never
# generated or third-party code), as the build compiles them (compile_commands.json).
# Exits 1 when any check finds something, 0 when all is clean.
#
# Usage: scripts/tidy.sh [-B BUILD_DIR] [FOLDER_OR_FILE...]
#   BUILD_DIR defaults to build/ (configured, and built once so that generated headers
#   exist); without folders every folder of the source tree the build compiles is
#   checked. The project's own headers those files include are checked with them.
#   TAVI_TIDY_JOBS runs that many clang-tidy processes at once (default 1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
if [[ ${1:-} == -B ]]; then
  build=$(cd "$2" && pwd)
  shift 2
fi
command -v clang-tidy >/dev/null || { echo "tidy.sh: clang-tidy is not installed (scripts/setup.sh)" >&2; exit 2; }
[[ -f $build/compile_commands.json ]] ||
  { echo "tidy.sh: no $build/compile_commands.json: configure the build first" >&2; exit 2; }

targets=("$@")
((${#targets[@]})) || targets=("$root")
wanted=()
for t in "${targets[@]}"; do wanted+=("$(realpath -m "$t")"); done

# The project's own translation units the build knows, under the folders asked for.
mapfile -t files < <(
  python3 - "$build/compile_commands.json" "$root" "$build" "${wanted[@]}" <<'PY'
import json, os, sys
commands, root, build, wanted = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
seen = set()
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(root + os.sep) or path.startswith(build + os.sep):
        continue
    if not any(path == w or path.startswith(w + os.sep) for w in wanted):
        continue
    if path not in seen:
        seen.add(path)
        print(path)
PY
)
((${#files[@]})) || { echo "tidy.sh: no source of the build lies under: ${targets[*]}" >&2; exit 2; }

# Headers: any of the source tree's own, never the build's generated ones.
folders=$(for f in "${files[@]}"; do d=${f#"$root"/}; echo "${d%%/*}"; done | sort -u | paste -sd '|')
root_pattern=$(printf '%s' "$root" | sed 's/[][\\.^$*+?(){}|]/\\&/g')
header_filter="^$root_pattern/($folders)/.*\\.h\$"

echo "tidy.sh: ${#files[@]} files"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The build's -Werror must not turn clang's own warnings (it is not the compiler the
# build uses) into errors here.
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "${TAVI_TIDY_JOBS:-1}" clang-tidy -p "$build" --quiet --header-filter="$header_filter" \
    --extra-arg=-Wno-error \
    --extra-arg=-Wno-unknown-warning-option 2>/dev/null | tee "$log" || true
if grep -qE '(warning|error): ' "$log"; then
  echo "tidy.sh: $(grep -cE '(warning|error): ' "$log") finding(s)"
  exit 1
fi
echo "tidy.sh: clean"
