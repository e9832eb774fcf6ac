#!/usr/bin/env bash
# The programs' debug lines on the desktop host (the tests' Xvfb, Qt's xcb platform): CellEditor
# started on the demo, which has 2 of its 12 bitmaps, says nothing on standard error; with
# QT_LOGGING_RULES="celltoolset.debug=true" it says 3 lines for each missing bitmap, through
# Qt's message pattern.
#   debug_lines_test.sh BUILD_DIR XSERVER_ENV_FILE DEMO_DIR
set -uo pipefail
build=$1
# shellcheck source=tests/desktop/program_runs.sh
. "$(dirname "$0")/program_runs.sh"
use_test_display "$2"
export QT_QPA_PLATFORM=xcb
unset QT_LOGGING_RULES QT_MESSAGE_PATTERN

# A copy of the demo, so that nothing else in its folder counts.
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
cp "$3/demo.mxb" "$3/image1.bmp" "$3/image2.bmp" "$demo/"

# CellEditor on the demo until its window shows, ended by Esc; its standard error goes to
# the file named.
editor_on_demo() {
  local errors=$1 pid window
  "$build/celleditor/CellEditor" "$demo/demo.mxb" 2>"$errors" </dev/null &
  pid=$!
  shown_window CellEditor "$pid" || return
  ends_by_esc CellEditor "$pid" "$window"
}

# Off unless turned on.
editor_on_demo "$demo/quiet.txt"
[ -s "$demo/quiet.txt" ] && fail "debug lines without QT_LOGGING_RULES:"$'\n'"$(cat "$demo/quiet.txt")"

# Turned on: per missing bitmap, the palette's line that names it and the two lines of the
# failed load, each in Qt's default pattern (the category before the message).
QT_LOGGING_RULES="celltoolset.debug=true" editor_on_demo "$demo/debug.txt"
lines=$(cat "$demo/debug.txt")
[ "$(wc -l <"$demo/debug.txt")" -eq 30 ] || fail "not 30 debug lines:"$'\n'"$lines"
opened='^celltoolset: CDirectDraw::GetPallet : .*/image([0-9]+)\.bmpが開けませんでした。$'
named=$(sed -En "s|$opened|\\1|p" "$demo/debug.txt" | sort -n | tr '\n' ' ')
[ "$named" = "3 4 5 6 7 8 9 10 11 12 " ] || fail "the missing bitmaps named: $named"$'\n'"$lines"
palette=$(grep -c '^celltoolset: ※CDirectDraw::Load256Bitmapbits パレット取得に失敗$' "$demo/debug.txt")
[ "$palette" -eq 10 ] || fail "$palette palette failures"$'\n'"$lines"
load=$(grep -c '^celltoolset: Load256Bitmapbitsに失敗$' "$demo/debug.txt")
[ "$load" -eq 10 ] || fail "$load load failures"$'\n'"$lines"

finish "debug lines"
