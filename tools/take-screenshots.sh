#!/usr/bin/env bash
# Takes the manual's screenshots of the real window: starts the built editor on a private X
# server with settings of its own (the checkout's manual, templates and sample sky, as
# tools/run-orbiline.sh sets them up), waits for its window and captures it with ImageMagick
# into docs/manual/images/. Then GIMP's Filters menu with the build's plug-ins, on a view the
# build's orbiline-tool extracted, in a GIMP profile of its own.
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
for needed in xvfb-run import convert xwininfo xdotool gimp; do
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

# The windows shown on the root, one "ID WxH+X+Y" line each (menus that were once shown stay as
# unmapped windows).
shown_windows() {
  local window geometry
  xwininfo -root -children |
    awk '$1 ~ /^0x/ { for (i = NF; i > 0; i--) if ($i ~ /^[0-9]+x[0-9]+\+/) { print $1, $i; break } }' |
    while read -r window geometry; do
      if xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; then echo "$window $geometry"; fi
    done
}

# shoot_gimp_menu NAME: GIMP's Filters ▸ Orbiline submenu, opened from the keyboard over a view,
# cut out with the menu bar's "Filters" above it, as images/NAME.png
shoot_gimp_menu() {
  local name=$1 profile="$work/gimp-home" id="" tries popups geometry
  mkdir -p "$profile/gimp/plug-ins"
  cp "$build"/plug-ins/Orbiline*.8bf "$profile/gimp/plug-ins/"
  "$build/tools/orbiline-tool" extract "$build/resources/sample-sky/skyft.tga" "$work/view.bmp" \
    --heading 30 --pitch 10 --size 640x480 >/dev/null
  HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_CACHE_HOME="$profile/cache" \
    XDG_DATA_HOME="$profile/data" GIMP2_DIRECTORY="$profile/gimp" LC_ALL=C.UTF-8 LANGUAGE=C \
    gimp --new-instance --no-splash "$work/view.bmp" >"$work/gimp.log" 2>&1 &
  pid=$!
  for tries in $(seq 300); do
    id=$(xdotool search --name '^\[view\].* GIMP$' 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "take-screenshots: gimp ended early" >&2; cat "$work/gimp.log" >&2; exit 1; }
    sleep 0.5
  done
  [ -n "$id" ] || { echo "take-screenshots: no GIMP image window appeared" >&2; exit 1; }
  sleep 5  # GIMP builds its menus after the window shows
  shown_windows | sort >"$work/windows-before"
  # Filte_rs, then from its last item (Goat-exercise) up past Script-Fu to Orbiline, and open it.
  timeout 20 xdotool windowfocus --sync "$id" key --delay 300 alt+r End Up Up Right ||
    { echo "take-screenshots: GIMP did not take the keys" >&2; exit 1; }
  for tries in $(seq 20); do
    popups=$(shown_windows | sort | comm -13 "$work/windows-before" -)
    [ "$(printf '%s\n' "$popups" | grep -c .)" -ge 2 ] && break
    sleep 0.5
  done
  [ "$(printf '%s\n' "$popups" | grep -c .)" -eq 2 ] ||
    { echo "take-screenshots: the menu and its submenu did not open" >&2; exit 1; }
  sleep 1
  # Both menus together, with 30 pixels above for the menu bar and 4 around the rest.
  geometry=$(printf '%s\n' "$popups" | awk '{
      split($2, g, /[x+]/); r = g[3] + g[1]; b = g[4] + g[2]
      if (NR == 1 || g[3] < x) x = g[3]; if (NR == 1 || g[4] < y) y = g[4]
      if (r > right) right = r; if (b > bottom) bottom = b }
    END { x -= 4; y -= 30; printf "%dx%d+%d+%d", right + 4 - x, bottom + 4 - y, x, y }')
  import -window root -crop "$geometry" +repage "$work/$name.png"
  convert "$work/$name.png" -strip -colors 256 -define png:compression-level=9 "$images/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  echo "written: $images/$name.png ($geometry)"
}

shoot window "$build/resources/sample-sky/skyft.tga" Right Right Right Right Up
shoot plain-template "$build/resources/templates/plainft.tga"
shoot_gimp_menu gimp-menu
