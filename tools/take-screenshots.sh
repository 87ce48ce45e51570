#!/usr/bin/env bash
# Takes the manual's screenshots of the real window: starts the built editor on a private X
# server with settings of its own (the checkout's manual, templates and sample sky, as
# tools/run-orbiline.sh sets them up), waits for its window and captures it with ImageMagick
# into docs/manual/images/.
#
#   tools/take-screenshots.sh [BUILD_FOLDER]      (default build/release, built beforehand)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup-common.sh"
build=$(cd "${1:-$orbiline_root/build/release}" && pwd)
images="$orbiline_root/docs/manual/images"

program=$(orbiline_program "$build")
if [ -z "$program" ]; then
  echo "take-screenshots: $build holds no orbiline program; build the orbiline target first." >&2
  exit 1
fi
for needed in xvfb-run import convert xwininfo xdotool; do
  command -v "$needed" >/dev/null || { echo "take-screenshots: $needed is missing" >&2; exit 1; }
done

# One private X server for the whole run; the script runs itself again inside it.
if [ "${ORBILINE_SCREENSHOT_DISPLAY:-}" != yes ]; then
  exec env ORBILINE_SCREENSHOT_DISPLAY=yes xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config" "$work/runtime" "$images"
chmod 700 "$work/runtime"
orbiline_checkout_settings "$build" "$work/xdg/Kavrel/Orbiline.conf" "$work/plug-ins" >/dev/null
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/xdg" XDG_RUNTIME_DIR="$work/runtime"

# shoot NAME FILE [KEYS...]: the editor's whole window on the cube map of FILE, turned with the
# keys given (as xdotool names them), as images/NAME.png
shoot() {
  local name=$1 file=$2 id="" geometry tries
  shift 2
  "$program" "$file" &
  pid=$!
  for tries in $(seq 100); do
    id=$(xwininfo -root -tree | awk '/Orbiline by Kavrel/ { print $1; exit }')
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "take-screenshots: orbiline ended early" >&2; exit 1; }
    sleep 0.2
  done
  [ -n "$id" ] || { echo "take-screenshots: no Orbiline window appeared" >&2; exit 1; }
  if [ $# -gt 0 ]; then
    timeout 20 xdotool windowfocus --sync "$id" key --delay 50 "$@" ||
      { echo "take-screenshots: the window did not take the keys" >&2; exit 1; }
  fi
  sleep 3  # the first complete drawing of the 3D view
  geometry=$(xwininfo -id "$id" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }')
  import -window root -crop "$geometry" +repage "$work/$name.png"
  # Palette PNG at full quality keeps each picture at a few tens of kilobytes.
  convert "$work/$name.png" -strip -colors 256 -define png:compression-level=9 "$images/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  echo "written: $images/$name.png ($geometry)"
}

shoot window "$build/resources/sample-sky/skyft.tga" Right Right Right Right Up
shoot plain-template "$build/resources/templates/plainft.tga"
