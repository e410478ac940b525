#!/bin/sh
# Keeps reference counting in the holders: above the platform, an object's
# count is given back by a Retained<T> (or the list helpers beside it in
# core/Retained.h), never by a call of release() or Release() of its own.
# A call that gives back something other than a count (a unique_ptr, say)
# says so with the comment "not a reference count" on its line. Comment lines
# do not count.
# Usage: bare-release.sh <source root>; prints every call outside the
# holders, exits 1 if any.
set -u
root=${1:-.}
cd "$root" || exit 2

find core graphics input sound gui render3d scene terrain services game \
    \( -name '*.h' -o -name '*.cpp' \) -print 2>/dev/null | sort | awk '
$0 == "core/Retained.h" { next }
{
  file = $0
  n = 0
  found = 0
  while ((getline line < file) > 0) {
    ++n
    if (line ~ /^[[:space:]]*\/\//) continue
    if (line ~ /\/\/.*not a reference count/) continue
    code = line
    sub(/\/\/.*/, "", code)
    if (code ~ /(->|\.)[[:space:]]*(release|Release)[[:space:]]*\(/ || code ~ /retained_detail/)
      hits[file, ++found] = file ":" n ": " line
  }
  close(file)
  for (i = 1; i <= found; i++) calls[++count] = hits[file, i]
}
END {
  status = 0
  if (count > 0) {
    print "release() or Release() outside the holders (hold the object in a Retained<T> from core/Retained.h):"
    for (i = 1; i <= count; i++) print calls[i]
    status = 1
  }
  exit status
}'
