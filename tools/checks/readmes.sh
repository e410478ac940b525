#!/bin/sh
# Keeps every Markdown file of the tree (the ones git tracks or would track)
# readable as Markdown:
#  - it starts with a title ("# " and the title);
#  - a line of hashes is a heading ("## Name", never "##Name" or "## #Name");
#  - prose stays prose: a line indented four spaces or more after a blank
#    line, outside a list and a ``` fence, would show as a code block;
#  - a link or picture target holds no spaces, and a path in backticks is not
#    spaced around its slashes ("a / b.cpp"), as a C++ formatter leaves them;
#  - every relative link and picture names a file or folder that exists.
# Usage: readmes.sh <source root>; prints every problem, exits 1 if any.
set -u
root=${1:-.}
cd "$root" || exit 2

if ! listed=$(git ls-files --cached --others --exclude-standard '*.md'); then
  echo "$root is no git checkout: its Markdown files are the ones git lists"
  exit 2
fi
# Deleted files stay listed until the deletion is staged.
files=$(printf '%s\n' "$listed" | sort -u | while read -r file; do
  [ -f "$file" ] && printf '%s\n' "$file"
done)
[ -n "$files" ] || exit 0

# The awk prints each problem as a line "file:line: what", and each relative
# link as "link<TAB>file:line<TAB>path from the root<TAB>target" for the loop
# below to look up.
report=$(printf '%s\n' "$files" | awk '
function indent_of(text,   n) {
  n = 0
  while (substr(text, n + 1, 1) == " ") n++
  return n
}

function problem(what) {
  print file ":" n ": " what
}

# Drops inline code spans, so that links shown as code are not followed.
function without_code(text) {
  while (match(text, /`[^`]*`/)) text = substr(text, 1, RSTART - 1) substr(text, RSTART + RLENGTH)
  return text
}

function check_code_paths(text,   span) {
  while (match(text, /`[^`]*`/)) {
    span = substr(text, RSTART + 1, RLENGTH - 2)
    text = substr(text, RSTART + RLENGTH)
    if (span ~ /^[A-Za-z0-9_.-]+( \/ [A-Za-z0-9_.-]+)+\.[A-Za-z]+$/)
      problem("the path `" span "` is spaced around its slashes")
  }
}

function check_target(target,   path, dir, bracketed) {
  bracketed = target ~ /^<.*>$/
  if (bracketed) target = substr(target, 2, length(target) - 2)
  else if (target ~ /^[^ ]+ +"[^"]*"$/) sub(/ +"[^"]*"$/, "", target)
  if (!bracketed && target ~ /[ \t]/) {
    problem("the link target \"" target "\" holds spaces")
    return
  }
  if (target == "" || target ~ /^#/ || target ~ /^[A-Za-z][A-Za-z0-9+.-]*:/) return
  path = target
  sub(/[#?].*$/, "", path)
  gsub(/%20/, " ", path)
  if (path ~ /^\//) path = substr(path, 2)
  else {
    dir = file
    if (sub(/\/[^\/]*$/, "", dir)) path = dir "/" path
  }
  print "link\t" file ":" n "\t" path "\t" target
}

function check_links(text,   rest, target) {
  rest = without_code(text)
  while (match(rest, /\]\([^)]*\)/)) {
    target = substr(rest, RSTART + 2, RLENGTH - 3)
    rest = substr(rest, RSTART + RLENGTH)
    check_target(target)
  }
  if (match(text, /^ ? ? ?\[[^\]]+\]:[ \t]*/)) check_target(substr(text, RSTART + RLENGTH))
}

{
  file = $0
  n = 0
  fenced = 0
  blank_before = 1
  in_list = 0
  titled = 0
  while ((getline line < file) > 0) {
    ++n
    sub(/\r$/, "", line)
    if (line ~ /^ ? ? ?(```|~~~)/) {
      fenced = !fenced
      blank_before = 0
      continue
    }
    if (fenced) continue
    if (line ~ /^[ \t]*$/) {
      blank_before = 1
      continue
    }
    if (!titled) {
      titled = 1
      if (line !~ /^# [^ #]/) problem("the file does not start with a title (\"# \" and the title)")
    }
    depth = indent_of(line)
    if (depth < 4) {
      if (line ~ /^ *([-*+]|[0-9]+[.)])( |$)/) in_list = 1
      else if (blank_before) in_list = 0
      if (line ~ /^ *#+[^# \t]/) problem("a heading needs a space after its hashes: " line)
      else if (line ~ /^ *#+[ \t]+#/) problem("a heading that starts with a hash: " line)
    } else if (blank_before && !in_list) {
      problem("an indented line after a blank line shows as code: " substr(line, depth + 1, 60))
    }
    check_code_paths(line)
    check_links(line)
    blank_before = 0
  }
  close(file)
}')

status=0
tab=$(printf '\t')
problems=$(printf '%s\n' "$report" | grep -v "^link$tab")
if [ -n "$problems" ]; then
  printf '%s\n' "$problems"
  status=1
fi
links=$(printf '%s\n' "$report" | grep "^link$tab")
if [ -n "$links" ]; then
  broken=$(printf '%s\n' "$links" | while IFS="$tab" read -r _ where path target; do
    [ -e "$path" ] || printf '%s: the link "%s" names nothing (%s)\n' "$where" "$target" "$path"
  done)
  if [ -n "$broken" ]; then
    printf '%s\n' "$broken"
    status=1
  fi
fi
exit $status
