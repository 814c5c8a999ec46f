#!/usr/bin/env bash
# Sets up and starts dudaz on the sample installation:
# installs the packages, builds, installs the tree into ./install and runs it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/install-deps.sh"
# The preset "run" (CMakePresets.json) sets every option the program needs, in
# its own build folder build-run/: scripts/test.sh builds in build/ and
# build-san/, so neither command rebuilds what the other built.
cmake --preset run
# Everything the install step installs: dudaz, dudazcli and its manual page.
cmake --build --preset run -j"$(nproc)"
cmake --install "$here/build-run" --prefix "$here/install"
exec "$here/install/common/bin/dudaz" "$@"
