"""Draws the billboards of the game's trees: each kind below becomes a
PNG of WIDTH x HEIGHT texels (red, green, blue, alpha) in the archive's
"data/textures/baeume" folder, which "data/textures/baeume.tex" names.

A kind is a list of shapes, drawn in order over a clear picture, in texel
units with y growing downwards and the foot of the trunk at the bottom
centre (the tree effect stands a billboard on its bottom edge):

    trunk COLOUR half_width_at_foot half_width_at_top top_y
    ellipse COLOUR cx cy rx ry
    triangle COLOUR apex_x apex_y base_half_width base_y

Colours are the palette's (CONTENT.md). Every shape is outlined in ink
and smoothed over 4 x 4 samples a texel, so the same recipe always gives
the same bytes.
"""

import os
import struct
import zlib

WIDTH = 64
HEIGHT = 128
SAMPLES = 4
OUTLINE = 1.5  # texels of ink around the silhouette

PALETTE = {
    "ink": (0x2A, 0x26, 0x33),
    "wood": (0x8A, 0x5A, 0x36),
    "bark": (0xF6, 0xEB, 0xD2),
    "leaf": (0x5E, 0x9C, 0x4B),
    "light": (0x8F, 0xC2, 0x6E),
    "needle": (0x2F, 0x6B, 0x3A),
    "shade": (0x45, 0x7E, 0x3A),
}

KINDS = {
    "birke": """
        trunk bark 3 2 30
        ellipse light 32 40 17 30
        ellipse leaf 25 52 9 10
        ellipse leaf 39 32 8 9
    """,
    "kiefer": """
        trunk wood 4 3 40
        triangle needle 32 4 13 46
        triangle needle 32 24 18 70
        triangle shade 32 46 23 98
    """,
    "eiche": """
        trunk wood 7 5 60
        ellipse leaf 32 46 30 34
        ellipse shade 18 58 12 12
        ellipse light 40 34 12 11
    """,
}


def _parse(recipe):
    shapes = []
    for line in recipe.strip().splitlines():
        words = line.split()
        shapes.append((words[0], PALETTE[words[1]], [float(w) for w in words[2:]]))
    return shapes


def _inside(shape, x, y):
    kind, _, v = shape
    if kind == "trunk":
        foot, top, top_y = v
        if y < top_y or y > HEIGHT:
            return False
        share = (y - top_y) / (HEIGHT - top_y)
        return abs(x - WIDTH / 2) <= top + (foot - top) * share
    if kind == "ellipse":
        cx, cy, rx, ry = v
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
    if kind == "triangle":
        ax, ay, half, base = v
        if y < ay or y > base:
            return False
        return abs(x - ax) <= half * (y - ay) / (base - ay)
    raise ValueError("unknown shape " + kind)


def _grown(shape, by):
    """The shape widened by `by` texels on every side, for its outline."""
    kind, colour, v = shape
    if kind == "trunk":
        return (kind, colour, [v[0] + by, v[1] + by, v[2] - by])
    if kind == "ellipse":
        return (kind, colour, [v[0], v[1], v[2] + by, v[3] + by])
    ax, ay, half, base = v
    slope = half / (base - ay)
    return (kind, colour, [ax, ay - by * (1 + slope), half + by * 2, base + by])


def draw(recipe):
    """The billboard's texels, row by row, four bytes each."""
    shapes = _parse(recipe)
    layers = []
    for shape in shapes:
        layers.append((_grown(shape, OUTLINE), PALETTE["ink"]))
        layers.append((shape, shape[1]))
    pixels = bytearray()
    step = 1.0 / SAMPLES
    for ty in range(HEIGHT):
        for tx in range(WIDTH):
            red = green = blue = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = tx + (sx + 0.5) * step
                    y = ty + (sy + 0.5) * step
                    colour = None
                    for shape, paint in layers:
                        if _inside(shape, x, y):
                            colour = paint
                    if colour:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        covered += 1
            if covered:
                pixels += bytes((red // covered, green // covered, blue // covered,
                                 covered * 255 // (SAMPLES * SAMPLES)))
            else:
                pixels += bytes(4)
    return bytes(pixels)


def png(texels):
    """A PNG file of RGBA texels, WIDTH x HEIGHT."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\0" + texels[y * WIDTH * 4:(y + 1) * WIDTH * 4] for y in range(HEIGHT))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def make_trees(folder):
    """Writes <kind>.png for every kind into `folder`."""
    os.makedirs(folder, exist_ok=True)
    for name, recipe in KINDS.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(draw(recipe)))


if __name__ == "__main__":
    import sys
    make_trees(sys.argv[1])
