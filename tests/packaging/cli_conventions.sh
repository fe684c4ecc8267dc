#!/usr/bin/env bash
# Every program of the project keeps the command-line conventions: --help and
# --version print on standard output and exit 0, a mistake in the command line exits
# 2 with a message on standard error only.
#
# usage: cli_conventions.sh PROGRAM...
set -uo pipefail

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

for program in "$@"; do
  name=$(basename "$program")
  # No display: --help and --version must not need one.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --help >"$out" 2>"$err"
  status=$?
  [[ $status -eq 0 ]] || fail "$name --help exits $status"
  [[ -s $out ]] || fail "$name --help prints nothing"
  [[ -s $err ]] && fail "$name --help writes to stderr: $(head -n 2 "$err")"

  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --version >"$out" 2>"$err"
  status=$?
  [[ $status -eq 0 ]] || fail "$name --version exits $status"
  grep -Eq "^$name [0-9]+(\.[0-9]+)+$" "$out" || fail "$name --version prints '$(cat "$out")'"
  [[ -s $err ]] && fail "$name --version writes to stderr"

  # The offscreen platform, so that a program that wrongly opened a window would still
  # end (with a status other than 2) instead of failing to find a display.
  timeout 20 env QT_QPA_PLATFORM=offscreen TAVI_AUDIO=none "$program" --frobnicate \
    >"$out" 2>"$err"
  status=$?
  [[ $status -eq 2 ]] || fail "$name --frobnicate exits $status, not 2"
  [[ -s $out ]] && fail "$name --frobnicate writes to stdout: $(head -n 2 "$out")"
  [[ -s $err ]] || fail "$name --frobnicate says nothing on stderr"
  echo "checked $name"
done
((failures == 0)) || exit 1
echo "PASSED"
