#!/usr/bin/env bash
# Sets up and runs every test: unit, wizard and GUI tests (under Xvfb), the
# layer order check and the fuzz corpora replayed; then every layer without
# wx (base, chain, catalogue, services, edit, wizard) and its tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Every option the run relies on is set here, so a build folder configured
# otherwise before (scripts/run.sh turns the tests off) is set right again,
# and a run that finds no tests fails instead of passing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$here/scripts/install-deps.sh"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$here" -B "$here/build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDUDAZ_BUILD_TESTS=ON -DDUDAZ_BUILD_GUI=ON -DDUDAZ_BUILD_BENCH=ON -DDUDAZ_BASE_ONLY=OFF \
  -DDUDAZ_FUZZ=OFF -DDUDAZ_WARNINGS_AS_ERRORS=ON
cmake --build "$here/build" -j"$jobs"

cmake -S "$here" -B "$here/build-san" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DDUDAZ_BUILD_TESTS=ON -DDUDAZ_BUILD_GUI=OFF -DDUDAZ_BUILD_BENCH=OFF -DDUDAZ_BASE_ONLY=OFF \
  -DDUDAZ_FUZZ=OFF -DDUDAZ_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build "$here/build-san" -j"$jobs"

status=0
echo "== unit, wizard and GUI tests, layer order, fuzz corpora"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$here/build" --output-on-failure --no-tests=error -j"$jobs" || status=1
echo "== every layer without wx under ASan and UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-san" --output-on-failure --no-tests=error -j"$jobs" || status=1
exit $status
