#!/usr/bin/env bash
# Measures the time from process start to the dialog shown, on a copy of the
# sample installation, N runs under one Xvfb server.
#   app/measure-startup.sh <path to dudaz> [runs]
# The program prints "dudaz: shown at <seconds>" on its first idle moment
# after the dialog is shown (DUDAZ_SHOWN_STAMP), then closes itself.
set -euo pipefail

if [[ "${1:-}" == --inner ]]; then
  # Inside Xvfb: one line per run, the seconds from start to shown.
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    shown=$(tesselhome="$tree" DUDAZ_SHOWN_STAMP=exit "$program" 2>&1 >/dev/null |
            sed -n 's/^dudaz: shown at //p')
    awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.3f\n", b - a }'
  done
  exit 0
fi

program=$(realpath "$1")
runs=${2:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -r "$here/sample/qlt" "$tree/qlt"
export program runs tree

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inner |
  sort -n | awk '{ t[NR] = $1; s += $1 }
    END { printf "runs %d  min %.3f s  median %.3f s  mean %.3f s  max %.3f s\n",
          NR, t[1], t[int((NR + 1) / 2)], s / NR, t[NR] }'
