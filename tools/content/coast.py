"""Makes the pictures of the coast "Kueste" (data/Objekte/kueste.obj): its
height image, its normal image, its blend map and its four layer textures.

The shore follows the line data/splines/kueste.spl (a spline node in the
terrain's map coordinates, land at smaller x). With d the distance from
the shore along x in metres (positive on land) the ground lies at

    sea      d < 0          h falls to -28 m, 1200 m out
    beach    0 <= d < 80    h rises to 2.5 m
    hills    d >= 80        h rises to about 240 m, 2400 m inland,
                            roughened by value noise

over the 8192 m of the terrain. The height image is a 16-bit grey PNG of
512 x 512 pixels (pixel (c, r) at map u = c / 512, v = r / 512) mapping
grey 0..1 onto the side file's range (MIN -30, HEIGHT 330). The normal
image holds each pixel's normal as colour (n + 1) / 2; the blend map
weighs grass, rock, sand and water (red, green, blue, alpha) by height and
slope; the layer textures are 64 x 64 opaque DDS files that tile, with
their full mip chains. Standard
library only; the same sources give the same bytes. The images take some
seconds and are kept in the content's cache by the hash of the shore line
and this script.

    coast.py <spline file> <archive folder> <cache folder>
"""

import math
import os
import struct
import sys

from cache import Cache, file_bytes
from valley import (layer_texture, map_curve, png, read_control_points, smoothstep, value_noise,
                    write)

SIDE = 512  # pixels of the height, normal and blend images
EXTENT = 8192.0  # metres across the terrain
MINIMUM = -30.0
RANGE = 330.0
SEA_DEPTH = 28.0
SEA_REACH = 1200.0
BEACH_WIDTH = 80.0
BEACH_HEIGHT = 2.5
HILL_REACH = 2400.0
HILL_HEIGHT = 200.0

# Layer textures: (file, base colour, dark tint, light tint, noise cells).
LAYERS = [
    ("kueste_gras.dds", (0x6E, 0x9E, 0x4E), (0x4A, 0x78, 0x36), (0x96, 0xB8, 0x62), 8),
    ("kueste_fels.dds", (0x86, 0x84, 0x80), (0x56, 0x5A, 0x60), (0xB4, 0xB0, 0xA6), 4),
    ("kueste_sand.dds", (0xE8, 0xD8, 0xAE), (0xCC, 0xB6, 0x88), (0xF6, 0xEC, 0xD2), 16),
    ("kueste_wasser.dds", (0x2E, 0x6E, 0x9A), (0x1E, 0x4E, 0x76), (0x4E, 0x96, 0xC0), 8),
]


def shore_x(curve):
    """The shore's map x for every image row, read off the curve by z."""
    xs = []
    for r in range(SIDE):
        v = (r + 0.5) / SIDE
        for (ax, az), (bx, bz) in zip(curve, curve[1:]):
            if az <= v <= bz and bz > az:
                xs.append(ax + (bx - ax) * (v - az) / (bz - az))
                break
        else:
            xs.append(curve[0][0] if v < curve[0][1] else curve[-1][0])
    return xs


def height_at(shore, c, r):
    """The ground's height in metres at pixel (c, r)."""
    d = (shore[r] - c / SIDE) * EXTENT
    x, z = c / SIDE * EXTENT, r / SIDE * EXTENT
    fine = value_noise(x / 160, z / 160, 4096, 5) - 0.5
    if d < 0:
        ripple = 1.5 * fine * smoothstep(0.0, 300.0, -d)
        return -SEA_DEPTH * smoothstep(0.0, SEA_REACH, -d) + ripple
    if d < BEACH_WIDTH:
        return BEACH_HEIGHT * d / BEACH_WIDTH
    coarse = value_noise(x / 900, z / 900, 4096, 3)
    middle = value_noise(x / 380, z / 380, 4096, 4) - 0.5
    rise = smoothstep(BEACH_WIDTH, HILL_REACH, d) ** 1.2
    rough = smoothstep(BEACH_WIDTH, 500.0, d)
    return max(BEACH_HEIGHT, BEACH_HEIGHT + HILL_HEIGHT * rise * (0.4 + 0.6 * coarse)
               + rough * (70.0 * middle + 24.0 * fine))


def heights(curve):
    shore = shore_x(curve)
    return [[height_at(shore, c, r) for c in range(SIDE)] for r in range(SIDE)]


def normal_at(h, c, r):
    spacing = EXTENT / SIDE
    left, right = h[r][max(c - 1, 0)], h[r][min(c + 1, SIDE - 1)]
    up, down = h[max(r - 1, 0)][c], h[min(r + 1, SIDE - 1)][c]
    nx, ny, nz = -(right - left) / (2 * spacing), 1.0, -(down - up) / (2 * spacing)
    length = math.sqrt(nx * nx + ny * ny + nz * nz)
    return nx / length, ny / length, nz / length


def layer_weights(height, normal):
    """Grass, rock, sand and water at a pixel, summing to 1."""
    water = 1.0 - smoothstep(-0.6, 0.2, height)
    sand = (1.0 - water) * (1.0 - smoothstep(3.0, 6.0, height))
    rock = (1.0 - water - sand) * max(smoothstep(0.82, 0.72, normal[1]),
                                      smoothstep(200.0, 240.0, height))
    grass = max(0.0, 1.0 - water - sand - rock)
    return grass, rock, sand, water


def byte(value):
    return max(0, min(255, round(value * 255)))


def height_image(h):
    def grey(value):
        return max(0, min(65535, round((value - MINIMUM) / RANGE * 65535)))
    rows = [b"".join(struct.pack(">H", grey(value)) for value in row) for row in h]
    return png(SIDE, SIDE, rows, 0, 16)


def normal_and_blend_images(h):
    normal_rows, blend_rows = [], []
    for r in range(SIDE):
        normals, blends = bytearray(), bytearray()
        for c in range(SIDE):
            n = normal_at(h, c, r)
            normals += bytes(byte((k + 1) / 2) for k in n)
            blends += bytes(byte(w) for w in layer_weights(h[r][c], n))
        normal_rows.append(bytes(normals))
        blend_rows.append(bytes(blends))
    return png(SIDE, SIDE, normal_rows, 2, 8), png(SIDE, SIDE, blend_rows, 6, 8)


IMAGES = ("kueste_hoehe.png", "kueste_normalen.png", "kueste_mischung.png")


def coast_images(curve):
    """The three images by name, from one pass over the heights."""
    h = heights(curve)
    normals, blend = normal_and_blend_images(h)
    return dict(zip(IMAGES, (height_image(h), normals, blend)))


def make_coast(cache, spline_file, archive):
    curve = map_curve(read_control_points(spline_file))
    images = {}

    def image(name):
        if not images:
            images.update(coast_images(curve))
        return images[name]

    inputs = ["coast images", file_bytes(__file__), file_bytes(spline_file)]
    for name in IMAGES:
        cache.make(inputs + [name], os.path.join(archive, "data", "terrain", name),
                   lambda path, name=name: write(path, image(name)))
    for seed, (name, base, dark, light, cells) in enumerate(LAYERS):
        write(os.path.join(archive, "data", "textures", name),
              layer_texture(base, dark, light, cells, 41 + 2 * seed))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    make_coast(Cache(sys.argv[3]), sys.argv[1], sys.argv[2])
