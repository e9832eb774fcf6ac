#!/usr/bin/env bash
# reference_gl_smoke.sh PROGRAM: runs the benchmark briefly; it must exit 0 and print, as its
# last two lines, "ratio 100 R" and "ratio 400 R" with R a positive number.
set -uo pipefail
output=$("$1" --repetitions 2)
status=$?
printf '%s\n' "$output"
if [ $status -ne 0 ]; then
  echo "reference_gl_smoke: exit status $status" >&2
  exit 1
fi
last=$(printf '%s\n' "$output" | tail -n 2)
number='[0-9]+(\.[0-9]+)?'
if ! printf '%s\n' "$last" | head -n 1 | grep -Eqx "ratio 100 $number" ||
   ! printf '%s\n' "$last" | tail -n 1 | grep -Eqx "ratio 400 $number"; then
  echo "reference_gl_smoke: the last lines are not the two ratios:" >&2
  printf '%s\n' "$last" >&2
  exit 1
fi
