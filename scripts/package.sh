#!/usr/bin/env bash
# Builds the programs for release and makes the Debian package
# BUILD_DIR/taviplayer_VERSION_ARCH.deb, then checks it with lintian, appstreamcli and
# desktop-file-validate. The build has a folder of its own (build-package by default),
# built with Debian's hardening flags and without the tests and benchmarks.
#
# usage: scripts/package.sh [BUILD_DIR]
#   TAVI_NO_SCREENSHOTS=1  skips taking the screenshots the AppStream metadata names
#   TAVI_PACKAGE_TEST_FLAGS=1  compiles with the test build's own flags (RelWithDebInfo,
#       -Werror), so that every object is one the test build has already compiled and
#       comes from ccache; only the linker's hardening (relro, bind-now) is added. The
#       test suite packages this way to check the package without a second compilation;
#       a release is made without it.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$(realpath -m "${1:-build-package}")

bash scripts/setup.sh
started=$SECONDS
step() { printf '\n== %s (%d s)\n' "$*" $((SECONDS - started)); }

# --- build ---------------------------------------------------------------------------------
step "configuring $build"
# Debian's hardening flags (all of them: bind-now too) without the debug information
# (the package ships stripped programs) and without the file prefix map, which names the
# checkout folder and so would keep ccache from reusing the objects of another checkout.
buildflag() {
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" |
    sed -E 's/(^| )-g( |$)/ /; s/-ffile-prefix-map=[^ ]*//'
}
if [[ ${TAVI_PACKAGE_TEST_FLAGS:-} == 1 ]]; then
  compile=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS= -DCMAKE_CXX_FLAGS= -DTAVI_WERROR=ON)
else
  compile=(-DCMAKE_BUILD_TYPE=Release -DTAVI_WERROR=OFF
    -DCMAKE_C_FLAGS="$(buildflag CFLAGS) $(buildflag CPPFLAGS)"
    -DCMAKE_CXX_FLAGS="$(buildflag CXXFLAGS) $(buildflag CPPFLAGS)")
fi
cmake -S "$source" -B "$build" -G Ninja "${compile[@]}" \
  -DCMAKE_EXE_LINKER_FLAGS="$(buildflag LDFLAGS)" \
  -DTAVI_TESTS=OFF -DTAVI_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_DOCDIR=share/doc/taviplayer >/dev/null
# shellcheck source=/dev/null
source "$build/packaging/package.env"

step "building (nice -n 10)"
# ccache's keys hold paths relative to the checkout and not the build folder (the
# project's compiler launcher says so), so another build folder or clone reuses objects.
nice -n 10 cmake --build "$build"

arch=$(dpkg --print-architecture)
deb=$build/taviplayer_${TAVI_VERSION}_${arch}.deb
checks=$build/package-checks
rm -rf "$checks"
mkdir -p "$checks"

# --- screenshots for the AppStream metadata --------------------------------------------------
# Taken by the panels' end-to-end test with the programs of this build, cut to the window;
# they go beside the package, to be published under the address the metadata names.
if [[ ${TAVI_NO_SCREENSHOTS:-} != 1 ]]; then
  step "screenshots"
  shots=$build/screenshots/$TAVI_VERSION
  rm -rf "$shots"
  mkdir -p "$shots"
  bash tests/e2e/panels_e2e.sh "$build/app/tavi-player" "$build/tools/mkstore/tavi-mkstore" \
    "$build/screenshots/e2e" >"$checks/screenshots.log" 2>&1 ||
    { cat "$checks/screenshots.log"; echo "package: the panels' end-to-end test failed" >&2; exit 1; }
  for pair in moving:driving full-window:full-window; do
    picture=$(find "$build/screenshots/e2e" -name "*-${pair%%:*}.png" | head -n 1)
    [[ -n $picture ]] || { echo "package: no screenshot ${pair%%:*}" >&2; exit 1; }
    convert "$picture" -trim +repage "$shots/${pair##*:}.png"
  done
fi

# --- the package's tree ------------------------------------------------------------------------
step "installing into the package tree"
tree=$build/package-tree
rm -rf "$tree"
DESTDIR=$tree cmake --install "$build" --strip >"$checks/install.log"
# As Debian's own packages are stripped: no compiler comments or notes either.
strip --remove-section=.comment --remove-section=.note "$tree"/usr/bin/*
# Lintian's findings the project accepts, each with its reason.
install -D -m 644 packaging/debian/lintian-overrides "$tree/usr/share/lintian/overrides/taviplayer"
doc=$tree/$TAVI_INSTALL_PREFIX/$TAVI_DOCDIR
install -d "$doc"
install -m 644 packaging/debian/copyright "$doc/copyright"
# The change log: one entry per release, this version's first.
{
  printf 'taviplayer (%s) unstable; urgency=medium\n\n' "$TAVI_VERSION"
  printf '  * Release %s.\n\n' "$TAVI_VERSION"
  printf ' -- %s  %s\n' "$(sed -n 's/^Maintainer: //p' packaging/debian/control.in)" \
    "$(date -u -R -d "$TAVI_RELEASE_DATE 12:00")"
} | gzip -9n >"$doc/changelog.gz"
chmod 644 "$doc/changelog.gz"

# Run-time dependencies from the programs' shared libraries (dpkg-shlibdeps reads the
# package name from a debian/control of its own), plus what the programs load by other
# means than the dynamic linker.
shlib_work=$(mktemp -d)
trap 'rm -rf "$shlib_work"' EXIT
mkdir "$shlib_work/debian"
printf 'Source: taviplayer\n\nPackage: taviplayer\nArchitecture: any\n' >"$shlib_work/debian/control"
programs=()
for program in "$tree"/usr/bin/*; do programs+=("-e$(realpath "$program")"); done
shlibs=$(cd "$shlib_work" && dpkg-shlibdeps -O "${programs[@]}" 2>"$checks/shlibdeps.log")
shlibs=${shlibs#shlibs:Depends=}
[[ -n $shlibs ]] || { cat "$checks/shlibdeps.log"; echo "package: dpkg-shlibdeps found nothing" >&2; exit 1; }
# The map page takes Leaflet from Debian's package through a link.
depends="$shlibs, libjs-leaflet"

install -d "$tree/DEBIAN"
installed_size=$(du -sk --exclude=DEBIAN "$tree" | cut -f1)
sed -e "s|@VERSION@|$TAVI_VERSION|" -e "s|@ARCH@|$arch|" -e "s|@DEPENDS@|$depends|" \
  -e "s|@INSTALLED_SIZE@|$installed_size|" -e "s|@HOMEPAGE@|$TAVI_HOMEPAGE|" \
  packaging/debian/control.in >"$tree/DEBIAN/control"
(cd "$tree" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
chmod 644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

step "making $(basename "$deb")"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null

# --- checks --------------------------------------------------------------------------------------
step "checking"
failed=0
appstreamcli validate --no-net --pedantic "$tree/usr/share/metainfo/$TAVI_APP_ID.metainfo.xml" \
  >"$checks/appstreamcli.txt" 2>&1 || failed=1
grep -q '^✔' "$checks/appstreamcli.txt" || failed=1
desktop-file-validate "$tree/usr/share/applications/taviplayer.desktop" \
  >"$checks/desktop-file-validate.txt" 2>&1 || failed=1
[[ ! -s $checks/desktop-file-validate.txt ]] || failed=1
# Errors and warnings fail; what it says for information is listed (README).
lintian --info --pedantic --fail-on error,warning "$deb" >"$checks/lintian.txt" 2>&1 || failed=1
grep -q '^[EW]: ' "$checks/lintian.txt" && failed=1
for check in appstreamcli desktop-file-validate lintian; do
  echo "--- $check"
  cat "$checks/$check.txt"
done
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
if ((failed)); then
  echo "package: the checks found problems (above; $checks)" >&2
  exit 1
fi
step "done: $deb ($(du -k "$deb" | cut -f1) KiB, installs $installed_size KiB)"
