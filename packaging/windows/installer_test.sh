#!/usr/bin/env bash
# Makes the installer from a finished Windows build and tries it under Wine, in the build's
# own prefix (tests/windows/wine-run.sh): a silent install into a folder of the prefix, then
# the programs, celltool, the Start-menu entries, the .mxb file type and the entry under the
# installed programs are checked; a silent uninstall must take all of them away again.
#   packaging/windows/installer_test.sh BUILD_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no makensis or no Wine).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: installer_test.sh BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)

for tool in makensis wine; do
  if ! command -v "$tool" >/dev/null; then
    echo "installer_test: SKIP: $tool not found (scripts/install-deps.sh windows)"
    exit 77
  fi
done

failures=0
fail() {
  echo "installer_test: FAIL: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "installer_test: FAIL: $*" >&2
  exit 1
}

out="$build/installer-test"
package=$("$root/scripts/package-windows.sh" --from "$build" --out "$out") ||
  die "scripts/package-windows.sh could not package $build"
installer=$(tail -n 1 <<<"$package")
[ -f "$installer" ] || die "the packaging script named no installer: $package"
version=$(sed -n 's/^project([^)]*VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt" | head -n 1)
case "$installer" in
  *-win64-setup.exe) view=/reg:64 ;;
  *) view=/reg:32 ;;  # a 32-bit program's keys, as it sees them on 64-bit Windows
esac

# Wine's menu and file-type export to the desktop stays out of this machine's home: off in
# the prefix, and pointed into the test's folder should it run anyway.
export XDG_DATA_HOME="$out/xdg/data" XDG_CONFIG_HOME="$out/xdg/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
wine_run() { "$root/tests/windows/wine-run.sh" "$build" "$@"; }
wine_run reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f \
  >/dev/null || die "could not set up the Wine prefix $build/wineprefix"

drive_c="$build/wineprefix/drive_c"
dir_name=celltoolset-installer-test
instdir="$drive_c/$dir_name"
windir="C:\\$dir_name"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Cell Toolset"
progid=CellToolset.CellData
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\celltoolset'
programs=(CellEditor RectEditor CellInterpolator CellNameImporter CellDataConverter)
rm -rf "$instdir" "$menu"

# reg query's output with Windows line ends made Unix ones; fails where the key is missing.
reg_query() { wine_run reg query "$@" "$view" 2>/dev/null | tr -d '\r'; }

echo "installer_test: installing $(basename "$installer") into $windir"
wine_run "$installer" /S "/D=$windir" || die "the silent install failed (exit status $?)"

for file in "${programs[@]/%/.exe}" celltool.exe README.txt uninstall.exe \
  demo/demo.mxb demo/demo.dat demo/demo.h demo/image1.bmp demo/README.md \
  icons/application-x-celltoolset-cell-data.ico icons/io.github.celltoolset.CellEditor.ico; do
  [ -f "$instdir/$file" ] || fail "not installed: $file"
done

# Every program starts and answers --version, by its installed path.
for program in "${programs[@]}" celltool; do
  answer=$(wine_run "$windir\\$program.exe" --version 2>&1 | tr -d '\r') ||
    fail "$program.exe --version exited with status $?: $answer"
  [ "$answer" = "$program $version" ] || fail "$program.exe --version said '$answer', not '$program $version'"
done

# The installed demo character is whole: celltool finds its cells and bitmaps fine.
report=$(wine_run "$windir\\celltool.exe" check "$windir\\demo\\demo.mxb" 2>&1 | tr -d '\r') ||
  fail "celltool.exe check of the installed demo failed: $report"

# The Start-menu entries, each a link to its program.
for program in "${programs[@]}"; do
  link=$(find "$menu" -maxdepth 1 -name "*($program).lnk" 2>/dev/null | head -n 1)
  if [ -z "$link" ]; then
    fail "no Start-menu entry for $program in $menu"
  elif ! strings -a -e l "$link" | grep -qiF "$program.exe"; then
    fail "$link does not point at $program.exe"
  fi
done
[ -f "$menu/README.lnk" ] || fail "no Start-menu entry for the README"

# The .mxb file type: the extension names the ProgID, which opens CellEditor with the file.
reg_query 'HKCR\.mxb' /ve | grep -qF "$progid" || fail "HKCR\\.mxb does not name $progid"
command=$(reg_query "HKCR\\$progid\\shell\\open\\command" /ve) || fail "no open command for $progid"
grep -qF "\"$windir\\CellEditor.exe\" \"%1\"" <<<"$command" ||
  fail "the open command of $progid is not CellEditor with the file: $command"
reg_query "HKCR\\$progid\\DefaultIcon" /ve | grep -qiF 'application-x-celltoolset-cell-data.ico' ||
  fail "$progid has no icon"
reg_query "$uninstall_key" /v UninstallString | grep -qiF "$windir\\uninstall.exe" ||
  fail "no entry under the installed programs ($uninstall_key)"
reg_query "$uninstall_key" /v DisplayVersion | grep -qF "$version" ||
  fail "the installed programs' entry does not say $version"

echo "installer_test: uninstalling"
wine_run "$windir\\uninstall.exe" /S || fail "the silent uninstall failed (exit status $?)"
# The uninstaller runs on from a copy of itself in the temporary folder; wait for it.
for _ in $(seq 1 120); do
  [ -e "$instdir" ] || break
  sleep 0.5
done
if [ -e "$instdir" ]; then
  fail "files left after uninstalling: $(cd "$instdir" && find . -mindepth 1 | tr '\n' ' ')"
fi
[ ! -e "$menu" ] || fail "Start-menu entries left after uninstalling: $(find "$menu" -mindepth 1 | tr '\n' ' ')"
! reg_query 'HKCR\.mxb' >/dev/null || fail "HKCR\\.mxb left after uninstalling"
! reg_query "HKCR\\$progid" >/dev/null || fail "HKCR\\$progid left after uninstalling"
! reg_query "$uninstall_key" >/dev/null || fail "$uninstall_key left after uninstalling"

if [ "$failures" -gt 0 ]; then
  echo "installer_test: $failures checks failed" >&2
  exit 1
fi
echo "installer_test: passed"
