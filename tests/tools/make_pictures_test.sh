#!/usr/bin/env bash
# make-pictures from the outside: it draws the same files every time, writes a preview, and says
# what went wrong.
# Usage: make_pictures_test.sh MAKE_PICTURES FONT_FOLDER
set -uo pipefail
program=$1
fonts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

check "first drawing" expect 0 "" "$fonts" "$work/a"
check "second drawing" expect 0 "" "$fonts" "$work/b"
check "fourteen pictures" test "$(ls "$work/a" | wc -l)" -eq 14
check "the same bytes both times" diff -r "$work/a" "$work/b"
check "preview" expect 0 "" "$fonts" --preview "$work/preview.tga"
check "preview is a 32-bit Targa" test "$(od -An -j16 -N1 -tu1 "$work/preview.tga" | tr -d " ")" = 32
check "the icon as PNG" expect 0 "" --png "$work/a/icon16.tga" "$work/icon.png"
check "is a PNG" test "$(head -c 8 "$work/icon.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a
check "a PNG of no Targa" expect 1 "IO Error reading $work/a/background.bmp" --png "$work/a/background.bmp" "$work/bad.png"
check "writes nothing" test ! -e "$work/bad.png"
check "no arguments" expect 2 "usage: make-pictures"
check "missing font" expect 1 "cannot read the font $work/DejaVuSans-Bold.ttf" "$work" "$work/c"
report_checks
