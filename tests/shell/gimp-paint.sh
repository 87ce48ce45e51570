#!/bin/sh
# A paint program for the end-to-end tests: GIMP in batch mode opens the BMP it is given, paints a
# red 16 x 16 square with its top left corner at (100, 80) and saves the picture over the same
# file. With ORBILINE_TEST_PAINT=none it opens the picture and quits without saving. GIMP gets a
# scratch profile, so that a real one is never touched.
picture=$1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
name=$(printf '%s' "$picture" | sed 's/\\/\\\\/g; s/"/\\"/g')
if [ "${ORBILINE_TEST_PAINT:-square}" = none ]; then
  paint=""
else
  paint="(gimp-context-set-foreground '(255 0 0))
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 100 80 16 16)
  (gimp-edit-fill drawable FILL-FOREGROUND)
  (gimp-selection-none image)
  (file-bmp-save RUN-NONINTERACTIVE image drawable \"$name\" \"$name\")"
fi
HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache \
XDG_DATA_HOME=$scratch/data GIMP2_DIRECTORY=$scratch/gimp \
gimp-console-2.10 -i -d -f -b "
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$name\" \"$name\")))
       (drawable (car (gimp-image-get-active-drawable image))))
  $paint
  (gimp-image-delete image))" -b '(gimp-quit 0)'
