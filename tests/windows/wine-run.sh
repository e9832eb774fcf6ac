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
# No prompts to install Mono or Gecko when the prefix is made, and no menu entries or file
# types exported to the desktop of the machine that runs the tests.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -f "$build/xserver/env" ]; then
  set -a
  # shellcheck disable=SC1091
  . "$build/xserver/env"
  set +a
fi
# The prefix is made once, and its server and desktop started for the display of the run,
# under a lock (the first runs of a parallel test run wait for it). Started from here with no
# standard streams and without the lock: Wine's long-lived processes (its server, services
# and desktop) keep the open files of the process that started them, and a test reading a
# program's output to its end, or waiting for the lock, would wait for them until the run ends.
ready="$WINEPREFIX/.cell-tests-ready"
desktop="$WINEPREFIX/.cell-tests-desktop"
if [ ! -f "$ready" ] || [ "$(cat "$desktop" 2>/dev/null)" != "display=${DISPLAY:-}" ]; then
  mkdir -p "$build"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      wineboot -i </dev/null >/dev/null 2>&1 9>&-
      # A program that crashes ends with its backtrace on standard error instead of waiting
      # behind Wine's crash dialog on the tests' display.
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1 9>&-
      touch "$ready"
    fi
    if [ "$(cat "$desktop" 2>/dev/null)" != "display=${DISPLAY:-}" ]; then
      # Wine's desktop shows windows on the display it was started with: started anew for
      # the tests' X server once that runs. The server stays a minute past its last client.
      wineserver -k 2>/dev/null 9>&- || true
      wineserver -w 2>/dev/null 9>&- || true
      wineserver -p60 </dev/null >/dev/null 2>&1 9>&-
      wine rundll32.exe </dev/null >/dev/null 2>&1 9>&- || true
      echo "display=${DISPLAY:-}" >"$desktop"
    fi
  ) 9>"$build/wineprefix.lock"
fi
# Now and then, under the load of a parallel run, Wine's own loader dies of a segmentation
# fault (a Unix signal, status 139) as a program ends, after its work is done; a Windows
# program's own fault ends it with the exception's code instead. Only that case runs again.
status=0
wine "$@" || status=$?
if [ "$status" -eq 139 ]; then
  echo "wine-run: Wine itself crashed (SIGSEGV) running $1; running it once more" >&2
  status=0
  wine "$@" || status=$?
fi
exit "$status"
