#!/usr/bin/env bash
# Makes the Windows packages of the toolset: a portable .zip and an installer (NSIS).
#   scripts/package-windows.sh [x86_64|i686]
#       cross-builds a Release tree without the tests (build-windows-release/, or
#       build-windows-release-i686/) and packages it; 64-bit unless i686 is given
#   scripts/package-windows.sh --from BUILD_DIR [--out DIR]
#       packages the programs of an existing Windows build (its architecture read from its
#       celltool.exe) into DIR (default BUILD_DIR/package), without building
# Prints the .zip's path, then the installer's as the last line. Installs what is missing
# first, through scripts/install-deps.sh windows. JOBS=N limits the build to N jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: package-windows.sh [x86_64|i686]" >&2
  echo "       package-windows.sh --from BUILD_DIR [--out DIR]" >&2
  exit 2
}
fail() {
  echo "package-windows: $*" >&2
  exit 1
}

arch=
from=
out=
while [ $# -gt 0 ]; do
  case "$1" in
    x86_64 | i686) arch=$1 ;;
    --from) [ $# -ge 2 ] || usage; from=$2; shift ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift ;;
    *) usage ;;
  esac
  shift
done
if [ -n "$from" ] && [ -n "$arch" ]; then usage; fi

# Where each program's .exe is in a build tree, in the order of the Start menu.
programs=(CellEditor RectEditor CellInterpolator CellNameImporter CellDataConverter)
declare -A exe_dir=(
  [CellEditor]=celleditor [RectEditor]=recteditor [CellInterpolator]=interpolator
  [CellNameImporter]=nameimporter [CellDataConverter]=converter [celltool]=tools/celltool)

# The one version of the project: project(... VERSION x.y.z ...) in the top CMakeLists.txt.
version=$(sed -n 's/^project([^)]*VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt" | head -n 1)
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no x.y.z version in project() of $root/CMakeLists.txt"

if [ -z "$from" ]; then
  "$root/scripts/install-deps.sh" windows >&2
  arch=${arch:-x86_64}
  if [ "$arch" = x86_64 ]; then build="$root/build-windows-release"; else build="$root/build-windows-release-$arch"; fi
  # The build's reports go to standard error, so the paths stay the last lines.
  deps="$root/build-windows-deps/$arch"
  "$root/scripts/windows-libpng.sh" "$arch" "$deps" >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCELL_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" -DCMAKE_PREFIX_PATH="$deps" >&2
  ninja -C "$build" ${JOBS:+-j "$JOBS"} "${programs[@]}" celltool >&2
else
  [ -d "$from" ] || fail "no build folder $from"
  build=$(cd "$from" && pwd)
fi
out=${out:-$build/package}
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in makensis zip rsvg-convert icotool wrestool x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/install-deps.sh windows)"
done

for program in "${programs[@]}" celltool; do
  exe="$build/${exe_dir[$program]}/$program.exe"
  [ -f "$exe" ] || fail "$exe is missing: is $build a finished Windows build?"
done

# The architecture the build was made for, from its executable's header.
format=$(x86_64-w64-mingw32-objdump -f "$build/tools/celltool/celltool.exe" | sed -n 's/.*file format //p')
case "$format" in
  pei-x86-64) built=x86_64 ;;
  pei-i386) built=i686 ;;
  *) fail "$build/tools/celltool/celltool.exe is not a Windows executable ($format)" ;;
esac
[ -z "$arch" ] || [ "$arch" = "$built" ] || fail "$build holds $built programs, not $arch"
arch=$built
if [ "$arch" = x86_64 ]; then bits=win64; else bits=win32; fi
strip="${arch}-w64-mingw32-strip"
command -v "$strip" >/dev/null || fail "$strip not found (scripts/install-deps.sh windows)"

base="celltoolset-$version-$bits"
work="$out/work"
stage="$work/$base"
rm -rf "$work"
mkdir -p "$stage/demo" "$work/icons"

# The programs without their symbols, the Windows README with CRLF line ends for Notepad
# of old, and the demo character.
for program in "${programs[@]}" celltool; do
  "$strip" -o "$stage/$program.exe" "$build/${exe_dir[$program]}/$program.exe"
done
for program in "${programs[@]}"; do
  if ! wrestool -l -t 14 "$stage/$program.exe" 2>/dev/null | grep -q group_icon; then
    echo "package-windows: warning: $program.exe carries no icon (cell_windows_icon of packaging/windows/icons.cmake)" >&2
  fi
done
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$bits/" -e 's/$/\r/' \
  "$root/packaging/windows/README.txt" >"$stage/README.txt"
demo="$root/examples/demo"
cp "$demo/README.md" "$demo/demo.mxb" "$demo/demo.dat" "$demo/demo.h" "$demo"/image*.bmp "$stage/demo/"

# The installer's icons: the programs' and the file type's, as the programs carry them.
for svg in "$root"/packaging/icons/*.svg; do
  name=$(basename "$svg" .svg)
  cmake -DSVG="$svg" -DICO="$work/icons/$name.ico" -DRSVG_CONVERT="$(command -v rsvg-convert)" \
    -DICOTOOL="$(command -v icotool)" -P "$root/packaging/windows/make_ico.cmake" >&2
done

# The Start-menu entries from the desktop entries: "Name[ja] (Name)", Comment[ja] as the tip.
nsis_text() { sed -e 's/\$/$$/g' -e 's/"/$\\"/g'; }
desktop_key() { sed -n "s/^$2=//p" "$1" | head -n 1 | nsis_text; }
programs_nsh="$work/programs.nsh"
{
  printf '\xef\xbb\xbf'  # UTF-8 byte-order mark: makensis reads the file as UTF-8
  echo '; Made by scripts/package-windows.sh from packaging/applications/*.desktop.'
  echo '!macro CELL_PROGRAMS DO'
  for program in "${programs[@]}"; do
    entry="$root/packaging/applications/io.github.celltoolset.$program.desktop"
    [ -f "$entry" ] || fail "no desktop entry $entry"
    name=$(desktop_key "$entry" 'Name')
    name_ja=$(desktop_key "$entry" 'Name\[ja\]')
    comment_ja=$(desktop_key "$entry" 'Comment\[ja\]')
    if [ -z "$name" ] || [ -z "$name_ja" ]; then fail "$entry has no Name= or Name[ja]="; fi
    # shellcheck disable=SC2016  # ${DO} is the macro's own parameter, for makensis
    printf '  !insertmacro ${DO} "%s" "%s (%s)" "%s" "io.github.celltoolset.%s"\n' \
      "$program" "$name_ja" "$name" "$comment_ja" "$program"
  done
  echo '!macroend'
} >"$programs_nsh"

zip_file="$out/$base.zip"
installer="$out/$base-setup.exe"
rm -f "$zip_file" "$installer"
(cd "$work" && zip -q -r -9 -X "$zip_file" "$base") || fail "zip could not write $zip_file"

# Warnings are errors, so that a missing file cannot slip into a package.
makensis -V2 -WX -INPUTCHARSET UTF8 -NOCD \
  -DVERSION="$version" -DARCH="$arch" -DSTAGE="$stage" -DICONS="$work/icons" \
  -DPROGRAMS="$programs_nsh" -DOUTFILE="$installer" \
  "$root/packaging/windows/installer.nsi" >&2 || fail "makensis could not make $installer"

echo "$zip_file"
echo "$installer"
