#!/bin/sh
# Keeps the module layers honest:
#  - only the sdl2 backend (and benchmarks comparing against SDL) include SDL;
#  - a module includes headers of its own layer or the layers below it only.
# Usage: layering.sh <source root>; prints every violation, exits 1 if any.
set -u
root=${1:-.}
cd "$root" || exit 2
status=0

sdl=$(grep -rlE '#include[[:space:]]*[<"]SDL' --include='*.cpp' --include='*.h' \
  platform core graphics input sound gui render3d scene terrain services game tools 2>/dev/null |
  grep -v '^platform/backend/sdl2/')
if [ -n "$sdl" ]; then
  echo "SDL is included outside platform/backend/sdl2:"
  echo "$sdl"
  status=1
fi

# The layer of each module, lowest first; a module may include its own layer
# and every lower one.
layer_of() {
  case "$1" in
    platform/backend|platform/crt) echo 0 ;;
    platform/win32) echo 1 ;;
    platform/d3d9|platform/dshow|platform/dinput8|platform/xact3) echo 2 ;;
    platform/d3dx9) echo 3 ;;
    core) echo 4 ;;
    graphics|input|sound) echo 5 ;;
    gui|render3d) echo 6 ;;
    scene) echo 7 ;;
    terrain) echo 8 ;;
    services) echo 9 ;;
    game/*) echo 10 ;;
    *) echo 99 ;;
  esac
}

module_of() {
  case "$1" in
    platform/backend/*) echo platform/backend ;;
    platform/*) echo "$1" | cut -d/ -f1-2 ;;
    game/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}

for file in $(find platform core graphics input sound gui render3d scene terrain services game \
    -name '*.h' -o -name '*.cpp' 2>/dev/null); do
  own=$(layer_of "$(module_of "$file")")
  for header in $(sed -n 's/^#include <\([a-z0-9_]*\/[^>]*\)>.*/\1/p' "$file"); do
    target=$(module_of "$header")
    [ "$(layer_of "$target")" = 99 ] && continue
    if [ "$(layer_of "$target")" -gt "$own" ]; then
      echo "$file includes $header from a higher layer"
      status=1
    fi
  done
done
exit $status
