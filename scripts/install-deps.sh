#!/usr/bin/env bash
# Installs the Debian 12 packages the toolset needs to build and test. Safe to run again:
# only missing packages are installed. Runs as root, or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libstb-dev libdeflate-dev
  qt6-base-dev libgl-dev qt6-translations-l10n fonts-ipafont-gothic qt6-wayland
  xvfb xauth x11-utils xdotool weston
  help2man desktop-file-utils appstream shared-mime-info dpkg-dev
  libegl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
