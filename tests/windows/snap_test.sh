#!/usr/bin/env bash
# The preview of the Windows build draws what the Linux build draws, pixel for pixel: one
# CellEditor script on the demo character walks through zooms, edit modes and drags, cells
# with rotated, scaled, mirrored and linked layers, judgement rectangles and the rubber band,
# and snaps the preview after each step. It runs with the Linux build (headless) and with the
# Windows build under Wine, with the Win32 host and with the script host; every run's
# transcript must equal the Linux one and every snap must have the Linux snap's pixels.
#   snap_test.sh BUILD_DIR XSERVER_ENV_FILE LINUX_BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
linux=$3
source_dir=$4
here=$(cd "$(dirname "$0")" && pwd)
pixels=("python3" "$here/png_pixels.py")

# fail, finish and the display.
# shellcheck source=tests/desktop/program_runs.sh
. "$here/../desktop/program_runs.sh"
use_test_display "$2"

linux_editor="$linux/celleditor/CellEditor"
[ -x "$linux_editor" ] || { echo "the Linux build has no CellEditor: $linux_editor"; exit 1; }
[ -f "$build/celleditor/CellEditor.exe" ] || { echo "no CellEditor.exe in $build"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The states, one a line: a name, then the script lines (with \n between them) that lead from
# the state before to it. The script starts on cell 0 of the demo at 100 %, mode 移動, layer 1,
# background 白. Every state must change the preview (checked below on the Linux snaps).
states=(
  "loaded|file \$DIR/demo.mxb\nclick 1000"
  "zoom-25|click 1051"
  "zoom-50|click 1057"
  "zoom-75|click 1058"
  "zoom-200|click 1060"
  "zoom-400|click 1061"
  "zoom-100|click 1059"
  # 矩形編集 shows the judgement rectangles, 重心指定 the centre mark.
  "mode-rect|click 1006"
  "mode-centre|click 1020"
  "mode-centre-set|mouse down 250 150\nmouse up 250 150"
  # Drags of the current layer (1, then 5) in each mode that changes it.
  "mode-rotate-drag|click 1044\nmouse down 200 100\nmouse move 215 100\nmouse up 230 100"
  "mode-scalex-drag|click 1045\nclick 1033\nmouse down 100 100\nmouse move 150 100\nmouse up 180 100"
  "mode-scaley-drag|click 1063\nmouse down 100 100\nmouse move 100 60\nmouse up 100 40"
  "mode-move-drag|click 1004\nmouse down 100 100\nmouse up 117 91"
  "layer-3|click 1031"
  # The demo's cells: a scaled dust puff, a turned arm, a stretched arm with an attack
  # rectangle, the middle of a linked run (its neighbours drawn darker), mirrored dust, a
  # turned head and body with a turned, scaled, mirrored spark.
  "cell-walk_2|type 1015 4"
  "cell-punch_1|type 1015 7"
  "cell-punch_2|type 1015 8\nclick 1006"
  "cell-beam_1|type 1015 10"
  "cell-beam_1-400|click 1061"
  "cell-beam_1-25|click 1051"
  "cell-beam_2|click 1059\ntype 1015 11"
  "cell-hit_0|type 1015 12"
  "prev-cell|click 1011"
  # The layer's own mirrors and the preview's test mirrors.
  "flip-x|click 1029\nclick 1023"
  "flip-y|click 1024"
  "test-flip-x|click 1047"
  "test-flip-y|click 1062"
  "test-flips-off|click 1047\nclick 1062"
  # Another rectangle for the current layer, and back.
  "next-rect|click 1007"
  "prev-rect|click 1009"
  # The backgrounds.
  "black|click 1066"
  "purple|click 1067"
  "cyan|click 1068"
  "white|click 1065"
  # A band in 矩形編集 (drawn inverted while it is dragged), then stored as an attack
  # rectangle at 200 %.
  "band|click 1060\nclick 1006\nmouse down 120 80\nmouse move 300 200"
  "band-released|mouse move 310 230\nmouse up 310 230"
  "attack-stored|click 1054"
  "attack-100|click 1059"
  # Dialog 102: scale and angle of layer 2 by numbers.
  "numeric|click 1030\nclick 1050\ntype 1015 1.5\ntype 1016 0.75\ntype 1017 -33\nclick 1"
)

# The script for one run, its folder named as that run's program names it; each state ends in
# a snap to NN-NAME.png, with a few controls shown for the transcript.
script_for() {
  local dir=$1 i=0 entry name lines
  for entry in "${states[@]}"; do
    i=$((i + 1))
    name=${entry%%|*}
    lines=${entry#*|}
    lines=${lines//\$DIR/$dir}
    printf '%b\n' "$lines"
    printf 'snap %s/%02d-%s.png\n' "$dir" "$i" "$name"
  done
  printf 'show 1015\nshow 1006\nshow 1054\nshow 1023\nshow 1047\n'
}

# One run: copies the demo into its own folder, runs the script there and leaves the
# transcript, with that folder written $DIR, in RUN.transcript.
#   run NAME FOLDER_AS_THE_PROGRAM_NAMES_IT COMMAND...
run() {
  local name=$1 named=$2 output status
  shift 2
  for file in demo.mxb image1.bmp image2.bmp; do
    cp "$source_dir/examples/demo/$file" "$work/$name/" || { fail "$name: cannot copy $file"; return 1; }
  done
  output=$(script_for "$named" | "$@" 2>"$work/$name.errors")
  status=$?
  printf '%s\n' "${output//"$named"/\$DIR}" >"$work/$name.transcript"
  [ "$status" -eq 0 ] || fail "$name: exit status $status"$'\n'"$(cat "$work/$name.errors")"
  tail -n 1 <<<"$output" | grep -qx 'exit 0' ||
    fail "$name: the transcript does not end in exit 0"$'\n'"$output"
  ! grep -q '^error' <<<"$output" || fail "$name: the transcript has errors:"$'\n'"$output"
}

mkdir -p "$work/linux" "$work/win32" "$work/script"
run linux "$work/linux" timeout 120 "$linux_editor" --ui-script -
# Wine names the machine's root Z:; its programs take '/' between folders.
for host in win32 script; do
  run "$host" "Z:$work/$host" timeout 240 "$here/wine-run.sh" "$build" \
    "$build/celleditor/CellEditor.exe" --ui-script - --ui-host "$host"
done

# The script must have got through: the file loaded and every state drawn anew.
# shellcheck disable=SC2016
if ! grep -qF -e 'filedialog owner=101 title="開く"' "$work/linux.transcript" ||
  ! grep -qF -e '-> "$DIR/demo.mxb"' "$work/linux.transcript"; then
  fail "linux: the demo was not loaded:"$'\n'"$(cat "$work/linux.transcript")"
fi
count=${#states[@]}
previous=
for i in $(seq "$count"); do
  entry=${states[$((i - 1))]}
  file=$(printf '%02d-%s.png' "$i" "${entry%%|*}")
  digest=$("${pixels[@]}" digest "$work/linux/$file") || { fail "linux: $file: $digest"; continue; }
  [ "$digest" != "$previous" ] || fail "linux: $file shows what the state before it showed"
  previous=$digest
done

for host in win32 script; do
  if ! diff -u "$work/linux.transcript" "$work/$host.transcript" >"$work/$host.diff"; then
    fail "$host: the transcript differs from the Linux build's (- Linux, + Windows):"$'\n'"$(cat "$work/$host.diff")"
  fi
  for i in $(seq "$count"); do
    entry=${states[$((i - 1))]}
    file=$(printf '%02d-%s.png' "$i" "${entry%%|*}")
    if ! result=$("${pixels[@]}" same "$work/linux/$file" "$work/$host/$file"); then
      fail "$host: $file differs from the Linux build's: $result"
    fi
  done
done

finish "preview snaps against the Linux build"
