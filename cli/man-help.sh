#!/bin/sh
# Stands in for dudazcli when help2man writes the manual page, so that the
# page holds the help of every subcommand, not only the overview.
#   man-help.sh DUDAZCLI --help | --version
program=$1
shift
case "$1" in
--version) exec "$program" --version ;;
esac
"$program" --help
for sub in explain lint search lsp; do
    printf '\n'
    "$program" "$sub" --help
done
printf '\nACTIONS\n'
for action in AddSect AddVNSect AddSet AddVKSet AddBKSet EditSect EditSet DelSect DelSet RestSect RestSet \
    RenSect RenSet MovSect MovSet MovFSect MovFSet CopySect CopySet MergeSect MergeSet; do
    printf '\n'
    "$program" "$action" --help 2>/dev/null || true
done
