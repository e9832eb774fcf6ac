#!/usr/bin/env bash
# Installs what is missing, builds, and starts CellEditor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
editor="$root/build/celleditor/CellEditor"
if [ ! -x "$editor" ]; then
  echo "CellEditor is not part of this build yet: the cell editor has not been written." >&2
  echo "CellNameImporter and CellDataConverter are in $root/build (run them with --ui-script)." >&2
  exit 1
fi
echo "Open the demo character: $root/examples/demo/demo.mxb"
exec "$editor" "$@"
