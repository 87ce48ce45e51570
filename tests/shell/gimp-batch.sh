#!/bin/sh
# GIMP in batch mode for the end-to-end tests, with the folder PROFILE in place of the user's own
# settings, so that a real profile is never touched. GIMP keeps its profile in PROFILE/gimp and
# loads plug-ins from PROFILE/plug-ins too, as from a folder added in its preferences.
#   gimp-batch.sh PROFILE --list
#     prints "PROCEDURE MENU-PATH" for every procedure whose name begins with plug-in-orbiline.
#   gimp-batch.sh PROFILE PICTURE [--paint] [--group] [--run PROCEDURE] [--save FILE]
#     opens the picture; --paint paints a red 16 x 16 square with its top left corner at (100, 80);
#     --group puts the image's layer into a layer group;
#     --run runs the procedure on the image, and when it fails, GIMP prints why and the script
#     goes on; --save saves the image as a BMP.
profile=$1
shift
quoted() { printf '"%s"' "$(printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g')"; }

if [ "$1" = --list ]; then
  script="(let* ((found (gimp-plugins-query \"\"))
       (paths (cadr found))
       (names (list-ref found 11)))
  (gimp-message-set-handler CONSOLE)
  (while (pair? names)
    (if (string=? (substring (car names) 0 (min 16 (string-length (car names)))) \"plug-in-orbiline\")
        (gimp-message (string-append (car names) \" \" (car paths))))
    (set! names (cdr names))
    (set! paths (cdr paths))))"
else
  picture=$(quoted "$1")
  shift
  steps=""
  while [ $# -gt 0 ]; do
    case $1 in
      --paint) steps="$steps
  (gimp-context-set-foreground '(255 0 0))
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 100 80 16 16)
  (gimp-edit-fill (car (gimp-image-get-active-drawable image)) FILL-FOREGROUND)
  (gimp-selection-none image)" ;;
      --group) steps="$steps
  (let ((layer (car (gimp-image-get-active-layer image)))
        (group (car (gimp-layer-group-new image))))
    (gimp-image-insert-layer image group 0 0)
    (gimp-image-reorder-item image layer group 0))" ;;
      --run) steps="$steps
  (catch #f ($2 RUN-NONINTERACTIVE image (car (gimp-image-get-active-drawable image))))"; shift ;;
      --save) saved=$(quoted "$2"); steps="$steps
  (file-bmp-save RUN-NONINTERACTIVE image (car (gimp-image-get-active-drawable image)) $saved $saved)"
        shift ;;
      *) echo "gimp-batch.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
  done
  script="(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE $picture $picture))))$steps
  (gimp-image-delete image))"
fi

mkdir -p "$profile" || exit 1
printf '(plug-in-path %s)\n' "$(quoted "\${gimp_dir}/plug-ins:\${gimp_plug_in_dir}/plug-ins:$profile/plug-ins")" \
  >"$profile/gimprc" || exit 1
HOME=$profile XDG_CONFIG_HOME=$profile/config XDG_CACHE_HOME=$profile/cache \
XDG_DATA_HOME=$profile/data GIMP2_DIRECTORY=$profile/gimp \
exec gimp-console-2.10 -i -d -f -g "$profile/gimprc" -b "$script" -b '(gimp-quit 0)'
