#!/usr/bin/env bash
# Builds the project and puts orbiline-tool to work on the bundled sample sky: it tells what the
# set holds, converts it into a new set under build/sample-output, and extracts a view of it as
# the picture the paint program would get.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup-common.sh"
orbiline_install_packages
orbiline_build "$orbiline_root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo

tool="$orbiline_root/build/release/tools/orbiline-tool"
sample="$orbiline_root/build/release/resources/sample-sky"
output="$orbiline_root/build/sample-output"
mkdir -p "$output"

if [ $# -gt 0 ]; then
  exec "$tool" "$@"
fi
echo "== the sample sky"
"$tool" info "$sample/skyft.tga"
echo "== converted to $output/sky"
"$tool" convert "$sample/skyup.tga" "$output/sky"
"$tool" info "$output/skyft.tga"
echo "== the view ahead and a little to the right, as the paint program would get it"
"$tool" extract "$output/skyft.tga" "$output/view.bmp" --heading 30 --pitch 10 --size 800x600
echo "written: $output/view.bmp (800 x 600, 24-bit BMP)"
