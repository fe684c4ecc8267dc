#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev clang-tidy clang-format
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # media
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  libsdl2-dev zlib1g-dev libjpeg62-turbo-dev libexif-dev libssl-dev
  # desktop
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6opengl6-dev libgl-dev
  qt6-webengine-dev qt6-webengine-dev-tools qt6-svg-dev libjs-leaflet
  # end-to-end
  xvfb xauth xdotool imagemagick x11-utils mesa-utils libgl1-mesa-dri tesseract-ocr
  fonts-dejavu-core fonts-dejavu-extra openbox
  # export tests: GPX schema validation
  libxml2-utils
  # installation checks: the desktop entry, the MIME type of the data files
  desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl
  # outside control: the JSON socket and the session bus
  socat dbus playerctl
  # the Debian package: manual pages, its checks, and a clean system to install it into
  help2man dpkg-dev lintian appstream mmdebstrap
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
