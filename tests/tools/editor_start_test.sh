#!/usr/bin/env bash
# The editor program from the outside: without a display it says so; with one, a second editor is
# refused with a message box (answered here with Enter, as a user would) and exit status 1, never
# shows a window of its own, and the first editor runs on.
# Usage: editor_start_test.sh EDITOR SAMPLE-FACE-FILE
set -uo pipefail
program=$1
sky=$2
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/etc

editor=$program
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$editor" "$@"; }
program=without_display
check "no display is reported" expect 1 "needs a graphical display" "$sky"
program=$editor

if [ -z "${DISPLAY:-}" ]; then
  echo "no display: the second editor is not tried"
  report_checks
  exit
fi

# The windows of the editors' own, by title.
titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
comes_up() { timeout 20 xdotool search --sync --onlyvisible --name "$1" >/dev/null 2>&1; }

"$editor" "$sky" 2>"$work/first.err" &
first=$!
check "the first editor shows its window" comes_up "Orbiline by Kavrel"

"$editor" "$sky" 2>"$work/second.err" &
second=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --pid "$second" 2>/dev/null | head -n 1)
check "the second editor shows a message box" test -n "$box"
caption=$(xdotool getwindowname "$box" 2>/dev/null)
check "the box is captioned with the program's path" test "$caption" = "$(realpath "$editor")"
check "the second editor shows no window of its own" test "$(titled "Orbiline by Kavrel")" -eq 1
# Bounded: a box that never takes the key must fail the test, not hang it.
timeout 20 xdotool windowfocus --sync "$box" key Return 2>/dev/null
if timeout 20 tail --pid="$second" -f /dev/null; then
  wait "$second"
  status=$?
else
  kill "$second" 2>/dev/null
  wait "$second" 2>/dev/null
  status=timeout
fi
check "the second editor ends with status 1" test "$status" = 1
check "the first editor runs on" kill -0 "$first"
check "its window is still there" test "$(titled "Orbiline by Kavrel")" -eq 1
report_checks
