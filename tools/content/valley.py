"""Makes the pictures of the valley terrain "Tal" (data/Objekte/tal.obj):
its height image and the four layer textures its parameter trees paint.

The height image follows the road line data/splines/talweg.spl (a spline
node in the terrain's map coordinates): the road lies at the bottom (grey
0), a floor of sand a little higher on both sides, a flat meadow beside the
road at (48, -25), and hills rising from the floor's edge, roughened by
value noise. The terrain spans 256 units in x and z (map u = x / 256 + 0.5)
and maps grey 0..1 onto the heights its side file "Tal.data" gives
(MIN -2, HEIGHT 48), so grey g lies at y = -2 + 48 g:

    road     d < 3           g = 0               y = -2
    floor    3 <= d < 14     g = 2/255 .. 4/255  y = -1.62 .. -1.25
    meadow   r < 20          g = 8/255           y = -0.494
    hills    d >= 14         g rises to about 0.8

with d the distance from the road and r from the meadow's centre (world
units). The height image is a 16-bit grey PNG of 256 x 256 pixels, pixel
(c, r) at x = c - 128, z = r - 128; the layer textures are 64 x 64
opaque DDS files that tile, with their full mip chains (mip_chain.py). Standard library only; the same sources give the same
bytes. The height image takes a few seconds and is kept in the content's
cache by the hash of the road and this script.

    valley.py <spline file> <archive folder> <cache folder>
"""

import math
import os
import re
import struct
import sys
import zlib

from cache import Cache, file_bytes
from mip_chain import dds_with_mips

SIZE = 256  # the terrain's extent in world units, also the image's side
ROAD_HALF_WIDTH = 3.0
FLOOR_HALF_WIDTH = 14.0
MEADOW_CENTRE = (48.0, -25.0)
MEADOW_RADIUS = 20.0
MEADOW_BLEND = 8.0
MEADOW_GREY = 8 / 255
FLOOR_GREYS = (2 / 255, 4 / 255)
HILL_REACH = 60.0  # units from the floor's edge to the hills' full height
HILL_HEIGHT = 0.75
HILL_NOISE = 0.08

# Layer textures: (file, base colour, dark tint, light tint, noise cells).
LAYERS = [
    ("tal_gras.dds", (0x5E, 0x9C, 0x4B), (0x3F, 0x74, 0x33), (0x7C, 0xB8, 0x5E), 8),
    ("tal_fels.dds", (0x8A, 0x90, 0x98), (0x3E, 0x5C, 0x76), (0xC8, 0xC6, 0xBE), 4),
    ("tal_sand.dds", (0xE6, 0xD3, 0xA8), (0xC9, 0xB0, 0x80), (0xF6, 0xEB, 0xD2), 16),
    ("tal_weg.dds", (0xA0, 0x7A, 0x55), (0x8A, 0x5A, 0x36), (0xB8, 0x96, 0x70), 16),
]


def read_control_points(path):
    """The (x, z) of every control point's POSITION, in file order."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    points = []
    for position in re.findall(r"<POSITION([^>]*)/>", text):
        values = dict(re.findall(r'(\w+)="([^"]*)"', position))
        points.append((float(values.get("X", 0)), float(values.get("Z", 0))))
    if len(points) < 2:
        sys.exit(f"{path}: a road needs at least two control points")
    return points


def catmull_rom(points, per_segment=8):
    """The curve through the points in world units of the valley."""
    return [((u - 0.5) * SIZE, (v - 0.5) * SIZE) for u, v in map_curve(points, per_segment)]


def map_curve(points, per_segment=8):
    """The curve through the points, its ends continuing the first and last
    legs, as the spline's Catmull-Rom interpolation draws it."""
    first = (2 * points[0][0] - points[1][0], 2 * points[0][1] - points[1][1])
    last = (2 * points[-1][0] - points[-2][0], 2 * points[-1][1] - points[-2][1])
    ring = [first] + list(points) + [last]
    curve = []
    for i in range(1, len(ring) - 2):
        p0, p1, p2, p3 = ring[i - 1], ring[i], ring[i + 1], ring[i + 2]
        for step in range(per_segment):
            t = step / per_segment
            curve.append(tuple(
                0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t
                       + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t * t
                       + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t * t * t)
                for k in range(2)))
    curve.append(points[-1])
    return curve


def road_distance(legs, x, z):
    """The distance from (x, z) to the road's polyline, `legs` its pieces
    near z; beyond the hills' reach it answers that reach."""
    best = (FLOOR_HALF_WIDTH + HILL_REACH) ** 2
    for (ax, az), (bx, bz) in legs:
        dx, dz = bx - ax, bz - az
        length2 = dx * dx + dz * dz
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / length2))
        px, pz = ax + t * dx - x, az + t * dz - z
        best = min(best, px * px + pz * pz)
    return math.sqrt(best)


def lattice(ix, iy, period, seed):
    """A hash of the lattice point in [0, 1], repeating every `period`."""
    n = (ix % period) * 374761393 + (iy % period) * 668265263 + seed * 2147483647
    n = (n ^ (n >> 13)) * 1274126177 & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 0xFFFF


def value_noise(x, y, period, seed):
    """Smooth value noise on a lattice of `period` cells that tiles."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = lattice(ix, iy, period, seed)
    b = lattice(ix + 1, iy, period, seed)
    c = lattice(ix, iy + 1, period, seed)
    d = lattice(ix + 1, iy + 1, period, seed)
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def legs_near(curve, z):
    """The legs of the polyline that may lie within the hills' reach of the
    row at z."""
    reach = FLOOR_HALF_WIDTH + HILL_REACH
    return [(a, b) for a, b in zip(curve, curve[1:])
            if min(a[1], b[1]) - reach <= z <= max(a[1], b[1]) + reach]


def grey_at(legs, x, z):
    d = road_distance(legs, x, z)
    if d < ROAD_HALF_WIDTH:
        grey = 0.0
    elif d < FLOOR_HALF_WIDTH:
        share = (d - ROAD_HALF_WIDTH) / (FLOOR_HALF_WIDTH - ROAD_HALF_WIDTH)
        grey = FLOOR_GREYS[0] + share * (FLOOR_GREYS[1] - FLOOR_GREYS[0])
    else:
        rise = min(1.0, (d - FLOOR_HALF_WIDTH) / HILL_REACH)
        roughness = value_noise((x + SIZE) / 16, (z + SIZE) / 16, 64, 7) - 0.5
        grey = FLOOR_GREYS[1] + HILL_HEIGHT * rise ** 1.4 + HILL_NOISE * roughness * rise
    r = math.hypot(x - MEADOW_CENTRE[0], z - MEADOW_CENTRE[1])
    blend = smoothstep(MEADOW_RADIUS, MEADOW_RADIUS + MEADOW_BLEND, r)
    grey = MEADOW_GREY * (1 - blend) + grey * blend
    return max(0.0, min(1.0, grey))


def png(width, height, rows, colour_type, bit_depth):
    """A PNG file's bytes from rows of raw sample bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def height_image(curve):
    rows = []
    for r in range(SIZE):
        z = r - SIZE / 2
        legs = legs_near(curve, z)
        rows.append(b"".join(struct.pack(">H", round(grey_at(legs, c - SIZE / 2, z) * 65535))
                             for c in range(SIZE)))
    return png(SIZE, SIZE, rows, 0, 16)


def layer_texture(base, dark, light, cells, seed, side=64):
    """A layer texture: a DDS file of opaque texels with its mip chain."""
    texels = []
    for y in range(side):
        for x in range(side):
            coarse = value_noise(x * cells / side, y * cells / side, cells, seed)
            fine = value_noise(x * cells * 4 / side, y * cells * 4 / side, cells * 4, seed + 1)
            shade = 0.65 * coarse + 0.35 * fine - 0.5
            target = light if shade > 0 else dark
            amount = min(1.0, abs(shade) * 2.2)
            texels.append(tuple(round(base[k] + (target[k] - base[k]) * amount)
                                for k in range(3)) + (255,))
    return dds_with_mips(side, side, texels, alpha=False)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as target:
        target.write(data)


def make_valley(cache, spline_file, archive):
    curve = catmull_rom(read_control_points(spline_file))
    cache.make(["valley height image", file_bytes(__file__), file_bytes(spline_file)],
               os.path.join(archive, "data", "terrain", "tal_hoehe.png"),
               lambda path: write(path, height_image(curve)))
    for seed, (name, base, dark, light, cells) in enumerate(LAYERS):
        write(os.path.join(archive, "data", "textures", name),
              layer_texture(base, dark, light, cells, 11 + 2 * seed))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    make_valley(Cache(sys.argv[3]), sys.argv[1], sys.argv[2])
