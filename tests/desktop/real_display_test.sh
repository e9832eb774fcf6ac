#!/usr/bin/env bash
# The desktop host on a real X server (the tests' Xvfb, Qt's xcb platform): every program
# ends with its own exit status after file dialogs, message boxes and dialog 102, by script
# and by keyboard; the main window is an ordinary top-level window named after the program;
# a display that cannot be opened gets one line and status 2.
#   real_display_test.sh BUILD_DIR XSERVER_ENV_FILE
set -uo pipefail
build=$1
# shellcheck source=tests/desktop/program_runs.sh
. "$(dirname "$0")/program_runs.sh"
use_test_display "$2"
export QT_QPA_PLATFORM=xcb
every_program_scripted

# Started as a user starts it: the window shows, xprop sees an ordinary top-level window
# titled with the program's name, Esc ends the program with status 0.
by_keyboard() {
  local program=$1 name pid window properties
  name=$(basename "$program")
  "$build/$program" 2>/dev/null &
  pid=$!
  shown_window "$name" "$pid" || return
  properties=$(xprop -id "$window" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR _NET_WM_NAME)
  grep -q '_NET_WM_WINDOW_TYPE_NORMAL' <<<"$properties" || fail "$name: not a normal window: $properties"
  grep -q 'WM_TRANSIENT_FOR:  not found' <<<"$properties" || fail "$name: transient: $properties"
  grep -q "_NET_WM_NAME(UTF8_STRING) = \".* — $name\"" <<<"$properties" ||
    fail "$name: the title does not name the program: $properties"
  # However large the window is against the screen, its title bar stays on it.
  local left top
  left=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
  top=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  [ "${left:--1}" -ge 0 ] && [ "${top:--1}" -ge 0 ] || fail "$name: placed off the screen at $left,$top"
  ends_by_esc "$name" "$pid" "$window"
}
by_keyboard celleditor/CellEditor
by_keyboard recteditor/RectEditor
# At a scale factor the window is larger than this screen.
QT_SCALE_FACTOR=2 by_keyboard celleditor/CellEditor
QT_SCALE_FACTOR=1.5 scripted "RectEditor at 1.5: file dialog, Esc" recteditor/RectEditor \
  'file cancel\nclick 1000\nkey esc\n'

# No server at that display: one line that names it, status 2.
errors=$(DISPLAY=:4093 timeout 30 "$build/converter/CellDataConverter" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || fail "unreachable display: status $status"
[ "$(wc -l <<<"$errors")" -eq 1 ] || fail "unreachable display: more than one line: $errors"
grep -q '":4093"' <<<"$errors" || fail "unreachable display: the display is not named: $errors"

finish "real display"
