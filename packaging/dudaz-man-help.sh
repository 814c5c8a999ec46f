#!/bin/sh
# Stands in for dudaz when help2man writes the manual page: the usage line,
# then the option table under an "Options:" head, so that the page has an
# OPTIONS section.
#   dudaz-man-help.sh DUDAZ --help | --version
program=$1
shift
case "$1" in
--version) exec "$program" --version ;;
esac
"$program" --help | sed '1a\
\
Options:'
