"""Makes the textures of the streets: small tiling pictures computed from
the recipes below (value noise over a base colour, paving joints, puddle
blobs), written as DDS files with their full mip chains (mip_chain.py: they
tile many times along a road) into the archive's "data/textures/strassen"
folder, which data/textures/strassen.tex names. The same recipes give the
same bytes.

Colours come from the game's palette: slate blue tints the asphalt, cream
the pavements, wood brown the gravel, leaf green the grass.
"""

import os

import mip_chain
from cache import file_bytes
from mip_chain import dds_with_mips

SIZE = 128


def _hash(x, y, seed):
    """A repeatable value in [0, 1) for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def _noise(x, y, cells, seed):
    """Value noise with `cells` lattice cells across the tile, tiling."""
    fx = x * cells / SIZE
    fy = y * cells / SIZE
    ix, iy = int(fx), int(fy)
    tx, ty = fx - ix, fy - iy
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

    def corner(i, j):
        return _hash((ix + i) % cells, (iy + j) % cells, seed)

    top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx
    bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx
    return top + (bottom - top) * ty


def _turbulence(x, y, seed):
    """Three octaves of noise, in [0, 1)."""
    return (0.5 * _noise(x, y, 8, seed) + 0.3 * _noise(x, y, 16, seed + 1) +
            0.2 * _noise(x, y, 64, seed + 2))


def _shade(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)


def asphalt(x, y):
    grain = _turbulence(x, y, 11)
    speck = 1.25 if _hash(x, y, 12) > 0.97 else 1.0
    return _shade((84, 92, 104), (0.75 + 0.4 * grain) * speck) + (255,)


def paving(x, y):
    """Stones of 32 x 16 texels in offset rows, with dark joints."""
    row = y // 16
    column = (x + (16 if row % 2 else 0)) // 32
    joint = (y % 16) < 1 or ((x + (16 if row % 2 else 0)) % 32) < 1
    stone = 0.85 + 0.2 * _hash(column, row, 21) + 0.1 * _noise(x, y, 32, 22)
    return _shade((214, 204, 184), 0.55 if joint else stone) + (255,)


def kerb(x, y):
    return _shade((196, 198, 204), 0.8 + 0.3 * _turbulence(x, y, 31)) + (255,)


def gravel(x, y):
    pebble = _noise(x, y, 64, 41)
    return _shade((150, 118, 86), 0.7 + 0.5 * pebble * pebble) + (255,)


def grass(x, y):
    blade = _noise(x, y * 0.25, 64, 51)
    return _shade((94, 156, 75), 0.7 + 0.45 * blade) + (255,)


def puddles(x, y):
    """Red 255 where the road mirrors the sky (a few blobs), 0 elsewhere."""
    wet = _noise(x, y, 4, 61)
    return (255 if wet > 0.72 else 0, 0, 0, 255)


RECIPES = {
    "asphalt.dds": asphalt,
    "gehweg.dds": paving,
    "bordstein.dds": kerb,
    "schotter.dds": gravel,
    "wiese.dds": grass,
    "pfuetzen.dds": puddles,
}


def _write(recipe, path):
    texels = [recipe(x, y) for y in range(SIZE) for x in range(SIZE)]
    with open(path, "wb") as out:
        out.write(dds_with_mips(SIZE, SIZE, texels, alpha=True))


def make_street_textures(cache, folder):
    """Each picture is kept in `cache` by the bytes of the scripts."""
    scripts = [file_bytes(__file__), file_bytes(mip_chain.__file__)]
    for name, recipe in RECIPES.items():
        cache.make(["street texture"] + scripts + [name], os.path.join(folder, name),
                   lambda path, recipe=recipe: _write(recipe, path))


if __name__ == "__main__":
    import sys
    from cache import Cache
    if len(sys.argv) != 3:
        sys.exit("street_textures.py <folder> <cache folder>")
    make_street_textures(Cache(sys.argv[2]), sys.argv[1])
