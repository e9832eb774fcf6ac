#!/usr/bin/env bash
# cmake --install into a temporary prefix, then what a desktop reads from it: the desktop
# entries, the metadata and the file type through their validators, the icons and programs
# the entries name, the manual pages (rendered, and indexed for whatis), the documentation,
# celltool's shell completion, --help and --version of the installed programs, and a cell
# data file named on the command line, through the script host.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for tool in desktop-file-validate appstreamcli update-mime-database man mandb whatis groff; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

cmake --install "$build" --prefix "$prefix" >/dev/null
programs=(CellEditor RectEditor CellInterpolator CellNameImporter CellDataConverter)
apps=$prefix/share/applications

# Desktop entries: valid, and naming an installed program and icon.
for program in "${programs[@]}"; do
  entry=$apps/io.github.celltoolset.$program.desktop
  [ -f "$entry" ] || { fail "no desktop entry for $program"; continue; }
  desktop-file-validate "$entry" || fail "$entry does not validate"
  grep -q "^Exec=$program\( %f\)\?$" "$entry" || fail "$entry: Exec is not $program"
  grep -q "^Name\[ja\]=" "$entry" || fail "$entry: no Japanese name"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry: no icon $icon"
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
done
# The editors open cell data files from a file manager; the converter takes a file too.
for program in CellEditor RectEditor; do
  grep -qx "MimeType=application/x-celltoolset-cell-data;" \
    "$apps/io.github.celltoolset.$program.desktop" || fail "$program does not open cell data files"
done
grep -qx "Exec=CellNameImporter" "$apps/io.github.celltoolset.CellNameImporter.desktop" ||
  fail "CellNameImporter takes no file"

# AppStream metadata.
report=$(appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml) ||
  fail "the metadata does not validate: $report"
[[ $report != *pedantic* ]] || fail "the metadata has pedantic issues: $report"

# The file type: the database builds from our package without complaint and globs *.mxb.
mime=$prefix/share/mime
messages=$(XDG_DATA_DIRS=$prefix/share update-mime-database "$mime" 2>&1) || fail "update-mime-database failed"
[ -z "$messages" ] || fail "update-mime-database: $messages"
grep -q ":application/x-celltoolset-cell-data:\*\.mxb$" "$mime/globs2" || fail "*.mxb is not globbed"
grep -q "\.dat" "$mime/globs2" && fail "*.dat must not be claimed"

# Manual pages, and --help and --version of the installed programs.
for program in "${programs[@]}"; do
  page=$prefix/share/man/man1/$program.1.gz
  if [ -f "$page" ]; then
    gzip -dc "$page" | grep -q "^\.TH $(echo "$program" | tr a-z A-Z) \"1\"" || fail "$page has no title"
    gzip -dc "$page" | grep -q -- "--ui-script" || fail "$page does not describe --ui-script"
  else
    fail "no manual page for $program"
  fi
  help=$("$prefix/bin/$program" --help) || fail "$program --help exits with $?"
  [[ $help == "Usage: $program "* ]] || fail "$program --help: $help"
  [ "$("$prefix/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
  "$prefix/bin/$program" --bogus 2>/dev/null && fail "$program accepts --bogus"
  [ $? -eq 2 ] || fail "$program --bogus does not exit with 2"
done

# Every manual page renders without a warning, celltool's has a section per command, and
# whatis finds celltool by its name line in an index of the prefix's own.
for program in "${programs[@]}" celltool; do
  page=$prefix/share/man/man1/$program.1.gz
  [ -f "$page" ] || { fail "no manual page for $program"; continue; }
  warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) || fail "man -l $page failed"
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff $page failed"
  [ -z "$warnings" ] || fail "groff $page: $warnings"
  gzip -dc "$page" | grep -q '^\.SH "SEE ALSO"' || fail "$page has no SEE ALSO"
  gzip -dc "$page" | grep -qF 'script\-language.md' || fail "$page does not name the script language"
done
celltool_page=$(gzip -dc "$prefix/share/man/man1/celltool.1.gz")
bs='\'
for command in info check header names convert to-json from-json diff render sheet bitmap help; do
  # Each command's entry opens with its name in bold, as roff writes it (\fBto\-json\fR).
  entry=$'.TP\n'"${bs}fB${command//-/$bs-}${bs}fR"
  [[ $celltool_page == *"$entry"* ]] || fail "celltool's page has no $command"
done
mandb -u -c -q "$prefix/share/man" >/dev/null 2>&1 || fail "mandb cannot index the prefix's pages"
summary=$(MANPATH=$prefix/share/man whatis -l celltool 2>&1) || fail "whatis celltool: $summary"
[[ $summary =~ ^"celltool (1)"\ +"- batch work on cell data files"$ ]] || fail "whatis celltool: $summary"

# The documentation, where --help says the script language is.
doc=$prefix/share/doc/celltoolset
for file in README.md script-language.md cell-json.md sheet-json.md preparing-bitmaps.md \
    examples/demo/demo.mxb examples/demo/README.md; do
  [ -f "$doc/$file" ] || fail "no $doc/$file"
done
cmp -s "$doc/script-language.md" "$source/platform/script/README.md" ||
  fail "script-language.md is not the script language"
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
"$prefix/bin/CellEditor" --help | tr '\n' ' ' |
  grep -qF " $configured/share/doc/celltoolset/script-language.md." ||
  fail "CellEditor --help does not name $configured/share/doc/celltoolset/script-language.md"

# celltool's shell completion, where each shell looks for it, loads.
bash -n "$prefix/share/bash-completion/completions/celltool" || fail "the bash completion does not parse"
[ "$(bash -c 'source "$1" && complete -p celltool' _ \
  "$prefix/share/bash-completion/completions/celltool")" = "complete -F _celltool celltool" ] ||
  fail "the bash completion does not complete celltool"
words=$(cd "$source/examples/demo" && bash -c 'source "$1"
  COMP_WORDS=(celltool names demo.mxb ""); COMP_CWORD=3; _celltool; echo "${COMPREPLY[*]}"' _ \
  "$prefix/share/bash-completion/completions/celltool")
[ "$words" = "demo.h" ] || fail "bash completes the header of names as: $words"
words=$(cd "$source/examples/demo" && bash -c 'source "$1"
  COMP_WORDS=(celltool bitmap ""); COMP_CWORD=2; _celltool; echo "${COMPREPLY[*]}"
  COMP_WORDS=(celltool bitmap --set . --l); COMP_CWORD=4; _celltool; echo "${COMPREPLY[*]}"' _ \
  "$prefix/share/bash-completion/completions/celltool")
[ "$words" = $'image1.bmp image2.bmp\n--lift-black' ] || fail "bash completes bitmap as: $words"
[ -f "$prefix/share/zsh/vendor-completions/_celltool" ] || fail "no zsh completion"
if command -v zsh >/dev/null; then
  zsh -n "$prefix/share/zsh/vendor-completions/_celltool" || fail "the zsh completion does not parse"
fi
[ -f "$prefix/share/fish/vendor_completions.d/celltool.fish" ] || fail "no fish completion"
if command -v fish >/dev/null; then
  fish --no-execute "$prefix/share/fish/vendor_completions.d/celltool.fish" ||
    fail "the fish completion does not parse"
  words=$(cd "$source/examples/demo" &&
    fish -c 'source $argv[1]; complete -C "celltool convert "' \
    "$prefix/share/fish/vendor_completions.d/celltool.fish")
  [ "$words" = "demo.dat" ] || fail "fish completes convert's file as: $words"
  words=$(cd "$source/examples/demo" &&
    fish -c 'source $argv[1]; complete -C "celltool bitmap "; complete -C "celltool bitmap --set . --k"' \
    "$prefix/share/fish/vendor_completions.d/celltool.fish")
  [ "$words" = $'image1.bmp\nimage2.bmp\n--keep-going\tWrite the files that convert even if some do not' ] ||
    fail "fish completes bitmap as: $words"
fi

# A cell data file named on the command line: shown as after Load, or the load failure.
demo=$source/examples/demo/demo.mxb
missing=$prefix/none.mxb
failure='msgbox owner=101 caption="" buttons=ok text="読込に失敗しました" -> ok (unanswered)'
expect() {  # expect DESCRIPTION TRANSCRIPT LINE: the transcript holds the line
  grep -qxF -- "$3" <<<"$2" || fail "$1: no line $3 in
$2"
}
run() { "$prefix/bin/$1" "${@:3}" --ui-script - <<<"$2"; }
expect "CellEditor FILE" "$(run CellEditor 'show 1027' "$demo")" \
  'control 1027 kind=edit text="stand_0" checked=0 enabled=1'
expect "CellEditor missing FILE" "$(run CellEditor '' "$missing")" "$failure"
expect "RectEditor FILE" "$(run RectEditor '' "$demo")" \
  'drawtext window=101 rect=0,410,510,500 "定義済み\nbmp=0 , x=0～64 (64) , y=0～64 (64)\ncenter : 32/58"'
expect "RectEditor missing FILE" "$(run RectEditor '' "$missing")" "$failure"
expect "CellInterpolator FILE" "$(run CellInterpolator 'list 1000' "$demo")" 'list 1000 12 "12 - hit_0"'
expect "CellInterpolator missing FILE" "$(run CellInterpolator '' "$missing")" \
  'msgbox owner=none caption="" buttons=ok text="読込に失敗しました" -> ok (unanswered)'
# The same on the desktop's widgets, offscreen.
expect "CellEditor FILE --ui-host qt" \
  "$(QT_QPA_PLATFORM=offscreen run CellEditor 'show 1027' "$demo" --ui-host qt 2>/dev/null)" \
  'control 1027 kind=edit text="stand_0" checked=0 enabled=1'
# The converter converts the file given, then asks where to save.
converted=$(run CellDataConverter $'reply ok\nfile cancel' "${demo%.mxb}.dat")
expect "CellDataConverter FILE" "$converted" \
  'msgbox owner=none caption="LoadFile()" buttons=ok text="読み込みが正常に終了（ヘッダ有り）\nrect:12 cell:13\ntotal 70576 bytes\n" -> ok'
# No open dialog was shown for the file given.
for program in CellEditor RectEditor CellInterpolator; do
  run $program '' "$demo" | grep -q "^filedialog" && fail "$program FILE showed a file dialog"
done
grep -q '^filedialog.*title="ファイルを開く"' <<<"$converted" && fail "CellDataConverter FILE asked"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "install test passed"
