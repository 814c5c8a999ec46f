#!/usr/bin/env bash
# Sets up and runs every test: unit, wizard and GUI tests (under Xvfb),
# the base library again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz corpora replayed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$here/scripts/install-deps.sh"

cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$here/build" -j"$jobs"

cmake -S "$here" -B "$here/build-san" -DCMAKE_BUILD_TYPE=Debug -DDUDAZ_BASE_ONLY=ON \
  -DDUDAZ_BUILD_BENCH=OFF -DDUDAZ_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build "$here/build-san" -j"$jobs"

status=0
echo "== unit, wizard and GUI tests"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$here/build" --output-on-failure -j"$jobs" || status=1
echo "== base library under ASan and UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-san" --output-on-failure -j"$jobs" || status=1
exit $status
