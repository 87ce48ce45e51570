#!/usr/bin/env bash
# `cmake --install` of the build into a scratch DESTDIR: the installed tree, and the machine-wide
# settings file's values, which must name the installed places and survive a second installation
# with the administrator's own lines.
# Usage: install_test.sh CMAKE BUILD_FOLDER TOOL HAS_EDITOR(0|1)
set -uo pipefail
cmake=$1
build=$2
program=$3
has_editor=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

dest="$work/root"
prefix=/opt/orbiline-test
installed="$dest$prefix"
settings="$dest/etc/xdg/Kavrel/Orbiline.conf"

# A PATH of its own decides the paint program: GIMP is there but cannot run, so Krita comes next.
mkdir -p "$work/bin"
touch "$work/bin/gimp"
printf '#!/bin/sh\n' >"$work/bin/krita"
cp "$work/bin/krita" "$work/bin/mtpaint"
chmod +x "$work/bin/krita" "$work/bin/mtpaint"

install_into() {  # install_into PATH: one installation, its output in $work/install.log
  DESTDIR="$dest" PATH="$1" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; return 1; }
}
value() {  # value NAME: the installed settings file's value
  "$program" settings --file "$settings" "$1" | sed "s/^$1=//"
}

check "installs" install_into "$work/bin"
for tool in orbiline-tool orbiline-debugprint orbiline-plugin; do
  check "$tool installed" test -x "$installed/bin/$tool"
done
if [ "$has_editor" = 1 ]; then
  check "the editor installed" test -x "$installed/bin/orbiline"
fi
check "the settings file is written below DESTDIR" test -f "$settings"
check "the settings file is readable by all" test "$(stat -c %a "$settings")" = 644

doc=$(value DocPath)
check "DocPath names the installed manual, ending with /" test "$doc" = "$prefix/share/doc/orbiline/"
for page in index.html Kavrel.html manual.css; do
  check "the manual's $page" test -s "$dest$doc$page"
done
check "the manual loads nothing from outside" bash -c "! grep -lE '(src=|<link[^>]*href=)\"([a-z]+:|//)' '$dest$doc'*.html"
check "each picture the manual shows is installed" bash -c '
  cd "$1" && for image in $(grep -ho "src=\"[^\"]*\"" *.html | sed "s/src=\"//; s/\"$//"); do
    [ -s "$image" ] || { echo "missing $image"; exit 1; }
  done' - "$dest$doc"

templates=$(value TemplatePath)
check "TemplatePath names the installed templates" test "$templates" = "$prefix/share/orbiline/templates"
check "DefaultFile is the installed sample sky" test "$(value DefaultFile)" = "$templates/sampleft.tga"
for template in sample plain; do
  check "the $template template opens" "$program" info "$dest$templates/${template}ft.tga" >"$work/out"
  check "six faces of it read" test "$(grep -c $'\tread$' "$work/out")" -eq 6
done
check "the sample template is the sample sky" cmp -s "$dest$templates/sampleft.tga" "$build/resources/sample-sky/skyft.tga"

orbiline_path=$(value OrbilinePath)
check "OrbilinePath is installed" test -d "$dest$orbiline_path"
plugins=$(value PluginPath)
check "PluginPath is a folder inside it" test -d "$dest$plugins" -a "${plugins#"$orbiline_path"/}" != "$plugins"
for command in Activate Left Right Up Down; do
  plugin="$dest$plugins/Orbiline$command.8bf"
  check "the plug-in Orbiline$command.8bf is an executable in it" test -f "$plugin" -a -x "$plugin"
done
check "PaintApp is the first paint program that can run" test "$(value PaintApp)" = "$work/bin/krita"

for size in 16 32; do
  icon="$installed/share/icons/hicolor/${size}x${size}/apps/orbiline.png"
  check "the ${size}-pixel icon" test "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a
  # Width and height are the first fields of the PNG header.
  check "is ${size} x ${size}" test "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')" = " 0 0 0 $size 0 0 0 $size"
done
if command -v compare >/dev/null; then
  convert "$build/resources/pictures/icon32.tga" -auto-orient "$work/window-icon.png"
  check "the icon has the window icon's pixels" test "$(compare -metric AE \
    "$installed/share/icons/hicolor/32x32/apps/orbiline.png" "$work/window-icon.png" null: 2>&1)" = 0
fi
desktop="$installed/share/applications/orbiline.desktop"
check "the desktop file" grep -qx "Exec=orbiline %f" "$desktop"
if command -v desktop-file-validate >/dev/null; then
  check "is valid" desktop-file-validate "$desktop"
fi

# The administrator's lines stay; the installation's values are renewed.
printf '# set by hand\nshiftAmount = 30\nDocPath = "/elsewhere/"\n' >>"$settings"
check "installs again with no paint program" install_into "$work/empty"
check "the hand-set lines stay" grep -qx "# set by hand" "$settings"
check "and their values" test "$(value shiftAmount)" = 30
check "DocPath is renewed" test "$(value DocPath)" = "$prefix/share/doc/orbiline/"
check "PaintApp is empty when none is found" test "$(value PaintApp)" = ""
check "the manifest lists the settings file" grep -qx "$settings" "$build/install_manifest.txt"

# A prefix of one's own with the settings under it, for XDG_CONFIG_DIRS to name.
user_prefix="$work/home/.local"
check "installs into a user prefix" "$cmake" -DORBILINE_SETTINGS_DIR=etc/xdg -DCMAKE_INSTALL_PREFIX="$user_prefix" \
  -P "$build/cmake_install.cmake" >"$work/install.log"
check "the settings file is under the prefix" test -f "$user_prefix/etc/xdg/Kavrel/Orbiline.conf"
check "the editor's reads find the prefix's manual" test "$(XDG_CONFIG_HOME="$work/none" \
  XDG_CONFIG_DIRS="$user_prefix/etc/xdg:/etc/xdg" "$program" settings DocPath)" = "DocPath=$user_prefix/share/doc/orbiline/"

report_checks
