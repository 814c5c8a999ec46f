#!/usr/bin/env bash
# The installed program at work, as a user of a machine uses it.
#
#   bash tests/package/installed_test.sh DEB
#   bash tests/package/installed_test.sh --root DIR     (a root laid out as the
#                                                        package lays it out)
#
# Runs as root. Unpacks the package into a throwaway root (dpkg-deb -x), makes
# a root-owned, read-only copy of its sample installation, creates an
# unprivileged user and, as that user, on an X server and a D-Bus session of
# its own, drives the real dialog through the accessibility bus
# (installed_driver.py): registers a copy of a sample project, sets the
# history preference, the user name and a colour, copies a start template,
# changes one setting of the user's project on the Finish page, closes, starts
# again and finds the preference and the project back. Afterwards every file
# of the installation keeps its bytes and the user's files lie where the XDG
# variables say, and nowhere else.
#
# Screenshots of the key moments go to $DUDAZ_INSTALLED_SHOTS (default
# build/installed-test/ in the repository). Every step prints what it checked;
# the first failure ends the run with a message and status 1. The user, the X
# server, the session bus and the temporary folders go at the end, also after
# a failure.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

fail() {
  echo "installed test: FAILED: $*" >&2
  exit 1
}
note() { echo "installed test: $*"; }
# A failed check after the steps: the end with --keep-going, else at once.
failed=0
problem() {
  [ -n "$keep_going" ] || fail "$@"
  echo "installed test: FAILED: $*" >&2
  failed=1
}

usage() {
  echo "usage: $0 [--keep-going] [--own-installation] DEB | --root DIR" >&2
  exit 2
}

# For development only: --root takes a root folder laid out as the package
# is; --keep-going reports every failed check of the steps instead of
# stopping at the first (the run still fails); --own-installation gives the
# installation to the user (writable), which checks the driving of the
# dialog against today's behaviour and skips the checks of a shared one.
deb="" prepared="" keep_going="" own=""
while [ $# -gt 0 ]; do
  case "$1" in
  --root)
    [ $# -ge 2 ] || usage
    prepared=$2
    shift 2
    ;;
  --keep-going)
    keep_going=1
    shift
    ;;
  --own-installation)
    own=1
    shift
    ;;
  -*) usage ;;
  *)
    [ -z "$deb" ] || usage
    deb=$1
    shift
    ;;
  esac
done
# Exactly one of a package and a prepared root.
if [ -z "$deb" ] && [ -z "$prepared" ]; then usage; fi
if [ -n "$deb" ] && [ -n "$prepared" ]; then usage; fi

[ "$(id -u)" -eq 0 ] || fail "must run as root (it creates a user and a root-owned installation)"

# Everything the run needs, checked before anything is made: a missing tool
# fails the test instead of skipping a step.
python=/usr/bin/python3
for tool in dpkg-deb useradd userdel runuser timeout Xvfb dbus-run-session import sha256sum "$python"; do
  command -v "$tool" >/dev/null 2>&1 || fail "missing tool: $tool (scripts/install-deps.sh installs it)"
done
"$python" -c 'import pyatspi, Xlib' 2>/dev/null ||
  fail "missing Python modules: python3-pyatspi and python3-xlib (scripts/install-deps.sh installs them)"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "missing the accessibility bus: at-spi2-core"

shots=${DUDAZ_INSTALLED_SHOTS:-$repo/build/installed-test}
mkdir -p "$shots"
rm -f "$shots"/*.png
shots=$(cd "$shots" && pwd)

work="" user="" xvfb_pid="" runtime=""
cleanup() {
  local status=$?
  set +e
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  if [ -n "$runtime" ] && [ -d "$runtime/shots" ]; then
    cp "$runtime"/shots/*.png "$shots"/ 2>/dev/null
  fi
  if [ -n "$user" ] && id "$user" >/dev/null 2>&1; then
    # Whatever the user still runs (a dialog left open by a failed step, the
    # session bus) goes before the account: every process is this test's,
    # as the account is.
    local uid p
    uid=$(id -u "$user")
    for p in /proc/[0-9]*; do
      [ "$(stat -c %u "$p" 2>/dev/null)" = "$uid" ] && kill -KILL "${p#/proc/}" 2>/dev/null
    done
    sleep 0.2
    userdel -r "$user" >/dev/null 2>&1 || userdel -f -r "$user" >/dev/null 2>&1 ||
      echo "installed test: could not remove the user $user" >&2
  fi
  if [ -n "$work" ] && [ -d "$work" ]; then
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
  fi
  if [ $status -eq 0 ]; then
    echo "installed test: passed"
  else
    echo "installed test: failed (status $status); screenshots in $shots" >&2
  fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$(date +%s)
work=$(mktemp -d /tmp/dudaz-installed.XXXXXX)
chmod 0755 "$work"

# --- the package, unpacked --------------------------------------------------
root=$work/root
if [ -n "$deb" ]; then
  [ -f "$deb" ] || fail "no package file: $deb"
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"
  note "unpacked $(basename "$deb") into a throwaway root"
else
  [ -d "$prepared" ] || fail "no root folder: $prepared"
  mkdir -p "$root"
  cp -a "$prepared/." "$root/"
  note "copied the prepared root $prepared"
fi
chmod 0755 "$root"
for f in usr/bin/dudaz usr/bin/dudazcli; do
  [ -x "$root/$f" ] || fail "the package holds no /$f"
done
sample=$root/usr/share/dudaz/sample
for f in qlt/local/manager/local_dudaz.ini qlt/system/projects.ini samples/projects/userguide/quilhtm.ini; do
  [ -f "$sample/$f" ] || fail "the package's sample installation holds no $f"
done
note "the package holds /usr/bin/dudaz, /usr/bin/dudazcli and the sample installation"

# --- a root-owned, read-only installation -----------------------------------
install_root=$work/system/sample
mkdir -p "$work/system"
cp -r "$sample" "$install_root"
chown -R root:root "$install_root"
chmod -R a+rX,a-w "$install_root"
chmod 0755 "$work/system"
(cd "$install_root" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$work/installation.sha256"
(cd "$install_root" && find . -printf '%y %m %u:%g %p\n' | sort) >"$work/installation.list"
note "read-only installation: $install_root ($(wc -l <"$work/installation.sha256") files, checksums recorded)"

# --- the user ----------------------------------------------------------------
user="dzt$$x$RANDOM"
useradd -m -s /bin/bash -c "dudaz installed test" "$user" || fail "useradd $user"
home=$(getent passwd "$user" | cut -d: -f6)
[ -d "$home" ] || fail "useradd made no home for $user"
# What the account starts with (the skeleton files), to tell them apart from
# what the program writes.
(cd "$home" && find . -mindepth 1 | sort) >"$work/home-before.list"
note "user $user (uid $(id -u "$user")), home $home"

if [ -n "$own" ]; then
  chown -R "$user:" "$install_root"
  chmod -R u+w "$install_root"
  note "--own-installation: the installation is the user's (development only)"
fi

# Non-default XDG folders: the program must take them from the variables.
xdg_config=$home/xdg/conf
xdg_data=$home/xdg/share
xdg_state=$home/xdg/st
xdg_cache=$home/xdg/cache
runtime=$work/run
mkdir -p "$runtime"
chown "$user:" "$runtime"
chmod 0700 "$runtime"

# --- the X server --------------------------------------------------------------
# -displayfd picks a free display number; no window manager runs.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start within 10 s"
display=":$(head -n1 "$work/display")"
note "Xvfb on $display"

# --- the user's session ----------------------------------------------------------
# The steps wait for each outcome with a limit of their own; the overall
# limit only keeps a hung toolkit from holding CI.
set +e
timeout --kill-after=10 300 runuser -u "$user" -- env -i \
  HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH=/usr/bin:/bin LANG=C.UTF-8 \
  DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" \
  XDG_CONFIG_HOME="$xdg_config" XDG_DATA_HOME="$xdg_data" XDG_STATE_HOME="$xdg_state" \
  XDG_CACHE_HOME="$xdg_cache" \
  tesselhome="$install_root" DUDAZ_OWN="$own" DUDAZ_KEEP_GOING="$keep_going" \
  DUDAZ_BIN="$root/usr/bin" DUDAZ_SHOTS="$runtime/shots" \
  dbus-run-session -- "$python" "$here/installed_driver.py" user
driven=$?
set -e
[ $driven -eq 0 ] || problem "the steps as $user failed (status $driven)"

# --- afterwards, as root -------------------------------------------------------
if [ -z "$own" ]; then
(cd "$install_root" && sha256sum --quiet -c "$work/installation.sha256") >"$work/sums.out" 2>&1 ||
  problem "files of the installation changed: $(cat "$work/sums.out")"
[ -s "$work/sums.out" ] || note "every file of the installation keeps its bytes"
(cd "$install_root" && find . -printf '%y %m %u:%g %p\n' | sort) >"$work/installation.after"
diff -u "$work/installation.list" "$work/installation.after" >"$work/installation.diff" ||
  problem "the installation's folders changed (added, removed or other modes):
$(cat "$work/installation.diff")"
[ -s "$work/installation.diff" ] || note "no file was added to or removed from the installation, no mode changed"
fi

(cd "$home" && find . -mindepth 1 | sort) >"$work/home-after.list"
env HOME="$home" XDG_CONFIG_HOME="$xdg_config" XDG_DATA_HOME="$xdg_data" XDG_STATE_HOME="$xdg_state" \
  XDG_CACHE_HOME="$xdg_cache" tesselhome="$install_root" DUDAZ_OWN="$own" DUDAZ_KEEP_GOING="$keep_going" \
  HOME_BEFORE="$work/home-before.list" HOME_AFTER="$work/home-after.list" \
  "$python" "$here/installed_driver.py" verify || problem "the user's files are not where they belong"
[ $failed -eq 0 ] || fail "see the failed checks above"

note "run time $(($(date +%s) - started)) s; screenshots in $shots"
