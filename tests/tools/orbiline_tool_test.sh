#!/usr/bin/env bash
# orbiline-tool from the outside: its command line, its exit codes and messages, and converting
# sets written by another program (ImageMagick) into sets holding the same pictures.
# Usage: orbiline_tool_test.sh TOOL SAMPLE_DIR
set -uo pipefail
program=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

same_set() {  # same_set BASE_A BASE_B EXTENSION: the six files are identical byte for byte
  local suffix
  for suffix in ft bk lf rt up dn; do
    cmp -s "$1$suffix$3" "$2$suffix$3" || { echo "differs: $1$suffix$3 $2$suffix$3"; return 1; }
  done
}

check "help" expect 0 "" --help
check "help names the commands" grep -q "orbiline-tool convert SRC DST" "$work/out"
check "no command" expect 2 "no command given"
check "unknown command" expect 2 "unknown command 'paint'" paint
check "unknown option" expect 2 "unknown option '--fast'" convert a b --fast
check "unknown type" expect 2 "unknown file type '7'" convert "$sample/skyft.tga" "$work/x" --type 7
check "missing DST" expect 2 "convert needs SRC and DST" convert "$sample/skyft.tga"
check "name of no type" expect 1 "^IO Error opening $work/nothing.png\$" info "$work/nothing.png"
check "set of no file" expect 1 "^IO Error reading $work/none/sky_\*.tga\$" info "$work/none/skyft.tga"

check "info on the sample" expect 0 "" info "$sample/skyft.tga"
check "info lists six read faces" test "$(grep -c $'\t512 x 512\tread$' "$work/out")" -eq 6

mkdir -p "$work/a" "$work/b"
check "convert to a base name" expect 0 "" convert "$sample/skyup.tga" "$work/a/sky"
check "same pictures" same_set "$sample/sky" "$work/a/sky" .tga
check "convert to a face name" expect 0 "" convert "$sample/skyft.tga" "$work/b/skyft.tga"
check "same pictures" same_set "$sample/sky" "$work/b/sky" .tga
check "unwritable destination" expect 1 "^IO Error opening $work/missing/skyft.tga\$" convert "$sample/skyft.tga" "$work/missing/sky"

rm "$work/b/skyrt.tga"
check "info on a set with a missing face" expect 0 "" info "$work/b/skyft.tga"
check "the missing face is filled white" grep -q $'skyrt.tga\t512 x 512\tfilled white$' "$work/out"

# The painting core on files.
mkdir -p "$work/paint" "$work/painted"
cp "$sample"/sky*.tga "$work/paint/"
view=(--heading 30 --pitch 10)
check "extract" expect 0 "" extract "$work/paint/skyft.tga" "$work/view.bmp" "${view[@]}" --size 301x200
check "extract writes a 24-bit BMP with padded rows" test "$(stat -c %s "$work/view.bmp")" -eq $((54 + 904 * 200))
check "an unpainted view projects nothing" expect 0 "" project "$work/paint/skyft.tga" "$work/view.bmp" "${view[@]}"
check "nothing projected is said" grep -qx "0 painted pixels projected" "$work/out"
check "an unpainted view leaves the set as it was" same_set "$sample/sky" "$work/paint/sky" .tga
check "a view taken elsewhere is another picture" expect 0 "" extract "$work/paint/skyft.tga" "$work/other.bmp" --heading 120 --pitch 10 --size 301x200
check "projecting it where the first was taken changes the set" expect 0 "" project "$work/paint/skyft.tga" "$work/other.bmp" "${view[@]}" --out "$work/painted/sky"
check "the painted set differs" bash -c "! cmp -s '$sample/skyft.tga' '$work/painted/skyft.tga' || ! cmp -s '$sample/skyrt.tga' '$work/painted/skyrt.tga'"
check "the source set stays" same_set "$sample/sky" "$work/paint/sky" .tga
check "a picture that is no BMP" expect 1 "^IO Error reading $work/paint/skyft.tga\$" project "$work/paint/skyft.tga" "$work/paint/skyft.tga" "${view[@]}"
check "a failed projection leaves the set" same_set "$sample/sky" "$work/paint/sky" .tga
check "render" expect 0 "" render "$work/paint/skyft.tga" "$work/quick.bmp" --heading 0 --pitch -90 --size 64x48
check "render writes the size asked for" test "$(stat -c %s "$work/quick.bmp")" -eq $((54 + 192 * 48))
for size in 0x10 10x-3 20000x10 10x20000 10 axb; do
  check "size $size is refused" expect 2 "--size" extract "$work/paint/skyft.tga" "$work/x.bmp" "${view[@]}" --size "$size"
done
check "a heading is needed" expect 2 "--heading is needed" extract "$work/paint/skyft.tga" "$work/x.bmp" --pitch 0 --size 8x8
check "angles are numbers" expect 2 "--pitch needs an angle" render "$work/paint/skyft.tga" "$work/x.bmp" --heading 0 --pitch nan --size 8x8
check "resize" expect 0 "" resize "$work/paint/skyft.tga" --size 128 --out "$work/painted/small"
check "resized faces" expect 0 "" info "$work/painted/smallft.tga"
check "six faces of the new size" test "$(grep -c $'\t128 x 128\tread$' "$work/out")" -eq 6
check "a face side of 0 is refused" expect 2 "face side" resize "$work/paint/skyft.tga" --size 0

# Type 1: six PCX faces beside six Targa faces, with the PCX settings or, for one run, options.
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/etc"
mkdir -p "$work/config/Kavrel" "$work/pcx" "$work/pcx-big" "$work/pcx-option" "$work/pcx-full" "$work/pcx-map" "$work/pcx-back"
printf 'PCXDither = 0\nPCXResize = 1\n' >"$work/config/Kavrel/Orbiline.conf"
cp "$work/config/Kavrel/Orbiline.conf" "$work/settings-before"
pcx_faces() {  # pcx_faces SET SIZE: info lists six PCX faces of SIZE x SIZE
  "$program" info "$1" >"$work/out" && test "$(grep -c "\.pcx"$'\t'"$2 x $2"$'\tread$' "$work/out")" -eq 6
}
check "convert to type 1" expect 0 "" convert "$sample/skyft.tga" "$work/pcx/skyft.pcx"
check "twelve files" test "$(ls "$work/pcx" | wc -l)" -eq 12
check "the Targa faces are the pictures" same_set "$sample/sky" "$work/pcx/sky" .tga
check "the PCX faces follow PCXResize" pcx_faces "$work/pcx/skyft.pcx" 256
check "--resize 0" expect 0 "" convert "$sample/skyft.tga" "$work/pcx-big/sky" --type 1 --resize 0
check "keeps the faces' size" pcx_faces "$work/pcx-big/skyft.pcx" 512
check "--dither 0 is the setting's 0" expect 0 "" convert "$sample/skyft.tga" "$work/pcx-option/skyft.pcx" --dither 0
check "same PCX files" same_set "$work/pcx/sky" "$work/pcx-option/sky" .pcx
check "--dither 255" expect 0 "" convert "$sample/skyft.tga" "$work/pcx-full/skyft.pcx" --dither 255
check "dithers" bash -c "! cmp -s '$work/pcx/skyft.pcx' '$work/pcx-full/skyft.pcx'"
printf '\0\0\0\377\377\377' >"$work/two.act"
check "--colormap" expect 0 "" convert "$sample/skyft.tga" "$work/pcx-map/skyft.pcx" --colormap "$work/two.act"
check "the colormap's colours end the file" test "$(tail -c 769 "$work/pcx-map/skyft.pcx" | head -c 7 | od -An -tu1 | tr -s ' ')" = " 12 0 0 0 255 255 255"
check "a PCX set opens" expect 0 "" convert "$work/pcx-big/skyup.pcx" "$work/pcx-back/sky"
check "into the faces' size" expect 0 "" info "$work/pcx-back/skyft.tga"
check "six faces" test "$(grep -c $'\t512 x 512\tread$' "$work/out")" -eq 6
check "the settings file is left alone" cmp -s "$work/settings-before" "$work/config/Kavrel/Orbiline.conf"
check "--dither 256" expect 2 "--dither needs a number from 0 to 255" convert "$sample/skyft.tga" "$work/x.pcx" --dither 256
check "--resize 2" expect 2 "--resize needs 0 or 1" convert "$sample/skyft.tga" "$work/x.pcx" --resize 2
check "a missing colormap" expect 1 "colormap '$work/none.act' cannot be used" convert "$sample/skyft.tga" "$work/x.pcx" --colormap "$work/none.act"
check "a colormap of no known kind" expect 1 "cannot be used" convert "$sample/skyft.tga" "$work/x.pcx" --colormap "$work/settings-before"
check "nothing written after a wrong option" test ! -e "$work/xft.pcx"

# Settings files: written by installation through the tool, typed, atomically, all or nothing.
machine="$work/etc/Kavrel/Orbiline.conf"
check "settings names the file to set" expect 2 "needs --file FILE" settings DocPath=/x/
(umask 022 && "$program" settings --file "$machine" DocPath=/usr/share/doc/orbiline/ LastType=3 PaintApp= \
  "TemplatePath=/a \"quoted\" folder" >"$work/out" 2>"$work/err")
check "settings sets values" test $? -eq 0
check "made folders are readable by all" test "$(stat -c %a "$work/etc/Kavrel")" = 755
check "as is the file" test "$(stat -c %a "$machine")" = 644
check "a value reads back" expect 0 "" settings --file "$machine" DocPath
check "as NAME=VALUE" test "$(cat "$work/out")" = "DocPath=/usr/share/doc/orbiline/"
check "all values read back" expect 0 "" settings --file "$machine"
check "in the table's order" test "$(cat "$work/out")" = $'PaintApp=\nDocPath=/usr/share/doc/orbiline/\nTemplatePath=/a "quoted" folder\nLastType=3'
printf '# kept\nDocPath = 5\n' >>"$machine"
check "a value of the wrong type is missing" expect 1 "DocPath is not set" settings --file "$machine" DocPath LastType
check "the others are printed" test "$(cat "$work/out")" = "LastType=3"
check "setting it again" expect 0 "" settings --file "$machine" DocPath=/d/
check "keeps the other lines" grep -qx "# kept" "$machine"
check "the editor's way: the user's value first" expect 0 "" settings PCXDither DocPath
check "then the machine-wide one" test "$(cat "$work/out")" = $'PCXDither=0\nDocPath=/d/'
cp "$machine" "$work/machine-before"
long=$(printf '%0260d' 0)
while IFS='|' read -r description status message arguments; do
  read -ra words <<<"$arguments"
  check "$description" expect "$status" "$message" settings --file "$machine" "${words[@]}"
  check "$description leaves the file" cmp -s "$work/machine-before" "$machine"
done <<CASES
an unknown name|2|unknown setting 'Docpath'|DocPath=/ok/ Docpath=/x/
a number that is text|2|shiftAmount is a number from 0 to 4294967295, not 'ten'|DocPath=/ok/ shiftAmount=ten
a negative number|2|not '-1'|LastType=-1
a number beyond 32 bits|2|not '4294967296'|PCXDither=4294967296
a text too long to read back|2|at most 259 bytes|DefaultFile=$long
printing and setting at once|2|not both at once|DocPath DocPath=/x/
CASES
check "a folder in the way" expect 1 "cannot be written (Not a directory); it is left as it was" settings --file "$work/two.act/Orbiline.conf" DocPath=/x/
mkdir -p "$work/folder.conf"
check "a settings file that cannot be read" expect 1 "cannot be read (Is a directory), so it is left as it is" settings --file "$work/folder.conf" DocPath=/x/

# Sets as other programs write them.
if command -v convert >/dev/null; then
  mkdir -p "$work/rle" "$work/alpha" "$work/id" "$work/footer" "$work/top"
  for suffix in ft bk lf rt up dn; do
    face="$sample/sky$suffix.tga"
    convert "$face" -compress RLE "$work/rle/sky_$suffix.tga"
    convert "$face" -alpha set -channel A -evaluate set 100% +channel "$work/alpha/sky$suffix.tga"
    convert "$face" -set comment "painted by hand" "$work/id/sky$suffix.tga"
    convert "$face" -auto-orient -orient TopLeft "$work/top/sky$suffix.tga"
    cp "$face" "$work/footer/sky$suffix.tga"
    printf '\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0' >>"$work/footer/sky$suffix.tga"
  done
  check "RLE files" test "$(head -c 3 "$work/rle/sky_ft.tga" | od -An -tu1 | awk '{print $3}')" -eq 10
  check "32-bit files" test "$(od -An -tu1 -j16 -N1 "$work/alpha/skyft.tga" | tr -d ' ')" -eq 32
  check "files with an ID field" test "$(od -An -tu1 -N1 "$work/id/skyft.tga" | tr -d ' ')" -gt 0
  check "files with the top row first" test "$(od -An -tu1 -j17 -N1 "$work/top/skyft.tga" | tr -d ' ')" -eq 32
  # A view painted by another program, projected and seen again from the same place.
  cp "$sample"/sky*.tga "$work/paint/"
  convert "$work/view.bmp" -fill '#ff0000' -draw "rectangle 100,50 200,150" -alpha off -type TrueColor "BMP3:$work/red.bmp"
  check "project a view painted by another program" expect 0 "" project "$work/paint/skyft.tga" "$work/red.bmp" "${view[@]}"
  check "extract the painted view again" expect 0 "" extract "$work/paint/skyft.tga" "$work/again.bmp" "${view[@]}" --size 301x200
  check "the paint is where it was painted" test "$(convert "$work/again.bmp" -format '%[pixel:p{150,100}]' info:)" = "srgb(255,0,0)"
  check "and only there" test "$(convert "$work/again.bmp" -format '%[pixel:p{50,100}]' info:)" = "$(convert "$work/view.bmp" -format '%[pixel:p{50,100}]' info:)"
  for variant in rle alpha id footer top; do
    name=sky
    [ "$variant" = rle ] && name=sky_
    mkdir -p "$work/out-$variant"
    check "convert $variant" expect 0 "" convert "$work/$variant/${name}lf.tga" "$work/out-$variant/sky"
    check "$variant set holds the same pictures" same_set "$sample/sky" "$work/out-$variant/sky" .tga
  done
else
  echo "ImageMagick's convert is missing: the sets of another program were not tried" >&2
  failures=$((failures + 1))
fi

report_checks
