#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in the normal build and
# once in a build with AddressSanitizer and UndefinedBehaviorSanitizer; then every fuzz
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

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DCELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== fuzz targets over their corpora and reproducers"
"$root/scripts/fuzz.sh" regress

echo "== Windows builds under Wine"
"$root/scripts/build-windows.sh"
