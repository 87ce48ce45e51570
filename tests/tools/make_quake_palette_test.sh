#!/usr/bin/env bash
# make-quake-palette.sh: a palette text with a wrong line writes no source and names only that line.
# Usage: make_quake_palette_test.sh SCRIPT
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

for i in $(seq 0 255); do echo "$i $i $((255 - i))"; done >"$work/good.txt"
check "256 entries" expect 0 "" "$work/good.txt"
check "the source lists them, four a line" grep -qx "    252, 252,   3, 253, 253,   2, 254, 254,   1, 255, 255,   0," "$work/out"
while IFS='|' read -r description text message; do
  { cat "$work/good.txt"; printf '%b' "$text"; } >"$work/bad.txt"
  check "$description" expect 1 "$message" "$work/bad.txt"
  check "$description: no source" test ! -s "$work/out"
  check "$description: one message" test "$(wc -l <"$work/err")" -eq 1
done <<CASES
a 257th entry|1 2 3\n|257 entries instead of 256
a wrong line after 256 entries|1 2\n|line 257: three numbers are needed
no byte after 256 entries|1 2 256\n|line 257: 256 is no byte
CASES
head -n 10 "$work/good.txt" >"$work/short.txt"
echo "x 1 2" >>"$work/short.txt"
check "a wrong early line" expect 1 "line 11: x is no byte" "$work/short.txt"
check "is the only message" test "$(wc -l <"$work/err")" -eq 1
report_checks
