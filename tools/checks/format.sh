#!/bin/sh
# Keeps every C++ file of the tree in the one form .clang-format describes,
# with clang-format-16 (the first version that inserts braces itself).
# A source file names its own header with quotes: that is how the formatter
# knows it as the main include and keeps it first.
# Only C++ files are ever handed to the formatter: it would read anything
# else, Markdown included, as C++ and rewrite it.
# Usage: format.sh [--fix] [source root [file...]]
#   the files (paths from the root) in place of every C++ file git tracks;
#   those that are no C++ file are named and left alone;
#   without --fix: prints every file out of form, exits 1 if any;
#   with --fix:    rewrites those files in place.
set -eu
fix=false
if [ "${1:-}" = --fix ]; then
  fix=true
  shift
fi
cd "${1:-.}" || exit 2
if [ $# -gt 0 ]; then
  shift
fi
formatter=clang-format-16
if ! command -v "$formatter" >/dev/null; then
  echo "$formatter is not installed (make deps installs it)"
  exit 2
fi

if [ $# -eq 0 ]; then
  files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.c')
else
  files=
  for file in "$@"; do
    case "$file" in
      *.cpp | *.h | *.hpp | *.c) files="$files $file" ;;
      *) echo "$file: no C++ file, left alone" ;;
    esac
  done
  [ -n "$files" ] || exit 0
fi

# Source files whose own header (same folder, same name, .h) is included
# with angle brackets.
own_header_in_brackets() {
  for file in $files; do
    case "$file" in *.cpp) echo "$file" ;; esac
  done | awk '{
    own = substr($0, 1, length($0) - 4) ".h"
    wanted = "#include <" own ">"
    while ((getline line < $0) > 0) {
      if (line == wanted) {
        print $0
        break
      }
    }
    close($0)
  }'
}

status=0
if $fix; then
  for file in $(own_header_in_brackets); do
    own=${file%.cpp}.h
    sed -i "s|^#include <$own>\$|#include \"$own\"|" "$file"
  done
  echo "$files" | xargs -P "$(nproc)" -n 20 "$formatter" -i
else
  for file in $(own_header_in_brackets); do
    echo "$file: its own header goes in quotes: #include \"${file%.cpp}.h\""
    status=1
  done
  echo "$files" | xargs -P "$(nproc)" -n 20 "$formatter" --dry-run -Werror || status=1
fi
exit $status
