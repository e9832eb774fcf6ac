#!/usr/bin/env bash
# The Windows build's programs on the tests' X server through Wine, with the real Win32
# dialogs: every program ends with its own exit status after file dialogs, a question and
# dialog 102 by script; started as a user starts them, CellEditor and RectEditor show an
# ordinary top-level window titled with the dialog's caption and the program's name, Esc
# ends them with status 0 and nothing of them is left running.
#   real_display_test.sh BUILD_DIR XSERVER_ENV_FILE
set -uo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/desktop/program_runs.sh
. "$here/../desktop/program_runs.sh"
use_test_display "$2"

# The scripts of every_program_scripted, run by the Windows executables under Wine with the
# Win32 host. The first Wine run of a build makes its prefix, hence the long bound.
scripted() {
  local name=$1 program=$2 script=$3 output status
  output=$(printf '%b' "$script" | timeout 240 "$here/wine-run.sh" "$build" "$build/$program.exe" \
    --ui-script - --ui-host win32 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status"$'\n'"$output"
  grep -q '^exit 0$' <<<"$output" || fail "$name: transcript does not end in exit 0"$'\n'"$output"
}
every_program_scripted

# The processes, with their command lines, that were started by the run marked `mark`
# (every process of that run inherits the marker in its environment) and whose command
# line names `name`. Wine's shared processes (its server, services and desktop) may carry
# the marker too when this run started them; they do not name the program.
marked_processes() {
  local mark=$1 name=$2 environ pid args
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "CELL_TEST_RUN=$mark" || continue
    args=$(ps -o args= -p "$pid" 2>/dev/null) || continue
    case "$args" in
      *"$name"*) echo "$pid $args" ;;
    esac
  done
}

# The visible window titled after `name` whose process belongs to the run marked `mark`:
# other tests show windows of the same programs on this server at the same time. Wine sets
# _NET_WM_PID to the Windows process, not to the launcher that the test started.
find_window() {
  local mark=$1 name=$2 window pid
  for window in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
    pid=$(xprop -id "$window" _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID(CARDINAL) = //p')
    if [ -z "$pid" ] || [ ! -r "/proc/$pid/environ" ]; then continue; fi
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "CELL_TEST_RUN=$mark"; then
      echo "$window"
      return
    fi
  done
}

# Started as a user starts it, with no script. Wine's launcher is the process under the
# test: its exit status is the program's.
by_keyboard() {
  local program=$1 name mark pid window properties title status left
  name=$(basename "$program")
  mark="$$-$name-$RANDOM"
  CELL_TEST_RUN=$mark "$here/wine-run.sh" "$build" "$build/$program.exe" >/dev/null 2>&1 &
  pid=$!
  window=
  # The first Wine run of a build makes its prefix: up to a few minutes.
  for _ in $(seq 600); do
    window=$(find_window "$mark" "$name")
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    fail "$name: no window shown"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    marked_processes "$mark" "$name" | while read -r stray _; do kill "$stray" 2>/dev/null; done
    return
  fi
  properties=$(xprop -id "$window" _NET_WM_NAME WM_NAME WM_TRANSIENT_FOR)
  grep -q 'WM_TRANSIENT_FOR:  not found' <<<"$properties" || fail "$name: transient: $properties"
  # The title as Wine gives it to the window manager: _NET_WM_NAME, or WM_NAME without it.
  title=$(sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p' <<<"$properties")
  [ -n "$title" ] || title=$(sed -n 's/^WM_NAME([A-Z_]*) = //p' <<<"$properties")
  grep -qx "\".\+ — $name\"" <<<"$title" ||
    fail "$name: the title is not the caption and the program's name: $properties"
  # A window shown a moment before its dialog takes keys loses an early Esc: pressed again
  # while the window is still there.
  local sent=0
  for _ in 1 2 3 4 5 6; do
    xwininfo -id "$window" >/dev/null 2>&1 || break
    timeout 30 xdotool windowfocus --sync "$window" key Escape 2>/dev/null && sent=1
    timeout 10 tail --pid="$pid" -f /dev/null
    kill -0 "$pid" 2>/dev/null || break
  done
  [ "$sent" -eq 1 ] || fail "$name: Esc could not be sent to window $window"
  if kill -0 "$pid" 2>/dev/null; then
    fail "$name: still running a minute after Esc"
    kill "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: ended by Esc with status $status"
  # The Windows process is a process of its own beside the launcher: it must be gone too.
  for _ in $(seq 50); do
    left=$(marked_processes "$mark" "$name")
    [ -z "$left" ] && break
    sleep 0.2
  done
  if [ -n "$left" ]; then
    fail "$name: still running after its launcher ended:"$'\n'"$left"
    while read -r stray _; do kill "$stray" 2>/dev/null; done <<<"$left"
  fi
}
by_keyboard celleditor/CellEditor
by_keyboard recteditor/RectEditor

finish "Windows real display"
