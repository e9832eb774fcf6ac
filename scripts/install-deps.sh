#!/usr/bin/env bash
# Installs the Debian 12 packages the toolset needs to build and test. Safe to run again:
# only missing packages are installed. Runs as root, or through sudo.
#   install-deps.sh           the Linux build and its tests
#   install-deps.sh windows   also the MinGW-w64 cross build, Wine (with its 32-bit side
#                             where it installs), NSIS and the Japanese locale Wine shows
#                             the system's own boxes in
set -euo pipefail
windows=0
[ "${1:-}" = windows ] && windows=1

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libstb-dev libdeflate-dev
  qt6-base-dev libgl-dev qt6-translations-l10n fonts-ipafont-gothic qt6-wayland
  xvfb xauth x11-utils xdotool weston
  help2man desktop-file-utils appstream shared-mime-info dpkg-dev
  imagemagick python3-pil
  man-db groff-base zsh fish
  libegl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
)
# The sheet consumer check runs PixiJS under Node; a Node already on PATH is used as it is.
command -v node >/dev/null || packages+=(nodejs npm)
if [ "$windows" -eq 1 ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest
    wine wine64 nsis zip locales librsvg2-bin icoutils
  )
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "$windows" -eq 1 ] || exit 0

# Wine's 32-bit side runs the 32-bit build's tests; where it cannot be installed, that build
# is only built.
if ! installed wine32:i386; then
  echo "install-deps: installing wine32:i386"
  if ! { "${as_root[@]}" dpkg --add-architecture i386 &&
         "${as_root[@]}" apt-get update -q &&
         "${as_root[@]}" apt-get install -y -q --no-install-recommends wine32:i386; }; then
    echo "install-deps: wine32:i386 could not be installed; the 32-bit build is not run" >&2
  fi
fi
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "install-deps: generating the ja_JP.UTF-8 locale"
  "${as_root[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'ja_JP.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen >/dev/null
fi
