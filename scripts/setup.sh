#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent: refreshes the package lists
# once, then installs only what is missing. Run as root (or through sudo).
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  libplist-dev
  libx11-dev libxfixes-dev libxcursor-dev libxi-dev libxtst-dev
  libxkbcommon-dev libxkbcommon-x11-dev libxkbregistry-dev iso-codes
  xvfb x11-xkb-utils x11-utils trayer tesseract-ocr
  fonts-dejavu-core fonts-noto-cjk
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
