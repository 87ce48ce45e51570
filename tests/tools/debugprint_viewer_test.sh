#!/usr/bin/env bash
# orbiline-debugprint from the outside: texts a program sends through DebugPrint reach it in
# order; one viewer at a time; a socket left by a killed viewer does not stop the next one; a stop
# signal ends it cleanly and takes its socket away.
# Usage: debugprint_viewer_test.sh VIEWER SENDER
set -uo pipefail
viewer=$1
program=$viewer
sender=$2
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=$XDG_RUNTIME_DIR/orbiline/DebugPrint
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

start_viewer() {  # start_viewer OUTPUT: runs a viewer in the background, waits until it listens
  "$viewer" >"$1" 2>"$1.err" &
  viewer_pid=$!
  pids+=("$viewer_pid")
  local tries
  for tries in $(seq 100); do
    grep -q "listening at $socket" "$1.err" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "the viewer did not start:"; cat "$1.err"
  return 1
}

stop_viewer() {  # stop_viewer SIGNAL: the viewer ends with status 0 and its socket is gone
  kill "-$1" "$viewer_pid"
  wait "$viewer_pid"
  local status=$?
  [ "$status" -eq 0 ] || { echo "the viewer ended with $status after SIG$1"; return 1; }
  [ ! -e "$socket" ] || { echo "the socket is left after SIG$1"; return 1; }
}

check "help" expect 0 "" --help
check "help names the program" grep -q "Usage: orbiline-debugprint" "$work/out"
check "a wrong argument is a usage error" expect 2 "unknown argument '--verbose'" --verbose

# Without a viewer the texts fall back to message boxes, which a program without windows writes
# to standard error.
"$sender" "nobody listens" 2>"$work/fallback"
check "fallback without a viewer" grep -qx "nobody listens" "$work/fallback"

check "viewer starts" start_viewer "$work/out1"
check "socket is the user's alone" test "$(stat -c %a "$socket")" = 600
"$sender" "first" $'second\n' "100% sure" "" 2>"$work/sender.err"
check "sender shows no boxes" test ! -s "$work/sender.err"

check "a second viewer is refused, saying why" expect 1 "another viewer is already receiving it"
"$sender" "after the refusal"
check "viewer stops on SIGTERM" stop_viewer TERM
check "texts printed in order, one a line" \
  diff <(printf 'first\nsecond\n100%% sure\n\nafter the refusal\n') "$work/out1"

check "viewer starts again" start_viewer "$work/out2"
kill -KILL "$viewer_pid"
wait "$viewer_pid" 2>/dev/null
check "a killed viewer leaves its socket" test -S "$socket"
check "the next viewer starts over it" start_viewer "$work/out3"
"$sender" "to the new viewer"
check "viewer stops on SIGINT" stop_viewer INT
check "the new viewer got the text" grep -qx "to the new viewer" "$work/out3"

chmod 755 "$XDG_RUNTIME_DIR/orbiline"
check "a folder open to others is refused, naming it" \
  expect 1 "runtime folder $XDG_RUNTIME_DIR/orbiline has mode 0755"

report_checks
