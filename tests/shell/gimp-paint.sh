#!/bin/sh
# A paint program for the end-to-end tests: GIMP in batch mode, with a scratch profile so that a
# real one is never touched, opens the BMP it is given, paints a red 16 x 16 square with its top
# left corner at (100, 80) and saves the picture over the same file. With ORBILINE_TEST_PAINT=none
# it opens the picture and quits without saving.
picture=$1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
if [ "${ORBILINE_TEST_PAINT:-square}" = none ]; then
  "$(dirname "$0")/gimp-batch.sh" "$scratch" "$picture"
else
  "$(dirname "$0")/gimp-batch.sh" "$scratch" "$picture" --paint --save "$picture"
fi
