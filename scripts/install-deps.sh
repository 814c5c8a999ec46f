#!/usr/bin/env bash
# Installs the Debian 12 packages dudaz needs to build, test and run.
# Safe to run again: it only asks apt for what is missing.
#   install-deps.sh [--packaging]   (also what the Debian package needs to be
#                                    made and checked: scripts/package.sh)
set -euo pipefail
need=(build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev libgtest-dev libgmock-dev
      libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool imagemagick
      libcli11-dev nlohmann-json3-dev help2man)
if [[ ${1:-} == --packaging ]]; then
  need+=(dpkg-dev file librsvg2-bin desktop-file-utils appstream lintian man-db)
fi
# The installed-package test and the tests of tests/a11y drive the dialog
# through the accessibility bus.
need+=(python3-pyatspi python3-gi python3-xlib at-spi2-core dbus)
# The language server is tested with a real editor as its client.
need+=(neovim)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
