#!/usr/bin/env bash
# Sets up and runs every test: unit, wizard and GUI tests (under Xvfb), the
# layer order check and the fuzz corpora replayed; then every layer without
# wx (base, chain, catalogue, services, edit, wizard) and its tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer; last the Debian
# package, made by scripts/package.sh in build-pkg/ and checked by
# scripts/check-package.sh, then installed for an unprivileged user who
# works on a read-only installation (tests/package/installed_test.sh).
#
# The presets "test" (build/) and "sanitize" (build-san/) of CMakePresets.json
# set every option the run relies on, so a build folder configured otherwise
# before is set right again; scripts/run.sh builds in build-run/ of its own,
# so neither command rebuilds what the other built. A run that finds no
# tests fails instead of passing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=$(nproc)
"$here/scripts/install-deps.sh"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake --preset test "${launcher[@]}"
cmake --build --preset test -j"$jobs"

cmake --preset sanitize "${launcher[@]}"
cmake --build --preset sanitize -j"$jobs"

# What a test leaves in the user's folders (journal, logs, remembered
# installations) goes to a folder of the run, never to the home folder of
# whoever runs the tests; a test that needs folders of its own sets them.
test_home=$(mktemp -d "${TMPDIR:-/tmp}/dudaz-test-home.XXXXXX")
trap 'rm -rf "$test_home"' EXIT
test_env=(XDG_CONFIG_HOME="$test_home/config" XDG_DATA_HOME="$test_home/data" XDG_STATE_HOME="$test_home/state"
  XDG_CACHE_HOME="$test_home/cache")

status=0
echo "== unit, wizard and GUI tests, layer order, fuzz corpora"
env "${test_env[@]}" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$here/build" --output-on-failure --no-tests=error -j"$jobs" || status=1
echo "== every layer without wx under ASan and UBSan"
env "${test_env[@]}" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-san" --output-on-failure --no-tests=error -j"$jobs" || status=1
echo "== the Debian package: made and checked"
started=$SECONDS
if bash "$here/scripts/package.sh"; then
  debs=("$here"/dist/dudaz_*.deb)
  bash "$here/scripts/check-package.sh" "${debs[0]}" || status=1
  echo "== the installed package used by an unprivileged user on a read-only installation"
  bash "$here/tests/package/installed_test.sh" "${debs[0]}" || status=1
else
  status=1
fi
echo "== the Debian package and its tests took $((SECONDS - started)) s"
exit $status
