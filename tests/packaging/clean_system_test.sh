#!/usr/bin/env bash
# Installs the Debian package into a clean system and uses it there: mmdebstrap makes a
# minimal Debian of this machine's release from the package registry this machine uses,
# apt installs the package with the dependencies it declares, and in that system every
# program answers --version, tavi-mkstore writes a small store, tavi-store reads it,
# tavi-export exports ten seconds of it (checked by sha256sum -c) and the player plays it
# without video output, driven through its control socket. Then the package is purged
# and the file lists before and after show that nothing of it is left. The summary
# (sizes, dependencies pulled, times) goes to ARTIFACT_DIR/summary.txt.
#
# usage: clean_system_test.sh PACKAGE.deb ARTIFACT_DIR
# Exits 77 (skipped) unless run as root with mmdebstrap and the registry reachable.
set -euo pipefail

deb=$(realpath "$1")
artifacts=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}
[[ $(id -u) -eq 0 ]] || skip "needs root (mmdebstrap, chroot)"
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed (scripts/setup.sh)"
command -v python3 >/dev/null || skip "python3 is not installed"
[[ -f $deb ]] || fail "no package $deb (scripts/package.sh makes it)"

rm -rf "$artifacts"
mkdir -p "$artifacts"
log=$artifacts/clean-system.log
started=$SECONDS
summary() { echo "$*" | tee -a "$artifacts/summary.txt"; }
phase() { printf '\n== %s (%d s)\n' "$*" $((SECONDS - started)) >>"$log"; }

# --- this machine's release and package registry ------------------------------------------
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || skip "cannot tell this machine's Debian release"
sources=$artifacts/sources.list
python3 "$here/debian_sources.py" "$codename" --reachable >"$sources" 2>"$artifacts/sources.err" ||
  skip "no reachable apt source of $codename on this machine: $(cat "$artifacts/sources.err")"
mirror=$(awk 'NR == 1 { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\//) { print $i; exit } }' "$sources")

# --- a clean system ------------------------------------------------------------------------------
root=$(mktemp -d /var/tmp/tavi-clean-system.XXXXXX)
mounted=()
cleanup() {
  local point
  for point in "${mounted[@]}"; do umount "$point" 2>/dev/null || umount -l "$point" || true; done
  # Never remove the tree while something is still mounted inside it.
  if ! findmnt -rn -o TARGET | grep -q "^$root/"; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

phase "mmdebstrap $codename from $mirror"
t0=$SECONDS
mmdebstrap --variant=apt --format=directory "$codename" "$root" "$sources" >>"$log" 2>&1 ||
  fail "mmdebstrap failed (see $log)"
base_seconds=$((SECONDS - t0))
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A system thrown away after the test: dpkg need not flush every file it unpacks.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
for point in proc sys dev; do
  case $point in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
  esac
  mounted=("$root/$point" "${mounted[@]}")
done

in_root() {  # COMMAND...: runs in the clean system with a plain environment
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/run \
    TAVI_AUDIO=none "$@"
}
# Every path of the system but the kernel's, the devices, temporary files, caches and logs.
file_list() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
    -o -path ./run -o -path ./var/tmp -o -path ./var/cache -o -path ./var/log \
    -o -path ./var/lib/apt/lists \) -prune -o -print | LC_ALL=C sort) >"$1"
}

in_root apt-get update -qq >>"$log" 2>&1 || fail "apt-get update in the clean system failed"
in_root mkdir -p /tmp/home /tmp/run /tmp/tavi
chmod 700 "$root/tmp/run"
file_list "$artifacts/files-before.txt"
packages_before=$(in_root dpkg-query -W -f='${Package}\n' | sort)

# --- install ------------------------------------------------------------------------------------------
phase "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/tavi/"
t0=$SECONDS
in_root apt-get install -y --no-install-recommends "/tmp/tavi/$(basename "$deb")" \
  >"$artifacts/apt-install.log" 2>&1 || fail "apt-get install failed (see apt-install.log)"
install_seconds=$((SECONDS - t0))
cat "$artifacts/apt-install.log" >>"$log"
file_list "$artifacts/files-installed.txt"
in_root dpkg-query -L taviplayer | LC_ALL=C sort >"$artifacts/package-files.txt"
pulled=$(comm -13 <(echo "$packages_before") <(in_root dpkg-query -W -f='${Package}\n' | sort) |
  grep -vx taviplayer || true)
echo "$pulled" >"$artifacts/dependencies-pulled.txt"
version=$(in_root dpkg-query -W -f='${Version}' taviplayer)

# --- use it -----------------------------------------------------------------------------------------------
phase "the programs"
for program in tavi-player tavi-store tavi-play tavi-mkstore tavi-view tavi-export tavi-backup; do
  answer=$(in_root "$program" --version 2>>"$log") || fail "$program --version failed"
  [[ $answer == "$program $version" ]] || fail "$program --version answers '$answer'"
  man_page=/usr/share/man/man1/$program.1.gz
  [[ -f $root$man_page ]] || fail "no manual page $man_page"
  echo "ok: $answer, $man_page" | tee -a "$log"
done
[[ -f $root/usr/share/taviplayer/map/leaflet/leaflet.js ]] ||
  fail "the map page does not find Leaflet in the clean system"
echo "ok: the map page's Leaflet is Debian's: $(readlink "$root/usr/share/taviplayer/map/leaflet")" | tee -a "$log"

in_root tavi-mkstore /tmp/tavi/store --channels 4 --size 320x176 --fps 10 --file-seconds 30 \
  --recording "2026-03-01 09:00:00+30" --quiet >>"$log" 2>&1 || fail "tavi-mkstore failed"
info=$(in_root tavi-store info /tmp/tavi/store) || fail "tavi-store info failed"
[[ $info == *'"days": ["2026-03-01"]'* && $info == *'"channels": [0, 1, 2, 3]'* ]] ||
  fail "tavi-store info answers $info"
echo "ok: tavi-store info: $info" | tee -a "$log"

in_root tavi-export /tmp/tavi/store --from "2026-03-01 09:00:10" --to "2026-03-01 09:00:20" \
  --channels 1,2 --out /tmp/tavi/export --quiet >"$artifacts/export.json" 2>>"$log" ||
  fail "tavi-export failed: $(cat "$artifacts/export.json")"
for file in ch1-1.mp4 ch2-1.mp4 telemetry.gpx telemetry.csv manifest.json SHA256SUMS; do
  [[ -s $root/tmp/tavi/export/$file ]] || fail "the export has no $file"
done
in_root sh -c 'cd /tmp/tavi/export && sha256sum -c SHA256SUMS' >>"$log" 2>&1 ||
  fail "the export's SHA256SUMS do not check"
echo "ok: tavi-export of ten seconds: $(cd "$root/tmp/tavi/export" && ls | tr '\n' ' ')" | tee -a "$log"

python3 "$here/clean_system_player.py" "$root" /tmp/tavi/store "$artifacts" 2>&1 | tee -a "$log"
[[ ${PIPESTATUS[0]} -eq 0 ]] || fail "the player in the clean system (see player.log)"

# --- purge ------------------------------------------------------------------------------------------------
phase "apt-get purge taviplayer"
in_root apt-get purge -y taviplayer >>"$log" 2>&1 || fail "apt-get purge failed"
file_list "$artifacts/files-purged.txt"
# What purging changed: only the package's own paths went, nothing came.
comm -23 "$artifacts/files-installed.txt" "$artifacts/files-purged.txt" >"$artifacts/removed.txt"
comm -13 "$artifacts/files-installed.txt" "$artifacts/files-purged.txt" >"$artifacts/appeared.txt"
[[ ! -s $artifacts/appeared.txt ]] || fail "purging left new files: $(head -n 5 "$artifacts/appeared.txt")"
sed 's|^/|./|' "$artifacts/package-files.txt" | LC_ALL=C sort >"$artifacts/package-paths.txt"
left=$(comm -12 "$artifacts/package-paths.txt" "$artifacts/files-purged.txt" |
  while read -r path; do [[ -d $root/$path ]] || echo "$path"; done)
[[ -z $left ]] || fail "files of the package are left: $left"
# Besides its own paths only what was made for it may go: its dpkg records and what the
# desktop's caches held of it (the MIME database's entry for its data files).
unexpected=$(comm -23 "$artifacts/removed.txt" "$artifacts/package-paths.txt" | grep -vi tavi || true)
[[ -z $unexpected ]] || fail "purging removed paths that were not the package's: $unexpected"
traces=$(grep -i tavi "$artifacts/files-purged.txt" || true)
[[ -z $traces ]] || fail "paths naming the program are left: $traces"
echo "ok: purged: $(wc -l <"$artifacts/removed.txt") paths went, none appeared, none of the package's is left" |
  tee -a "$log"

# The dependencies go too; what then differs from the clean system is only listed.
in_root apt-get autoremove --purge -y >>"$log" 2>&1 || fail "apt-get autoremove failed"
file_list "$artifacts/files-after.txt"
diff "$artifacts/files-before.txt" "$artifacts/files-after.txt" >"$artifacts/before-after.diff" || true
traces=$(grep -i tavi "$artifacts/files-after.txt" || true)
[[ -z $traces ]] || fail "paths naming the program are left after autoremove: $traces"

# --- summary ----------------------------------------------------------------------------------------------
summary "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB), version $version"
summary "clean system: $codename, variant apt, $(echo "$packages_before" | wc -l) packages, made in ${base_seconds} s"
summary "installed size of taviplayer: $(dpkg-deb --field "$deb" Installed-Size) KiB"
summary "apt: $(grep -E 'newly installed' "$artifacts/apt-install.log" | head -n 1)"
summary "apt: $(grep -E '^Need to get' "$artifacts/apt-install.log" | head -n 1)"
summary "apt: $(grep -E '^After this operation' "$artifacts/apt-install.log" | head -n 1)"
summary "dependencies pulled: $(grep -c . "$artifacts/dependencies-pulled.txt") packages (dependencies-pulled.txt)"
summary "install took ${install_seconds} s; the whole test $((SECONDS - started)) s"
summary "after purge and autoremove, paths that differ from the clean system: $(grep -c '^[<>]' "$artifacts/before-after.diff" || true) (before-after.diff)"
echo "PASSED"
