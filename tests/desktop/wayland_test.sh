#!/usr/bin/env bash
# The desktop host on a Wayland session: a headless weston compositor of the test's own, Qt's
# wayland platform; every program ends with status 0 after its file dialog, message boxes and
# dialog 102.
#   wayland_test.sh BUILD_DIR
set -uo pipefail
build=$1
command -v weston >/dev/null || { echo "weston is not installed (scripts/install-deps.sh)"; exit 1; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=cell-test-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  >"$runtime/weston.log" 2>&1 </dev/null &
compositor=$!
trap 'kill $compositor 2>/dev/null; wait $compositor 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "weston did not start"; cat "$runtime/weston.log"; exit 1; }

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# In the sanitizer build: the Wayland client library and Qt's plugin keep allocations for the
# life of the process, and the plugin is unloaded before the leak check could name it. The
# programs' own memory is checked by every other test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset DISPLAY
# shellcheck source=tests/desktop/program_runs.sh
. "$(dirname "$0")/program_runs.sh"
every_program_scripted
finish "wayland"
