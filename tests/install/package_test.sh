#!/usr/bin/env bash
# The Debian package of the current build tree: CPack makes it (dpkg-shlibdeps computes the
# libraries it needs), and dpkg-deb shows that it holds everything an install has and
# depends on Qt, libdeflate and the dialogs' font; the documentation and celltool's shell
# completion are in it. scripts/package.sh makes the Release one.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
package=$(ls "$out"/*.deb)
[ "$(basename "$package")" = "celltoolset_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package name $(basename "$package")"

contents=$(dpkg-deb --contents "$package" | awk '{print $6}')
id=io.github.celltoolset
for program in CellEditor RectEditor CellInterpolator CellNameImporter CellDataConverter; do
  for path in ./usr/bin/$program ./usr/share/applications/$id.$program.desktop \
      ./usr/share/icons/hicolor/scalable/apps/$id.$program.svg \
      ./usr/share/man/man1/$program.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "no $path in the package"
  done
done
doc=./usr/share/doc/celltoolset
for path in ./usr/share/mime/packages/$id.xml ./usr/share/metainfo/$id.celltoolset.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/mimetypes/application-x-celltoolset-cell-data.svg \
    ./usr/bin/celltool ./usr/share/man/man1/celltool.1.gz \
    $doc/README.md $doc/script-language.md $doc/cell-json.md $doc/sheet-json.md \
    $doc/preparing-bitmaps.md \
    $doc/examples/demo/demo.mxb ./usr/share/bash-completion/completions/celltool \
    ./usr/share/zsh/vendor-completions/_celltool ./usr/share/fish/vendor_completions.d/celltool.fish; do
  grep -qxF "$path" <<<"$contents" || fail "no $path in the package"
done
grep -q "^./usr/lib\|^./usr/include\|^./usr/share/mime/mime.cache" <<<"$contents" &&
  fail "the package holds files that are not ours to ship"

depends=$(dpkg-deb --field "$package" Depends)
for needed in libqt6widgets6 libdeflate0 fonts-ipafont-gothic libc6; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb --field "$package" Version)" = "$version" ] || fail "version"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "package test passed"
