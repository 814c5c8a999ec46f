#!/usr/bin/env bash
# Fails when a layer includes a header of a layer above it. The layers, lowest
# first: base < chain < catalogue < services < edit < wizard < app. A layer may
# include its own headers and those of the layers below it; tests, benchmarks
# and fuzz targets sit outside the order. The command-line tool cli/ sits on
# edit/ beside wizard/: it may include edit/ and below (and itself), and no
# layer includes it.
#
#   scripts/check-layers.sh [source-root]
#   scripts/check-layers.sh --self-test   (the check catches an upward include)
set -euo pipefail
if [[ ${1:-} == --self-test ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/base" "$scratch/services" "$scratch/edit"
    printf '#include "base/dcfile.h"\n#include <vector>\n' >"$scratch/services/ok.cpp"
    printf '#include "services/help.h"\n' >"$scratch/edit/ok.h"
    "$0" "$scratch" >/dev/null || { echo "self-test: a tree without upward includes was refused" >&2; exit 1; }
    mkdir -p "$scratch/cli" "$scratch/wizard"
    printf '#include "edit/changes.h"\n#include "cli/context.h"\n' >"$scratch/cli/ok.cpp"
    "$0" "$scratch" >/dev/null || { echo "self-test: cli including edit/ was refused" >&2; exit 1; }
    printf '  #  include "edit/changes.h"\n' >"$scratch/services/up.cpp"
    if "$0" "$scratch" 2>/dev/null; then
        echo "self-test: services including edit/ went unnoticed" >&2
        exit 1
    fi
    rm "$scratch/services/up.cpp"
    printf '#include "wizard/state.h"\n' >"$scratch/cli/up.cpp"
    if "$0" "$scratch" 2>/dev/null; then
        echo "self-test: cli including wizard/ went unnoticed" >&2
        exit 1
    fi
    rm "$scratch/cli/up.cpp"
    printf '#include "cli/context.h"\n' >"$scratch/wizard/up.cpp"
    if "$0" "$scratch" 2>/dev/null; then
        echo "self-test: wizard including cli/ went unnoticed" >&2
        exit 1
    fi
    echo "self-test: an upward include is caught"
    exit 0
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
layers=(base chain catalogue services edit wizard app)
checked_dirs=("${layers[@]}" cli)

# The rank of a folder as an included one: cli/ is above everything, so that
# no layer may include it.
rank() {
    local i
    if [[ $1 == cli ]]; then
        echo 100
        return
    fi
    for i in "${!layers[@]}"; do
        if [[ ${layers[$i]} == "$1" ]]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

status=0
checked=0
for layer in "${checked_dirs[@]}"; do
    [[ -d $root/$layer ]] || continue
    own=$(rank "$layer")
    # cli/ includes as the edit layer does, and itself.
    [[ $layer == cli ]] && own=$(rank edit)
    while IFS= read -r -d '' file; do
        checked=$((checked + 1))
        # #include "layer/..." lines, with the line number.
        while IFS=: read -r line target; do
            [[ -n $target ]] || continue
            used=$(rank "$target")
            [[ $layer == cli && $target == cli ]] && used=$own
            if ((used > own)); then
                echo "${file#"$root"/}:$line: $layer includes $target/, a layer above it" >&2
                status=1
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' "$file" |
                 sed -E 's/^([0-9]+):[^"]*"([A-Za-z_]+)\/.*/\1:\2/')
    done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0)
done
if ((checked == 0)); then
    echo "no layer sources found under $root" >&2
    exit 1
fi
if ((status == 0)); then
    echo "$checked files: no upward include"
fi
exit $status
