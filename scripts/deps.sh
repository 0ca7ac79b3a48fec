#!/usr/bin/env bash
# Installs every Debian package the station, its tools and its tests need.
# Idempotent: packages already present are left alone, and the package lists
# are refreshed at most once per run.
set -euo pipefail

BUILD_PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  portaudio19-dev libpulse-dev libsndfile1-dev libsamplerate0-dev libcodec2-dev libhamlib-dev
  libopenjp2-7-dev libjpeg-dev libpng-dev libgif-dev
  libsane-dev
  libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  scdoc
)
RUN_PKGS=(
  pulseaudio pulseaudio-utils alsa-utils libasound2-plugins
  gstreamer1.0-plugins-good
  fonts-liberation
)
TEST_PKGS=(
  xvfb xauth
  clang libclang-rt-14-dev clang-format
  desktop-file-utils appstream procps
  libhamlib-utils xdotool
  chromium
)
# Only for bench/: natural photographs (the MATE desktop's nature wallpapers)
# for the JPEG 2000 converter's size and quality report.
BENCH_PKGS=(
  mate-backgrounds
)

want=("${BUILD_PKGS[@]}" "${RUN_PKGS[@]}")
for arg in "$@"; do
  case "$arg" in
    --test) want+=("${TEST_PKGS[@]}") ;;
    --bench) want+=("${BENCH_PKGS[@]}") ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
