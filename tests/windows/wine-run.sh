#!/usr/bin/env bash
# Runs a Windows executable of a build under Wine, in that build's own prefix:
#   wine-run.sh BUILD_DIR PROGRAM.exe [ARGS...]
# CMake runs test discovery and the tests through it. The prefix (BUILD_DIR/wineprefix) is
# made on first use; the tests' X server, when it runs (BUILD_DIR/xserver/env), is the display.
set -euo pipefail
build=$1
shift
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No prompts to install Mono or Gecko when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -f "$build/xserver/env" ]; then
  set -a
  # shellcheck disable=SC1091
  . "$build/xserver/env"
  set +a
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$build"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
  ) 9>"$build/wineprefix.lock"
fi
exec wine "$@"
