#!/usr/bin/env python3
"""Makes archive/data/Menu/rects.png, the panel texture "RECTS": one row of
nine 90 x 90 cells on a 100-pixel grid; cells 0-2 a filled rounded body, 3-5
a sheen over its top half, 6-8 its rounded outline.

The file is kept in the repository (tests read it from there); run this
again only to change it. Standard library only.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

CELL = 90
GRID = 100
RADIUS = 12.0  # of the rounded corners, inside the 30-pixel corner parts


def png(path, width, height, pixel):
    """Writes an RGBA PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def inside_distance(x, y):
    """How far the pixel centre lies inside the rounded cell (negative: outside)."""
    px, py = x + 0.5, y + 0.5
    # Distance from the nearest corner circle's centre, where it applies.
    cx = min(max(px, RADIUS), CELL - RADIUS)
    cy = min(max(py, RADIUS), CELL - RADIUS)
    return RADIUS - math.hypot(px - cx, py - cy)


def coverage(d):
    return min(max(d + 0.5, 0.0), 1.0)


def cell_pixel(kind, x, y):
    d = inside_distance(x, y)
    if kind == 0:  # body
        return (255, 255, 255, round(255 * coverage(d)))
    if kind == 1:  # sheen, fading out towards the middle
        fade = max(0.0, 1.0 - (y + 0.5) / (CELL / 2))
        return (255, 255, 255, round(160 * fade * coverage(d)))
    # outline, two pixels wide
    ring = min(coverage(d), coverage(2.0 - d))
    return (255, 255, 255, round(255 * ring))


def panel_pixel(x, y):
    column, cx = divmod(x, GRID)
    if cx >= CELL or y >= CELL:
        return (0, 0, 0, 0)
    return cell_pixel(column // 3, cx, y)


if __name__ == "__main__":
    png(os.path.join(HERE, "archive", "data", "Menu", "rects.png"), 8 * GRID + CELL, CELL,
        panel_pixel)
