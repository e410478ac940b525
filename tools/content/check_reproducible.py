#!/usr/bin/env python3
"""Makes the content once from nothing (no cache) and compares every file
that run put in its run folder, byte for byte, with the same file in a run
folder the build made before (from its cache or from nothing).

    check_reproducible.py <scratch folder> <earlier run folder> <make_content.py arguments...>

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


def differing_files(made, earlier):
    """The files of the fresh run that the earlier run lacks or holds otherwise."""
    differing = []
    for name in sorted(files_below(made)):
        theirs = os.path.join(earlier, name)
        if not os.path.isfile(theirs) or not filecmp.cmp(os.path.join(made, name), theirs,
                                                         shallow=False):
            differing.append(name)
    return differing


def main():
    scratch, earlier, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_content.py")
    shutil.rmtree(scratch, ignore_errors=True)
    made = os.path.join(scratch, "run")
    subprocess.run([sys.executable, maker, "--work", scratch, "--run", made] + arguments,
                   check=True)
    differing = differing_files(made, earlier)
    for name in differing:
        print("differs: " + name)
    print("{} files compared, {} differ".format(len(files_below(made)), len(differing)))
    if not differing:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
