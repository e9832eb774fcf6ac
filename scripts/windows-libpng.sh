#!/usr/bin/env bash
# Builds libpng as a static library for a MinGW-w64 target, since Debian has no MinGW
# libpng package:
#   scripts/windows-libpng.sh x86_64|i686 PREFIX
# installs lib/libpng16.a (and lib/libpng.a) and include/ into PREFIX, against MinGW's zlib
# (libz-mingw-w64-dev). The source is libpng's release as Debian's archive keeps it, a
# newer one than Debian 12's, with the fixes for hostile files since; checked against the
# SHA-256 below (the one Debian's libpng1.6_1.6.58-1.dsc lists) before anything is
# unpacked; the download is kept in a cache folder outside the build and checked again on
# every use. Does nothing when PREFIX already holds this
# version. A configure then finds it with -DCMAKE_PREFIX_PATH=PREFIX.
set -euo pipefail

# Plain HTTP is enough: the hash, the one Debian's own source package (.dsc) lists for this
# tarball, is what vouches for it.
version=1.6.58
sha256=a9d4df463d36a6e5f9c29bd6f4967312d17e996c1854f3511f833924eb1993cf
url=http://deb.debian.org/debian/pool/main/libp/libpng1.6/libpng1.6_$version.orig.tar.gz

case "$#:${1:-}" in
  2:x86_64 | 2:i686) ;;
  *) echo "usage: windows-libpng.sh x86_64|i686 PREFIX" >&2; exit 2 ;;
esac
target=$1
mkdir -p "$2"
prefix=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

# The stamp names the version and the source's hash: a change of either builds anew.
stamp="$prefix/libpng-$version.stamp"
if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] &&
  [ "$(cat "$stamp")" = "$target $sha256" ]; then
  exit 0
fi

cache="${XDG_CACHE_HOME:-$HOME/.cache}/celltoolset"
tarball="$cache/libpng1.6_$version.orig.tar.gz"
verified() { echo "$sha256  $1" | sha256sum --check --status; }

mkdir -p "$cache"
work=$(mktemp -d)
part=$(mktemp -p "$cache" download.XXXXXX)
trap 'rm -rf "$work" "$part"' EXIT

# A cached copy that fails the check is fetched again; a fresh download that fails it stops
# the build. CMake downloads, as it is there on every build machine (curl may not be); the
# file is renamed into place only once checked, so a parallel run never sees half of it.
if [ ! -f "$tarball" ] || ! verified "$tarball"; then
  echo "windows-libpng: downloading $url"
  cat >"$work/download.cmake" <<'EOF'
file(DOWNLOAD "${CELL_URL}" "${CELL_FILE}" STATUS status)
list(GET status 0 code)
if(NOT code EQUAL 0)
  list(GET status 1 reason)
  message(FATAL_ERROR "${reason}")
endif()
EOF
  cmake -DCELL_URL="$url" -DCELL_FILE="$part" -P "$work/download.cmake" ||
    { echo "windows-libpng: download of $url failed" >&2; exit 1; }
  if ! verified "$part"; then
    echo "windows-libpng: $url: SHA-256 is $(sha256sum "$part" | cut -d' ' -f1)," \
      "not $sha256; nothing built" >&2
    exit 1
  fi
  mv "$part" "$tarball"
fi

tar -xzf "$tarball" -C "$work"

# Only the static library and its headers: no DLL, tests, programs, man pages or
# pkg-config files. The project's own toolchain gives the same compilers and flags as the
# programs that link it; zlib is MinGW's static one.
cmake -S "$work/libpng-$version" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$target.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_TOOLS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_USE_STATIC_LIBS=ON -DSKIP_INSTALL_FILES=ON -DSKIP_INSTALL_PROGRAMS=ON \
  -DSKIP_INSTALL_EXECUTABLES=ON >/dev/null
ninja -C "$work/build" -j3 install >/dev/null
echo "$target $sha256" >"$stamp"
echo "windows-libpng: libpng $version for $target installed in $prefix"
