#!/usr/bin/env bash
# Builds and runs the whole test suite twice: an optimised build, and one under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup-common.sh"
orbiline_install_packages

orbiline_build "$orbiline_root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
orbiline_build "$orbiline_root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DORBILINE_SANITIZE=ON \
  -DORBILINE_BENCHMARKS=OFF

status=0
for dir in release sanitize; do
  echo "== tests ($dir build)"
  # Window tests need a display: a private X server of their own. Without -noreset it resets
  # whenever its last client leaves, and a test connecting just then is turned away.
  (cd "$orbiline_root/build/$dir" &&
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)") || status=1
done
exit $status
