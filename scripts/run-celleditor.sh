#!/usr/bin/env bash
# Installs what is missing, builds, and starts CellEditor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
editor="$root/build/celleditor/CellEditor"
demo="$root/examples/demo/demo.mxb"
if [ -f "$demo" ]; then
  echo "To open the demo character, press Load and choose $demo"
fi
exec "$editor" "$@"
