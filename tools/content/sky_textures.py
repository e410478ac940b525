"""Makes the textures of the lake and the sky (data/Objekte/seewelt.obj),
which "data/textures/seewelt.tex" names, as DDS files of A8R8G8B8 texels
in the archive's "data/textures/seewelt" folder:

- hintergrund.dds, the cube "Hintergrund": sky blue above, a pale
  horizon brightening upwards on the four sides, green-grey ground below;
- wolken.dds, the cube "Wolken": soft bands of cloud in grey (the sky
  routine reads the cover from the red channel);
- eisdecke.dds, the 2D texture "Eisdecke": pale ice with thin cracks.

The texels are computed in single precision, rounding after every step,
so that the same script gives the same bytes everywhere.
"""

import math
import os
import struct

SIDE = 32
FACES = 6  # +X, -X, +Y, -Y, +Z, -Z, the order of a cube's faces in a file
FACE_UP, FACE_DOWN = 2, 3


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def cloudiness(u, v, face):
    """A smooth pattern of 0..1, the same on every run."""
    f = float(face)
    a = f32(math.sin(f32(f32(u * 9.0) + f)))
    b = f32(math.cos(f32(f32(v * 7.0) - f32(2.0 * f))))
    return f32(0.5 + f32(f32(0.5 * a) * b))


def argb(r, g, b):
    def byte(x):
        scaled = f32(min(max(x, 0.0), 1.0) * 255.0)
        return int(math.floor(scaled + 0.5))
    return 0xFF000000 | byte(r) << 16 | byte(g) << 8 | byte(b)


def centre(i):
    return f32(f32(i + 0.5) / SIDE)


def background(u, v, face):
    if face == FACE_UP:
        return argb(f32(0.3), f32(0.5), f32(0.9))
    if face == FACE_DOWN:
        return argb(f32(0.35), f32(0.4), f32(0.3))
    return argb(f32(f32(0.3) + f32(f32(0.5) * v)), f32(f32(0.5) + f32(f32(0.35) * v)),
                f32(f32(0.9) + f32(f32(0.05) * v)))


def clouds(u, v, face):
    c = cloudiness(u, v, face)
    return argb(c, c, c)


def ice(x, y):
    crack = 0.25 if cloudiness(f32(x / SIDE), f32(y / SIDE), 3) > f32(0.93) else 0.0
    return argb(f32(f32(0.85) - crack), f32(f32(0.92) - crack), f32(f32(0.97) - crack))


def dds(faces):
    """A DDS file of SIDE x SIDE A8R8G8B8 texels, one level; six faces make
    a cube map."""
    cube = len(faces) == FACES
    header = struct.pack(
        "<4s7I44x8I4I4x", b"DDS ", 124,
        0x1 | 0x2 | 0x4 | 0x8 | 0x1000,  # caps, height, width, pitch, pixel format
        SIDE, SIDE, SIDE * 4, 0, 1,
        32, 0x40 | 0x1, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000,
        0x1000 | (0x8 if cube else 0), (0x200 | 0xFC00) if cube else 0, 0, 0)
    body = b"".join(struct.pack("<%dI" % len(face), *face) for face in faces)
    return header + body


def cube_faces(texel):
    return [[texel(centre(x), centre(y), face) for y in range(SIDE) for x in range(SIDE)]
            for face in range(FACES)]


def make_sky_textures(folder):
    """Writes hintergrund.dds, wolken.dds and eisdecke.dds into `folder`."""
    os.makedirs(folder, exist_ok=True)
    files = {
        "hintergrund.dds": dds(cube_faces(background)),
        "wolken.dds": dds(cube_faces(clouds)),
        "eisdecke.dds": dds([[ice(x, y) for y in range(SIDE) for x in range(SIDE)]]),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    import sys
    make_sky_textures(sys.argv[1])
