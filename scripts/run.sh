#!/usr/bin/env bash
# Sets up and starts dudaz on the sample installation:
# installs the packages, builds, installs the tree into ./install and runs it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
# Every option the program needs is set, whatever scripts/test.sh left in
# the shared build folder.
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUDAZ_BUILD_TESTS=OFF -DDUDAZ_BUILD_BENCH=OFF \
  -DDUDAZ_BUILD_GUI=ON -DDUDAZ_BASE_ONLY=OFF -DDUDAZ_FUZZ=OFF
# Everything the install step installs: dudaz, dudazcli and its manual page.
cmake --build "$here/build" -j"$(nproc)"
cmake --install "$here/build" --prefix "$here/install"
exec "$here/install/common/bin/dudaz" "$@"
