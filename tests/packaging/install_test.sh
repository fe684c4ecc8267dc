#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop finds there: the
# programs, the desktop entry (valid), the icon at several sizes in the hicolor theme,
# the MIME type of .bkt data files with the player as their handler, and the --help
# texts. Skipped (77) when the desktop tools are missing.
#
# usage: install_test.sh BUILD_DIR ARTIFACT_DIR
set -euo pipefail

build=$1
artifacts=$2
for tool in desktop-file-validate xdg-mime update-mime-database mimetype; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup.sh)"; exit 77; }
done

rm -rf "$artifacts"
mkdir -p "$artifacts"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$artifacts/install.log" 2>&1 ||
  fail "cmake --install failed (see install.log)"
(cd "$prefix" && find . -type f | sort) >"$artifacts/installed-files.txt"

for program in tavi-player tavi-store tavi-play tavi-mkstore tavi-view; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
  [[ -s $prefix/share/doc/TaviPlayer/$program.txt ]] || fail "the --help text of $program is missing"
done
grep -q "^KEYS" "$prefix/share/doc/TaviPlayer/tavi-player.txt" || fail "tavi-player.txt lists no keys"
# A manual page per program, made from its --help: the synopsis is the usage line.
if command -v help2man >/dev/null; then
  for program in tavi-player tavi-store tavi-play tavi-mkstore tavi-view tavi-export tavi-backup; do
    page=$prefix/share/man/man1/$program.1.gz
    [[ -f $page ]] || fail "no manual page $program.1.gz"
    zcat "$page" | grep -q "^\.SH SYNOPSIS" || fail "$program.1 has no synopsis"
    zcat "$page" | grep -qF "$program \\- " || fail "$program.1 has no name line"
  done
fi

# The map page takes Debian's Leaflet through a link, not from a copy of its own.
map=$prefix/share/taviplayer/map
[[ -f $map/map.html ]] || fail "no map page"
[[ -L $map/leaflet ]] || fail "the map page's leaflet is not a link to Debian's Leaflet"
if [[ -f /usr/share/javascript/leaflet/leaflet.js ]]; then
  [[ -f $map/leaflet/leaflet.js ]] || fail "the map page's leaflet link leads nowhere"
fi

# AppStream metadata for software centres, valid for appstreamcli where it is installed.
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -n 1)
[[ -n $metainfo ]] || fail "no AppStream metadata in share/metainfo"
version=$("$prefix/bin/tavi-store" --version | cut -d' ' -f2)
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream releases do not name $version"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$artifacts/appstreamcli.txt" 2>&1 ||
    fail "appstreamcli: $(cat "$artifacts/appstreamcli.txt")"
  grep -q '^✔ Validation was successful\.$' "$artifacts/appstreamcli.txt" ||
    fail "appstreamcli reports: $(cat "$artifacts/appstreamcli.txt")"
fi
"$prefix/bin/tavi-store" --version | grep -q "^tavi-store " || fail "the installed tavi-store does not run"

desktop=$prefix/share/applications/taviplayer.desktop
[[ -f $desktop ]] || fail "no desktop entry"
desktop-file-validate "$desktop" >"$artifacts/desktop-file-validate.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$artifacts/desktop-file-validate.txt")"
[[ ! -s $artifacts/desktop-file-validate.txt ]] ||
  fail "desktop-file-validate warns: $(cat "$artifacts/desktop-file-validate.txt")"

for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/taviplayer.png
  [[ -f $icon ]] || fail "no ${size}x${size} icon"
  if command -v identify >/dev/null; then
    [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$icon is not ${size}x${size}"
  fi
done

[[ -f $prefix/share/mime/packages/taviplayer.xml ]] || fail "no MIME package"
[[ -f $prefix/share/mime/mime.cache ]] || fail "the MIME database under the prefix was not built"

# What the desktop answers for a data file when it looks in the prefix's data folders.
sample=$(mktemp -d)/00000001.bkt
printf 'not really a recording' >"$sample"
export XDG_DATA_DIRS=$prefix/share:/usr/share
export XDG_DATA_HOME=$prefix/empty-home-data
export XDG_CONFIG_HOME=$prefix/empty-home-config
export XDG_CURRENT_DESKTOP=X-Generic
type=$(xdg-mime query filetype "$sample")
echo "$type" >"$artifacts/filetype.txt"
[[ $type == application/x-tavi-basket* ]] || fail "xdg-mime query filetype gives '$type'"
handler=$(xdg-mime query default application/x-tavi-basket)
echo "$handler" >"$artifacts/handler.txt"
[[ $handler == taviplayer.desktop ]] || fail "xdg-mime query default gives '$handler'"
rm -rf "$(dirname "$sample")"
echo "PASSED: installed $(wc -l <"$artifacts/installed-files.txt") files"
