#!/usr/bin/env bash
# Builds the project and starts the editor as an installed copy would run: with a machine-wide
# settings file of the checkout's own (in the build folder) that names the checkout's manual, the
# build's templates and its sample sky as the cube map to open. Arguments go to the editor.
#
#   tools/run-orbiline.sh [FILE]          the editor, on FILE or else the sample sky
#   tools/run-orbiline.sh --tool [ARGS]   orbiline-tool with ARGS; without ARGS, a demonstration
#                                         of it on the sample sky
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup-common.sh"
build="$orbiline_root/build/release"

if [ "${1:-}" != --tool ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Orbiline needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set): run this from a" \
       "desktop session, or under a private X server with: xvfb-run -a $0${*:+ $*}." >&2
  exit 1
fi

orbiline_install_packages
orbiline_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

tool="$build/tools/orbiline-tool"
sample="$build/resources/sample-sky"
mkdir -p "$build/plug-ins"
orbiline_checkout_settings "$build" "$build/xdg/Kavrel/Orbiline.conf" "$build/plug-ins"
export XDG_CONFIG_DIRS="$build/xdg:${XDG_CONFIG_DIRS:-/etc/xdg}"

if [ "${1:-}" = --tool ]; then
  shift
  if [ $# -gt 0 ]; then
    exec "$tool" "$@"
  fi
  output="$orbiline_root/build/sample-output"
  mkdir -p "$output"
  echo "== the sample sky"
  "$tool" info "$sample/skyft.tga"
  echo "== converted to $output/sky"
  "$tool" convert "$sample/skyup.tga" "$output/sky"
  "$tool" info "$output/skyft.tga"
  echo "== the view ahead and a little to the right, as the paint program would get it"
  "$tool" extract "$output/skyft.tga" "$output/view.bmp" --heading 30 --pitch 10 --size 800x600
  echo "written: $output/view.bmp (800 x 600, 24-bit BMP)"
  exit 0
fi

program=$(orbiline_program "$build")
if [ -z "$program" ]; then
  echo "The editor is not part of this build yet; tools/run-orbiline.sh --tool runs orbiline-tool" \
       "instead." >&2
  exit 1
fi
exec "$program" "$@"
