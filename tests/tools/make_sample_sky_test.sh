#!/usr/bin/env bash
# make-sample-sky's command line: a face size is taken whole or refused, never misread.
# Usage: make_sample_sky_test.sh MAKE_SAMPLE_SKY
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

check "a plain sky of 16-pixel faces" expect 0 "" --plain "$work/plain" 16
check "six faces of 16 x 16" test "$(od -An -tu2 -j12 -N4 "$work/plaindn.tga" | tr -s ' ')" = " 16 16"
# 4294967312 is 2^32 + 16: read as an int it would pass for 16.
for size in 4294967312 16px 15 8193 "" -16; do
  check "size '$size' is refused" expect 2 "SIZE must be 16 to 8192" "$work/sky" "$size"
done
check "nothing written for a refused size" test ! -e "$work/skyft.tga"
report_checks
