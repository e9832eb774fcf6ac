#!/usr/bin/env bash
# Installs the consumer check's pinned npm packages into a folder of the build tree, so that
# node_modules never lands in the source tree:
#   setup.sh SOURCE_DIR BUILD_DIR
# copies package.json, package-lock.json and the check script from SOURCE_DIR to BUILD_DIR and
# runs npm ci there. npm ci is skipped when BUILD_DIR already holds an install of the same lock,
# so that a second run needs no network.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: setup.sh SOURCE_DIR BUILD_DIR" >&2; exit 2; }
source_dir=$1
build_dir=$2

for tool in node npm; do
  command -v "$tool" >/dev/null ||
    { echo "consumer setup: $tool is not on PATH; scripts/install-deps.sh installs it" >&2; exit 1; }
done

mkdir -p "$build_dir"
cp "$source_dir/pixi_check.mjs" "$build_dir/"
if cmp -s "$source_dir/package.json" "$build_dir/package.json" &&
   cmp -s "$source_dir/package-lock.json" "$build_dir/package-lock.json" &&
   [ -f "$build_dir/node_modules/.package-lock.json" ]; then
  echo "consumer setup: node_modules in $build_dir is up to date"
  exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$build_dir/"
cd "$build_dir"
if ! npm ci --no-audit --no-fund; then
  rm -rf node_modules
  echo "consumer setup: npm ci failed in $build_dir (is the npm registry reachable?)" >&2
  exit 1
fi
