#!/usr/bin/env bash
# Builds a Release tree (without the tests) and the Debian package from it; prints the
# package's path as the last line. Install it with: apt-get install ./PACKAGE.deb
#   scripts/package.sh [BUILD_DIR]     (default build-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-release}
"$root/scripts/install-deps.sh"
# The build's and CPack's reports go to standard error, so the path stays the last line.
# Installed under /usr, so the paths the programs and manual pages name are the package's.
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DCELL_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >&2
rm -f "$dir"/*.deb
(cd "$dir" && cpack --config CPackConfig.cmake >&2)
package=$(ls "$dir"/*.deb)
echo "$(cd "$(dirname "$package")" && pwd)/$(basename "$package")"
