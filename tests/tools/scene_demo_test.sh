#!/usr/bin/env bash
# orbiline-scene-demo from the outside: usage errors, a face file it cannot read, no display, and
# (where there is a display) a screenshot of the drawn scene.
# Usage: scene_demo_test.sh DEMO
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

check "an unknown option is a usage error" expect 2 "usage: orbiline-scene-demo" --fast
check "a view needs two numbers" expect 2 "usage:" --view 10 north
check "an empty angle is no number" expect 2 "usage:" --view "" 0 --screenshot "$work/empty.bmp"
check "an angle must be finite" expect 2 "usage:" --view 10 nan --screenshot "$work/nan.bmp"
check "a second face file is a usage error" expect 2 "usage:" a.tga b.tga
check "a missing face file is reported" expect 1 "orbiline-scene-demo: " "$work/none_ft.tga"
demo=$program
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$demo" "$@"; }
program=without_display
check "no display is reported" expect 1 "no display to show the window on" \
  --screenshot "$work/none.bmp"
program=$demo

if [ -n "${DISPLAY:-}" ]; then
  check "screenshot of the scene" expect 0 "" --view 90 0 --screenshot "$work/shot.bmp"
  check "the screenshot is a BMP" test "$(head -c 2 "$work/shot.bmp" 2>/dev/null)" = BM
  check "the screenshot has the window's width" \
    test "$(od -An -t u4 -j 18 -N 4 "$work/shot.bmp" 2>/dev/null | tr -d ' ')" -gt 100
else
  echo "no display: the screenshot is not tried"
fi
report_checks
