#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: in the normal build (GCC), once with
# the fastest pixel loops and once with the baseline ones, and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (Clang, warnings as errors); then every fuzz
# target once over its seed corpus and its reproducers (Clang, build-fuzz); then the Windows
# builds (MinGW-w64, 64- and 32-bit) and their tests under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" windows

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== normal build"
"$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
echo "== the same tests with the baseline pixel loops (the normal run takes the fastest the CPU has)"
CELL_GFX3D_ISA=baseline ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build (Clang, warnings as errors)"
# A tree configured with another compiler would lose its options when CMake starts it anew.
grep -qs '^CMAKE_CXX_COMPILER:.*clang++' "$root/build-asan/CMakeCache.txt" || rm -rf "$root/build-asan"
"$root/scripts/build.sh" "$root/build-asan" -DCELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCELL_WERROR=ON
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== fuzz targets over their corpora and reproducers"
"$root/scripts/fuzz.sh" regress

echo "== Windows builds under Wine"
"$root/scripts/build-windows.sh"
