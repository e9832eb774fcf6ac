# bash completion of celltool: its commands, each command's options and their values, and the
# files its words name (.mxb, .dat for convert, .h for the names' header, .json for from-json,
# pictures and folders for bitmap).

# Folders, and the files whose name ends in .EXT (any case).
_celltool_files() {
  local IFS=$'\n' ext=$1
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -d -- "$cur"))
  COMPREPLY+=($(compgen -f -X "!*.@(${ext,,}|${ext^^})" -- "$cur"))
}

_celltool_dirs() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -d -- "$cur"))
}

# The completion itself, with extglob on: it returns wherever it has its answer.
_celltool_complete() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local commands="info check header names convert to-json from-json diff render sheet bitmap help"
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  # flags: options without a value; values: options that take one.
  local command=${COMP_WORDS[1]} flags="" values=""
  case $command in
    info | check) flags="--json" values="--images" ;;
    header) flags="--utf8" values="-o" ;;
    names) flags="--utf8 --allow-empty" values="-o" ;;
    convert | to-json | from-json) values="-o" ;;
    diff) ;;
    render)
      flags="--preview --mirror-x --mirror-y --no-offset --allow-missing"
      values="-o --zoom --background --mode --layer --images"
      ;;
    sheet)
      flags="--power-of-two --allow-missing"
      values="-o --json --cells --padding --border --extrude --max-size --format --animations --images"
      ;;
    bitmap)
      flags="--keep-going --lift-black"
      values="-o --set --transparent-index"
      ;;
    help)
      [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "${commands% help}" -- "$cur"))
      return
      ;;
    *) return ;;
  esac
  flags+=" --help"

  if [[ " $values " == *" $prev "* ]]; then
    case $command:$prev in
      *:--images | bitmap:--set) _celltool_dirs ;;
      bitmap:-o)
        # With --set, -o names a folder; else the bitmap, or the PNG to view it as.
        if [[ " ${COMP_WORDS[*]} " == *" --set "* ]]; then
          _celltool_dirs
        else
          _celltool_files "bmp|png"
        fi
        ;;
      header:-o) _celltool_files h ;;
      to-json:-o | sheet:--json) _celltool_files json ;;
      render:-o | sheet:-o) _celltool_files png ;;
      *:-o) _celltool_files mxb ;;
      *:--zoom) COMPREPLY=($(compgen -W "25 50 75 100 200 400" -- "$cur")) ;;
      *:--background) COMPREPLY=($(compgen -W "white black purple cyan" -- "$cur")) ;;
      *:--mode) COMPREPLY=($(compgen -W "move rect center rotate scalex scaley" -- "$cur")) ;;
      *:--layer) COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8" -- "$cur")) ;;
      *:--format) COMPREPLY=($(compgen -W "hash aseprite multiatlas" -- "$cur")) ;;
      *:--animations) COMPREPLY=($(compgen -W "names none" -- "$cur")) ;;
    esac
    return
  fi
  if [[ $cur == -?* ]]; then
    COMPREPLY=($(compgen -W "$flags $values" -- "$cur"))
    return
  fi

  # Which of the command's words this is: the words before it, less options and their values.
  local i word position=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ " $values " == *" $word "* ]]; then
      ((i++))
    elif [[ $word != -?* ]]; then
      ((position++))
    fi
  done
  case $command:$position in
    convert:0) _celltool_files dat ;;
    from-json:0) _celltool_files json ;;
    names:1) _celltool_files h ;;
    bitmap:0) [[ " ${COMP_WORDS[*]} " == *" --set "* ]] || _celltool_files "png|bmp" ;;
    bitmap:*) ;;
    diff:[01] | *:0) _celltool_files mxb ;;
  esac
}

# compgen -X's patterns are extended ones: extglob is on while the completion runs, and the
# user's setting is put back after it.
_celltool() {
  local extglob_was
  extglob_was=$(shopt -p extglob)
  shopt -s extglob
  _celltool_complete
  eval "$extglob_was"
}
complete -F _celltool celltool
