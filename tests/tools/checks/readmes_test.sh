#!/bin/sh
# The README check on a scratch checkout: a sound README passes; each damage
# a C++ formatter leaves, and each link to nothing, fails with its line.
# Usage: readmes_test.sh <readmes.sh> <scratch folder>
set -u
check=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/docs" "$scratch/mod" || exit 2
cd "$scratch" || exit 2
git init -q . || exit 2
: > docs/pic.png
: > mod/Source.cpp
echo '# top' > README.md

sound='# mod — a module

Prose with a [link](../README.md), a ![picture](../docs/pic.png "its title"),
[a web page](https://example.org/a), an [anchor](#usage) and `a / b` as code.

- a list item

    its second paragraph, indented

```
    indented inside a fence, and a [link](nowhere.md) shown as code
```

## Usage

See `mod/Source.cpp` and [the source][source].

[source]: Source.cpp'

failures=0
# expect <exit status> <text the output holds, or ""> <README text>
expect() {
  printf '%s\n' "$3" > mod/README.md
  output=$("$check" . 2>&1)
  status=$?
  if [ "$status" -ne "$1" ] || ! printf '%s\n' "$output" | grep -qF -- "$2"; then
    echo "FAILED: expected status $1 and \"$2\", got $status:"
    printf '%s\n' "$output"
    printf '%s\n' "--- README:" "$3" "---"
    failures=$((failures + 1))
  fi
}

expect 0 "" "$sound"
expect 1 'mod/README.md:1: the file does not start with a title' "#mod — a module

text"
expect 1 'mod/README.md:3: a heading needs a space after its hashes' "# mod

##Usage"
expect 1 'mod/README.md:3: a heading that starts with a hash' "# mod

## #The object node"
expect 1 'mod/README.md:5: an indented line after a blank line shows as code' "# mod

text

        - Transform setters answer whether a value changed(exact comparison"
expect 1 'mod/README.md:3: the link target "../ docs / pic.png" holds spaces' "# mod

![picture](../ docs / pic.png)"
expect 1 'mod/README.md:3: the path `tests / scene / Test.cpp` is spaced around its slashes' "# mod

drawn by (\`tests / scene / Test.cpp\`)"
expect 1 'mod/README.md:3: the link "../docs/none.png" names nothing' "# mod

![picture](../docs/none.png)"
expect 1 'mod/README.md:5: the link "Missing.cpp" names nothing' "# mod

See [the source][source].

[source]: Missing.cpp"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
