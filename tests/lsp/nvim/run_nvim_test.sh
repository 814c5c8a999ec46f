#!/bin/sh
# Runs a Lua test script in headless Neovim against `dudazcli lsp`, on a copy
# of the sample installation in a temporary folder. Usage:
#   run_nvim_test.sh DUDAZCLI SOURCE_DIR SCRIPT.lua
# A missing Neovim fails the test: it is never skipped.
set -eu
cli=$1
source_dir=$2
script=$3
command -v nvim >/dev/null 2>&1 || { echo "nvim is not installed (Debian package neovim)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cp -R "$source_dir/sample/qlt" "$source_dir/sample/samples" "$work/"
mkdir -p "$work/home" "$work/state" "$work/config" "$work/cache" "$work/data"
export HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" tesselhome="$work"
export DUDAZ_CLI="$cli" DUDAZ_ROOT="$work" \
  DUDAZ_START="$work/samples/projects/userguide/quilhtm.ini"
# Neovim waits for no terminal: its input is closed, and a stuck server ends
# with the time limit (the script's own waits are shorter).
timeout 300 nvim --headless --clean -n -i NONE -c "luafile $script" </dev/null
