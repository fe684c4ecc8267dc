#!/usr/bin/env bash
# The package tests of CTest: skipped (77) unless TAVI_PACKAGE_TESTS=1.
#   package_test.sh build BUILD_DIR              scripts/package.sh BUILD_DIR
#   package_test.sh clean-system DEB ARTIFACTS   clean_system_test.sh DEB ARTIFACTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ ${TAVI_PACKAGE_TESTS:-} != 1 ]]; then
  echo "SKIPPED: set TAVI_PACKAGE_TESTS=1 to build the package and install it into a clean system"
  exit 77
fi
case $1 in
  build) exec bash "$here/../../scripts/package.sh" "$2" ;;
  clean-system) exec bash "$here/clean_system_test.sh" "$2" "$3" ;;
  *) echo "usage: package_test.sh build BUILD_DIR | clean-system DEB ARTIFACTS" >&2; exit 2 ;;
esac
