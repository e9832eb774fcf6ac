#!/usr/bin/env bash
# Cross-builds the toolset for Windows with MinGW-w64 and runs its tests under Wine:
#   scripts/build-windows.sh [--no-tests] [x86_64|i686 ...]
# makes build-windows/ (64-bit) and build-windows-i686/ (32-bit), each with a private Wine
# prefix made anew for the run, and stops that prefix's wineserver at the end; the static
# libpng they link is built once into build-windows-deps/ (scripts/windows-libpng.sh).
# Installs what is missing first, as scripts/test.sh does. The 32-bit tests run only where
# Wine's 32-bit side is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" windows

tests=1
targets=()
for arg in "$@"; do
  case "$arg" in
    --no-tests) tests=0 ;;
    x86_64 | i686) targets+=("$arg") ;;
    *) echo "usage: build-windows.sh [--no-tests] [x86_64|i686 ...]" >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(x86_64 i686)

has_wine32() {
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"
}

for target in "${targets[@]}"; do
  if [ "$target" = x86_64 ]; then dir="$root/build-windows"; else dir="$root/build-windows-$target"; fi
  echo "== Windows build ($target): $dir"
  started=$SECONDS
  # Debian has no MinGW libpng: a static one is built once per target, outside the build
  # folders so that a new build does not build it again.
  deps="$root/build-windows-deps/$target"
  "$root/scripts/windows-libpng.sh" "$target" "$deps"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$target.cmake" \
    -DCMAKE_PREFIX_PATH="$deps" \
    -DCELL_LINUX_BUILD_DIR="$root/build" >/dev/null
  ninja -C "$dir"
  echo "build-windows: $target built in $((SECONDS - started)) s"
  [ "$tests" -eq 1 ] || continue
  if [ "$target" = i686 ] && ! has_wine32; then
    echo "build-windows: Wine's 32-bit side (wine32) is not installed: $target built, not run"
    continue
  fi
  # A fresh prefix for every run, stopped however the tests end.
  export WINEPREFIX="$dir/wineprefix"
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  trap 'WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true' EXIT
  status=0
  started=$SECONDS
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=$?
  echo "build-windows: $target tests under Wine took $((SECONDS - started)) s"
  wineserver -k 2>/dev/null || true
  trap - EXIT
  [ "$status" -eq 0 ] || exit "$status"
done
