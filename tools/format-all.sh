#!/bin/sh
# Formats C++ files with clang-format-16 as .clang-format says: every C++ file
# of the tree, or those of the files named (paths from the current folder;
# any other file, Markdown included, is left alone). `make lint` checks the
# same form without changing anything.
# Usage: tools/format-all.sh [source root | file...]
format="$(dirname "$0")/checks/format.sh"
if [ $# -eq 0 ]; then
  exec "$format" --fix "$(dirname "$0")/.."
elif [ $# -eq 1 ] && [ -d "$1" ]; then
  exec "$format" --fix "$1"
fi
exec "$format" --fix . "$@"
