"""DDS files of 32-bit texels with their full mip chains, for the textures
that tile many times over the ground (the terrains' layers, the streets):
each level is the mean of the 2 x 2 texels above it (a box filter, rounded
to nearest), down to 1 x 1, so that a sampler filtering between levels
reads the same texels wherever the file is loaded. Sides are powers of two.
Standard library only; the same texels give the same bytes.
"""

import struct

DDSD_FLAGS = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000  # caps ... pixel format, mip count
DDPF_RGB = 0x40
DDPF_ALPHAPIXELS = 0x1
DDSCAPS_COMPLEX = 0x8
DDSCAPS_TEXTURE = 0x1000
DDSCAPS_MIPMAP = 0x400000


def half_level(texels, width, height):
    """The level below `texels` (rows of (r, g, b, a) tuples, width x
    height): each texel the rounded mean of the 2 x 2 above it."""
    w, h = max(1, width // 2), max(1, height // 2)
    sx, sy = width // w, height // h
    out = []
    for y in range(h):
        for x in range(w):
            block = [texels[(y * sy + j) * width + x * sx + i] for j in range(sy) for i in range(sx)]
            n = len(block)
            out.append(tuple((sum(t[k] for t in block) + n // 2) // n for k in range(4)))
    return out, w, h


def mip_levels(texels, width, height):
    """Every level from `texels` down to 1 x 1."""
    levels = [texels]
    while width > 1 or height > 1:
        texels, width, height = half_level(texels, width, height)
        levels.append(texels)
    return levels


def dds_with_mips(width, height, texels, alpha):
    """A DDS file of `texels` (rows of (r, g, b, a) tuples) and its chain:
    A8R8G8B8 with `alpha`, X8R8G8B8 (alpha 255) without."""
    levels = mip_levels(texels, width, height)
    header = struct.pack(
        "<4s7I44x8I4I4x", b"DDS ", 124, DDSD_FLAGS, height, width, width * 4, 0, len(levels),
        32, DDPF_RGB | (DDPF_ALPHAPIXELS if alpha else 0), 0, 32,
        0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 if alpha else 0,
        DDSCAPS_TEXTURE | DDSCAPS_COMPLEX | DDSCAPS_MIPMAP, 0, 0, 0)
    body = b"".join(
        struct.pack("<%dI" % len(level),
                    *((t[3] if alpha else 255) << 24 | t[0] << 16 | t[1] << 8 | t[2]
                      for t in level))
        for level in levels)
    return header + body
