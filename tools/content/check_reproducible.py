#!/usr/bin/env python3
"""Makes the content twice, each time from nothing (no cache), and compares
every file the two runs put in their run folders byte for byte.

    check_reproducible.py <scratch folder> <make_content.py arguments...>

(the arguments without --work and --run, which this script chooses).
Exit status 0 when both runs gave the same files, 1 otherwise.
"""

import filecmp
import os
import shutil
import subprocess
import sys


def files_below(folder):
    found = set()
    for parent, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(parent, name), folder))
    return found


def main():
    scratch, arguments = sys.argv[1], sys.argv[2:]
    maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_content.py")
    runs = []
    for name in ("first", "second"):
        work = os.path.join(scratch, name)
        shutil.rmtree(work, ignore_errors=True)
        subprocess.run([sys.executable, maker, "--work", work, "--run", os.path.join(work, "run")]
                       + arguments, check=True)
        runs.append(os.path.join(work, "run"))
    first, second = files_below(runs[0]), files_below(runs[1])
    differing = sorted(first ^ second)
    differing += sorted(f for f in first & second
                        if not filecmp.cmp(os.path.join(runs[0], f), os.path.join(runs[1], f),
                                           shallow=False))
    for name in differing:
        print("differs: " + name)
    print("{} files compared, {} differ".format(len(first | second), len(differing)))
    if not differing:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
