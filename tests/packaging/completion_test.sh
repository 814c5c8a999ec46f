#!/usr/bin/env bash
# The bash completion of dudazcli, sourced in a plain bash: what it offers
# for a few command lines, and that every subcommand it names is one that
# `dudazcli --help` lists and every option of a subcommand's --help is offered.
#
#   completion_test.sh DUDAZCLI COMPLETION-SCRIPT
set -uo pipefail
program=$1
script=$2
[[ -x $program ]] || { echo "not a program: $program" >&2; exit 2; }
[[ -r $script ]] || { echo "no completion script: $script" >&2; exit 2; }

# shellcheck source=/dev/null
source "$script"
complete -p dudazcli >/dev/null || { echo "the script registers no completion for dudazcli" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/projects/guide"
touch "$scratch/projects/guide/quilhtm.ini" "$scratch/projects/guide/quilrtf.ini" "$scratch/projects/notes.txt"

passed=0
failed=0

# complete_line WORD... : the words of the command line, the last one being
# completed; sets `offers` to the offers sorted, space-separated. It runs in
# this shell, as bash runs a completion, so the script's cache lives on.
complete_line() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _dudazcli 2>/dev/null
    offers=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
}

# expect "OFFERS" WORD...: the offers, space-separated, are exactly these.
expect() {
    local want=$1
    shift
    complete_line "$@"
    local got=$offers
    if [[ $got == "$want" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: dudazcli $*<TAB>: expected [$want], got [$got]" >&2
    fi
}

# expect_has "OFFER..." WORD...: the offers include each of these.
expect_has() {
    local want=$1
    shift
    local got offer missing=""
    complete_line "$@"
    got=" $offers "
    for offer in $want; do
        [[ $got == *" $offer "* ]] || missing+=" $offer"
    done
    if [[ -z $missing ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: dudazcli $*<TAB>: missing$missing in [$got]" >&2
    fi
}

# Subcommands and actions.
expect "EditSect EditSet" Ed
expect "explain" ex
expect "MovFSect MovFSet MovSect MovSet" Mov
expect "RenSect RenSet RestSect RestSet" Re
expect "" Nothing
expect "search" se
# Options of the program and of a subcommand.
expect_has "--help --version" --
expect "--version" --v
expect "--category --help --json" lint --
expect "--file --format-alias" RenSect quilhtm.ini --f
expect "--section --setting" EditSet quilhtm.ini --se
expect "--content" EditSect quilhtm.ini --co
expect "--dest --dry-run" MovFSet quilhtm.ini --d
expect "--move-by" MovSect x.ini --m
# Values: categories, nothing for a name, files for a path.
expect "PageFormats ParaCharFormats" lint x.ini --category Pa
expect "TableFormats" explain x.ini -c T
expect "" EditSet x.ini --section O
expect "$scratch/projects/guide/quilhtm.ini $scratch/projects/guide/quilrtf.ini" \
    lint "$scratch/projects/guide/quil"
expect "$scratch/projects/guide/quilhtm.ini" EditSet x.ini --file "$scratch/projects/guide/quilh"
expect "$scratch/projects/guide" --installation "$scratch/projects/g"
expect "lint lsp" --installation "$scratch" l
expect "lint" --installation "$scratch" li
expect "lsp" ls
expect "" lsp x

# Every subcommand offered is one the program has, and the other way round.
listed=$("$program" --help | sed -n 's/^ \{2\}\([A-Za-z][A-Za-z]*\) .*/\1/p' | sort -u | tr '\n' ' ' | sed 's/ $//')
complete_line ""
offered=$offers
if [[ $listed == "$offered" && -n $listed ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAIL: subcommands of --help [$listed], offered [$offered]" >&2
fi
# Every option in a subcommand's --help is offered after it.
for sub in $offered; do
    options=$("$program" "$sub" --help | grep -oE -- '^ +-[^ ]+' | tr ',' '\n' | grep -oE -- '--[a-z-]+')
    expect_has "$options" "$sub" x.ini --
done

echo "$passed passed, $failed failed"
((failed == 0))
