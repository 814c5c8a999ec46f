#!/usr/bin/env bash
# Makes the Debian package of dudaz: installs what it needs (when missing),
# builds dudaz and dudazcli as a Release in build-pkg/ (the preset "package"
# of CMakePresets.json: the system layout, no tests, benchmarks or fuzz
# targets) with Debian's hardening flags, runs cpack, and leaves the package,
# and nothing else, in dist/: dist/dudaz_<version>_<arch>.deb.
#
# It builds in build-pkg/ only, so it neither uses nor rebuilds build/,
# build-san/ or build-run/ (scripts/test.sh, scripts/run.sh), in any order.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# Installed files get 0644 and folders 0755 whatever the caller's umask.
umask 022
"$here/scripts/install-deps.sh" --packaging

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The compiler and linker flags Debian builds its packages with, every
# hardening feature on (stack protector, fortify, relro, bindnow, PIE). -g
# is left out: the package holds stripped programs.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags=$(printf '%s\n' "$cxxflags" | sed -E 's/(^| )-g( |$)/ /g')
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake --preset package "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build --preset package -j"$(nproc)"

out="$here/build-pkg/cpack"
rm -rf "$out"
(cd "$here/build-pkg" && cpack -G DEB -B "$out")
debs=("$out"/dudaz_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  echo "package.sh: cpack made no single dudaz_*.deb in $out" >&2
  exit 1
fi

mkdir -p "$here/dist"
rm -f "$here"/dist/dudaz_*.deb
cp "${debs[0]}" "$here/dist/"
echo "dist/$(basename "${debs[0]}")"
