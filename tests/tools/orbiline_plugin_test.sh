#!/usr/bin/env bash
# orbiline-plugin from the outside, without an editor: its command line, exit codes and messages.
# The exchanges with an editor are in tests/pluginlink.
# Usage: orbiline_plugin_test.sh PLUGIN
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir "$XDG_RUNTIME_DIR"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

check "help" expect 0 "" --help
check "help names the commands" grep -q "orbiline-plugin send --request CODE" "$work/out"
check "help names the exit statuses" grep -q "3 when no Orbiline is running" "$work/out"
check "no command" expect 2 "no command given"
check "unknown command" expect 2 "unknown command 'paint'" paint
check "no request" expect 2 "send needs --request CODE" send
check "code out of range" expect 2 "from 15 to 21" send --request 22
check "code not a number" expect 2 "needs a number, not 'x'" send --request x
check "view needs two numbers" expect 2 "--view needs a value" send --request 20 --view 90
check "angle not finite" expect 2 "--view needs a finite number" send --request 20 --view inf 0
# An unset variable in a script must not send a request without its picture.
check "empty picture name" expect 2 "--picture needs a value" send --request 18 --picture ""
check "empty receive name" expect 2 "--receive needs a value" send --request 21 --receive ""
check "unknown option" expect 2 "unknown option '--fast'" send --request 20 --fast
check "open without path" expect 2 "--request 16 needs --path" send --request 16
check "path too long" expect 2 "at most 259 bytes" send --request 16 --path "$(printf 'a%.0s' {1..260})"
check "new map without face size" expect 2 "--face-size from 32 to 2048" send --request 17 --face-size 16
check "receive without rotate" expect 2 "--receive needs --request 21" send --request 18 --receive "$work/x.bmp"
check "picture and size" expect 2 "exclude each other" send --request 21 --picture a.bmp --size 2 2
check "size out of range" expect 2 "from 0 to 19999" send --request 21 --size 20000 1
check "cancel takes nothing" expect 2 "cancel takes no arguments" cancel now

check "missing picture" expect 1 "^IO Error opening $work/none.bmp\$" send --request 18 --picture "$work/none.bmp"
printf 'not a picture' >"$work/bad.bmp"
check "picture that is no BMP" expect 1 "$work/bad.bmp" send --request 18 --picture "$work/bad.bmp"

start=$(date +%s)
check "no editor" expect 3 "^orbiline-plugin: Orbiline is not running\$" send --request 20
check "no editor to cancel" expect 3 "Orbiline is not running" cancel
check "turned away at once" test $(($(date +%s) - start)) -lt 5

mkdir -p "$XDG_RUNTIME_DIR/orbiline"
chmod 0755 "$XDG_RUNTIME_DIR/orbiline"
check "unsafe runtime folder" expect 6 "has mode 0755" send --request 20

report_checks
