#!/usr/bin/env python3
"""Tells whether a raw audio file, as SDL's "disk" audio driver writes it,
holds sound: its loudest stretch of 50 ms must reach -40 dBFS.

    check_not_silent.py <file> <f32|s16>

Exit status 0 when it does, 1 when the file is silent (or empty), 2 on
wrong usage.
"""

import array
import math
import sys


def loudest_stretch(samples, size):
    """Root mean square of the loudest run of `size` samples (full scale 1)."""
    loudest = 0.0
    for start in range(0, max(1, len(samples) - size + 1), size):
        stretch = samples[start:start + size]
        if stretch:
            loudest = max(loudest, math.sqrt(sum(s * s for s in stretch) / len(stretch)))
    return loudest


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("f32", "s16"):
        print(__doc__, file=sys.stderr)
        return 2
    kind = sys.argv[2]
    samples = array.array("f" if kind == "f32" else "h")
    with open(sys.argv[1], "rb") as raw:
        data = raw.read()
    samples.frombytes(data[:len(data) - len(data) % samples.itemsize])
    if sys.byteorder == "big":
        samples.byteswap()
    scale = 1.0 if kind == "f32" else 32768.0
    values = [s / scale for s in samples if s == s]  # NaN is no sound
    level = loudest_stretch(values, 44100 * 2 // 20)
    decibels = 20 * math.log10(level) if level > 0 else float("-inf")
    print("{}: {} samples, loudest 50 ms at {:.1f} dBFS".format(sys.argv[1], len(values), decibels))
    return 0 if decibels >= -40 else 1


if __name__ == "__main__":
    sys.exit(main())
