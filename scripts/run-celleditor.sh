#!/usr/bin/env bash
# Installs what is missing, builds CellEditor (and nothing else), and starts it. Arguments
# go to CellEditor: scripts/run-celleditor.sh examples/demo/demo.mxb opens the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$root/build" CellEditor
if [ $# -eq 0 ]; then
  echo "To open the demo character: $0 $root/examples/demo/demo.mxb"
fi
exec "$root/build/celleditor/CellEditor" "$@"
