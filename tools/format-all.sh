#!/bin/sh
# Formats every C++ file of the tree with clang-format-16 as .clang-format
# says; `make lint` checks the same form without changing anything.
# Usage: tools/format-all.sh [source root]
exec "$(dirname "$0")/checks/format.sh" --fix "${1:-$(dirname "$0")/..}"
