#!/usr/bin/env bash
# The fuzz targets of tests/fuzz, built with Clang in their own tree (build-fuzz).
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   a long run of one target
#   scripts/fuzz.sh regress    every target over its seed corpus and its reproducers, once
#   scripts/fuzz.sh seeds      lays the seed corpora and reproducers out anew in the tree
#   scripts/fuzz.sh build      builds the targets only
# Targets: cell_file old_layout cell_header cell_bitmap rect_bitmap preview source_image.
# A long run keeps what it finds in build-fuzz/corpus/TARGET (seeded from the tree's corpus)
# and a failing input in build-fuzz/artifacts/TARGET/; the tree's corpus stays small. It uses
# the target's dictionary of tests/fuzz/*.dict. To go on past a crash (a known fault not yet
# mended), add -fork=1 -ignore_crashes=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree="$root/build-fuzz"
fuzz="$root/tests/fuzz"
targets=(cell_file old_layout cell_header cell_bitmap rect_bitmap preview source_image)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs started side by side build one after the other.
build() {
  mkdir -p "$tree"
  (
    flock 9
    cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCELL_FUZZ=ON \
      -DCELL_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    ninja -C "$tree" "$@"
  ) 9>"$tree/.build-lock"
}

# The options of a target's runs: a bitmap reader may not allocate more than its file can
# fill, which a limit far below what a short file declares shows.
options() {
  case $1 in
    cell_bitmap | rect_bitmap) echo "-malloc_limit_mb=8" ;;
    # A picture may be as large as its compressed pixels can fill: 64 MiB is 1024 x 1024
    # colours many times over, and no seed comes near.
    source_image) echo "-malloc_limit_mb=64" ;;
    *) echo "" ;;
  esac
}

# Reproducers that still fail until the change that mends them lands: "target/file reason".
pending() { grep -v '^#' "$fuzz/regressions/pending.txt" 2>/dev/null | awk 'NF {print $1}'; }

regress() {
  build fuzz_targets
  local failed=0 target file log
  local -a inputs
  log=$(mktemp)
  trap 'rm -f "$log"' RETURN
  mapfile -t waiting < <(pending)
  for target in "${targets[@]}"; do
    inputs=()
    for file in "$fuzz/corpus/$target"/* "$fuzz/regressions/$target"/*; do
      [ -f "$file" ] || continue
      local name="${file#"$fuzz/regressions/"}"
      if [[ " ${waiting[*]:-} " == *" $name "* ]]; then continue; fi
      inputs+=("$file")
    done
    # shellcheck disable=SC2046
    if "$tree/tests/fuzz/${target}_fuzz" $(options "$target") "${inputs[@]}" >"$log" 2>&1; then
      echo "fuzz regression $target: ${#inputs[@]} inputs passed"
    else
      echo "fuzz regression $target: FAILED"
      tail -n 40 "$log"
      failed=1
    fi
  done
  for name in "${waiting[@]}"; do
    target=${name%%/*}
    # shellcheck disable=SC2046
    if "$tree/tests/fuzz/${target}_fuzz" $(options "$target") "$fuzz/regressions/$name" \
      >"$log" 2>&1; then
      echo "fuzz regression $name: passes now; take it off tests/fuzz/regressions/pending.txt"
    else
      echo "fuzz regression $name: still fails, pending its fix:" \
        "$(grep -m1 "^$name" "$fuzz/regressions/pending.txt" | cut -d' ' -f2-)"
      grep -m2 -E "^==[0-9]+== ?ERROR|runtime error" "$log" | sed 's/^/    /' || true
    fi
  done
  return $failed
}

seeds() {
  build make_demo make_fuzz_seeds
  local demo
  demo=$(mktemp -d)
  trap 'rm -rf "$demo"' RETURN
  ASAN_OPTIONS=detect_leaks=0 "$tree/examples/generator/make_demo" "$demo"
  rm -rf "$fuzz/corpus"
  find "$fuzz/regressions" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
  ASAN_OPTIONS=detect_leaks=0 "$tree/tests/fuzz/make_fuzz_seeds" "$demo" "$fuzz"
}

long_run() {
  local target=$1 seconds=$2
  shift 2
  [[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz.sh: no target $target" >&2; exit 2; }
  build "${target}_fuzz"
  local work="$tree/corpus/$target" artifacts="$tree/artifacts/$target/"
  mkdir -p "$work" "$artifacts"
  cp -n "$fuzz/corpus/$target"/* "$work"/ 2>/dev/null || true
  local -a dict=()
  case $target in
    cell_bitmap | rect_bitmap) dict=(-dict="$fuzz/bitmap.dict") ;;
    cell_header | preview) dict=(-dict="$fuzz/$target.dict") ;;
  esac
  "$tree/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${dict[@]}" "$@" "$work"
}

case ${1:-} in
  build) build fuzz_targets ;;
  regress) regress ;;
  seeds) seeds ;;
  "" | -h | --help) sed -n "2,10p" "$0" ;;
  *) long_run "$@" ;;
esac
