#!/bin/sh
# The clang-tidy checks of .clang-tidy (braces around every statement, moves
# and dangling views, override) over every source of the tree the build
# compiles: libraries, programs, tests, benchmarks. Most of `make lint`'s
# time (six minutes on two cores; the checks take about half of it, reading
# the sources the other half).
# It reads the compile commands of a configured build folder; with unity
# builds (the default) each batch of sixteen files is checked as one, as it
# is compiled. Compiler warnings are the build's business (-w here): the GCC
# flags of the build are not all known to clang.
# Usage: tidy.sh <source root> <build folder> [jobs]; prints every finding,
# exits 1 if any.
set -eu
root=$(cd "${1:-.}" && pwd)
build=$(cd "${2:-build}" && pwd)
jobs=${3:-$(nproc)}
tidy=clang-tidy-14
runner=run-clang-tidy-14
for tool in "$tidy" "$runner"; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (make deps installs it)"
    exit 2
  fi
done
# Sources added since the build was configured join its compile commands.
if [ -f "$build/build.ninja" ]; then
  ninja -C "$build" build.ninja >/dev/null
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build/compile_commands.json is missing: configure the build first"
  exit 2
fi

# The tree's sources, and the unity batches the build made of them.
files="^($root|$build)/"
# Findings in the tree's own headers count too, not in the system's.
output=$("$runner" -quiet -clang-tidy-binary "$(command -v "$tidy")" -p "$build" -j "$jobs" \
  -header-filter="^$root/" -extra-arg=-w "$files" 2>&1) || status=$?
if [ "${status:-0}" -ne 0 ] || printf '%s\n' "$output" | grep -q 'warning:\|error:'; then
  printf '%s\n' "$output" | grep -v '^[0-9]* warnings\? generated\.$'
  exit 1
fi
