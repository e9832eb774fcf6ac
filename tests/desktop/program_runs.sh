# Shared by the desktop tests: failure counting, the tests' X server as the display, a
# program's window found and the program ended by Esc, and one script per program that shows
# its file dialog (and, for CellEditor, a question and dialog 102) and ends. Source it with
# `build` set to the build folder.

failures=0

# The tests' X server as the display: DISPLAY and XAUTHORITY from the file that
# tests/desktop/xserver.sh wrote ($1), exported.
use_test_display() {
  set -a
  # shellcheck disable=SC1090
  . "$1" || {
    echo "no X server: $1"
    exit 1
  }
  set +a
}
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The window of process $1 once it shows, or nothing after 30 s. Other tests' windows come and
# go on the same server; ask again until ours shows.
window_of() {
  local window
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  echo "$window"
}

# Sets `window` to the window of process $2 once it shows. Without one: a failure for the
# program named $1, the process ended, and status 1.
shown_window() {
  window=$(window_of "$2")
  [ -n "$window" ] && return 0
  fail "$1: no window shown"
  kill "$2" 2>/dev/null
  wait "$2" 2>/dev/null
  return 1
}

# Esc to window $3 ends process $2, the program named $1, with status 0.
ends_by_esc() {
  local status
  xdotool windowfocus --sync "$3" key Escape
  timeout 30 tail --pid="$2" -f /dev/null
  wait "$2"
  status=$?
  [ "$status" -eq 0 ] || fail "$1: ended by Esc with status $status"
}

# A script's run: the exit status must be the program's own (0), not a signal's.
scripted() {
  local name=$1 program=$2 script=$3 output status
  output=$(printf '%b' "$script" | timeout 60 "$build/$program" --ui-script - --ui-host qt 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status"$'\n'"$output"
  grep -q '^exit 0$' <<<"$output" || fail "$name: transcript does not end in exit 0"$'\n'"$output"
}

every_program_scripted() {
  scripted "CellEditor: file dialog, question, dialog 102" celleditor/CellEditor \
    'file cancel\nclick 1000\nreply no\nclick 1064\nclick 1050\nkey esc\n'
  scripted "RectEditor: file dialog, Esc" recteditor/RectEditor 'file cancel\nclick 1000\nkey esc\n'
  scripted "CellInterpolator: file dialog at start" interpolator/CellInterpolator 'file cancel\n'
  scripted "CellNameImporter: file dialog" nameimporter/CellNameImporter 'file cancel\n'
  scripted "CellDataConverter: file dialog" converter/CellDataConverter 'file cancel\n'
}

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
  fi
  echo "$1: every check passed"
}
