"""Made files kept by the hash of everything that went into them.

A step names its inputs (texts, bytes, files) and the command that makes
the output; when the same inputs were seen before, the kept output is
copied and nothing runs. The cache lives in the build folder, so a clean
build starts empty and gives the same bytes.
"""

import hashlib
import os
import shutil
import subprocess
import tempfile


class Cache:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.hits = 0
        self.misses = 0

    @staticmethod
    def key(parts):
        digest = hashlib.sha256()
        for part in parts:
            if isinstance(part, str):
                part = part.encode("utf-8")
            digest.update(len(part).to_bytes(8, "little"))
            digest.update(part)
        return digest.hexdigest()

    def make(self, parts, output, produce):
        """Puts at `output` what produce(path) writes to path for these parts."""
        kept = os.path.join(self.folder, self.key(parts) + os.path.splitext(output)[1])
        if os.path.exists(kept):
            self.hits += 1
        else:
            self.misses += 1
            # A name of its own, so that two workers making the same file do not
            # write into each other's; the last rename wins with equal bytes.
            handle, partial = tempfile.mkstemp(suffix=os.path.splitext(output)[1], dir=self.folder)
            os.close(handle)
            try:
                produce(partial)
                os.replace(partial, kept)
            finally:
                if os.path.exists(partial):
                    os.remove(partial)
        os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
        shutil.copyfile(kept, output)


def file_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def run(command, **options):
    """Runs a tool; its output goes to our standard error only when it fails."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **options)
    if done.returncode != 0:
        raise RuntimeError("{} failed ({}):\n{}".format(
            command[0], done.returncode, done.stdout.decode("utf-8", "replace")))
    return done.stdout


def tool_version(command):
    """The version line of a tool, part of every key its outputs are kept by."""
    return run(command).decode("utf-8", "replace").splitlines()[0]
