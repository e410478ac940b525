#!/bin/sh
# Keeps the module layers honest:
#  - only the sdl2 backend (and benchmarks comparing against SDL) include SDL;
#  - a module includes headers of its own layer or the layers below it only.
# Usage: layering.sh <source root>; prints every violation, exits 1 if any.
# One find and one awk read every file once, so the check takes about a second
# however busy the machine is.
set -u
root=${1:-.}
cd "$root" || exit 2

find platform core graphics input sound shading gui render3d scene terrain services game tools \
    \( -name '*.h' -o -name '*.cpp' \) -print 2>/dev/null | awk '
# The layer of each module, lowest first; a module may include its own layer
# and every lower one. 99 means "not a layered module".
function layer_of(module) {
  if (module == "platform/backend" || module == "platform/crt") return 0
  if (module == "platform/win32") return 1
  if (module ~ /^platform\/(d3d9|dshow|dinput8|xact3)$/) return 2
  if (module == "platform/d3dx9") return 3
  if (module == "core") return 4
  if (module ~ /^(graphics|input|sound)$/) return 5
  # The shading routines of the 3D scene: above the device interface that
  # graphics holds, below the render pipeline that draws with them.
  if (module == "shading") return 6
  if (module ~ /^(gui|render3d)$/) return 7
  if (module == "scene") return 8
  if (module == "terrain") return 9
  if (module == "services") return 10
  if (module ~ /^game\//) return 11
  return 99
}

# platform/backend/* is one module; other platform and game folders are
# modules of their own; everything else is named by its first folder.
function module_of(path,   parts, n) {
  if (path ~ /^platform\/backend\//) return "platform/backend"
  n = split(path, parts, "/")
  if (parts[1] == "platform" || parts[1] == "game") return n > 1 ? parts[1] "/" parts[2] : path
  return parts[1]
}

{
  file = $0
  layered = file !~ /^tools\//
  sdl_allowed = file ~ /^platform\/backend\/sdl2\//
  own = layered ? layer_of(module_of(file)) : 99
  while ((getline line < file) > 0) {
    if (!sdl_allowed && line ~ /#include[[:space:]]*[<"]SDL/ && !(file in sdl_seen)) {
      sdl_seen[file] = 1
      sdl_files[++sdl_count] = file
    }
    if (!layered || line !~ /^#include <[a-z0-9_]*\/[^>]*>/) continue
    header = substr(line, 11)
    header = substr(header, 1, index(header, ">") - 1)
    target = layer_of(module_of(header))
    if (target != 99 && target > own)
      violations[++violation_count] = file " includes " header " from a higher layer"
  }
  close(file)
}

END {
  status = 0
  if (sdl_count > 0) {
    print "SDL is included outside platform/backend/sdl2:"
    for (i = 1; i <= sdl_count; i++) print sdl_files[i]
    status = 1
  }
  for (i = 1; i <= violation_count; i++) print violations[i]
  if (violation_count > 0) status = 1
  exit status
}'
