#!/usr/bin/env bash
# A private X server for the tests that run the desktop host on a real display:
#   xserver.sh start DIR   starts Xvfb on a free display; DIR/env then holds DISPLAY and
#                          XAUTHORITY for the tests (one assignment a line)
#   xserver.sh stop DIR    stops it
set -euo pipefail
action=$1
dir=$2

stop() {
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  rm -f "$dir/env"
}

case "$action" in
  start)
    command -v Xvfb >/dev/null || { echo "xserver: Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 1; }
    mkdir -p "$dir"
    stop
    auth="$dir/Xauthority"
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    rm -f "$auth" "$dir/display"
    touch "$auth"
    # The server takes every cookie of its file; the display number is known only once it runs.
    xauth -q -f "$auth" add ":0" MIT-MAGIC-COOKIE-1 "$cookie"
    # -noreset: the server would reset, refusing connections, whenever its last client left.
    Xvfb -displayfd 3 -auth "$auth" -nolisten tcp -noreset -screen 0 1280x1024x24 \
      3>"$dir/display" >"$dir/log" 2>&1 </dev/null &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
      [ -s "$dir/display" ] && break
      kill -0 "$(cat "$dir/pid")" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
      sleep 0.1
    done
    number=$(tr -dc '0-9' <"$dir/display")
    [ -n "$number" ] || { echo "xserver: Xvfb did not start" >&2; cat "$dir/log" >&2; stop; exit 1; }
    xauth -q -f "$auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
    printf 'DISPLAY=:%s\nXAUTHORITY=%s\n' "$number" "$auth" >"$dir/env"
    echo "xserver: Xvfb on :$number"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: xserver.sh start|stop DIR" >&2
    exit 2
    ;;
esac
