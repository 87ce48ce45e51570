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
  (cd "$orbiline_root/build/$dir" && ctest --output-on-failure -j "$(nproc)") || status=1
done
exit $status
