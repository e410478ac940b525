"""Makes the test world's meshes: each data/meshes/<name>.txt becomes a
binary glTF file <name>.glb in the archive's "data/meshes" folder, which
the engine's mesh registry reads under the name <name>.

A source is a list of shapes, one per line ('#' starts a comment), in
glTF's space (right-handed, y up, metres):

    material NAME r g b [roughness]
    box MATERIAL x0 y0 z0 x1 y1 z1
    roof MATERIAL x0 z0 x1 z1 eave ridge      gable roof, ridge along x
    cylinder MATERIAL axis cx cy cz radius length segments   axis x, y or z
    cone MATERIAL cx cy cz radius height segments
    place SOURCE x z degrees                  another source, turned about y

Every shape faces outwards; the file has one node and one mesh with a
primitive per material, in the order the materials are declared.
"""

import json
import math
import os
import struct


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _normalised(v):
    length = math.sqrt(_dot(v, v))
    return (v[0] / length, v[1] / length, v[2] / length) if length > 0 else (0.0, 1.0, 0.0)


class Shapes:
    """Triangles per material, with flat normals."""

    def __init__(self):
        self.materials = {}  # name -> (r, g, b, roughness), in declaration order
        self.triangles = {}  # name -> [(p0, p1, p2, normal)]

    def material(self, name, r, g, b, roughness=0.8):
        self.materials[name] = (float(r), float(g), float(b), float(roughness))
        self.triangles.setdefault(name, [])

    def polygon(self, material, points, outward):
        """A convex polygon, its corners turned to face `outward`."""
        normal = _normalised(_cross(_sub(points[1], points[0]), _sub(points[2], points[0])))
        if _dot(normal, outward) < 0:
            points = list(reversed(points))
            normal = (-normal[0], -normal[1], -normal[2])
        for i in range(1, len(points) - 1):
            self.triangles[material].append((points[0], points[i], points[i + 1], normal))

    def box(self, material, x0, y0, z0, x1, y1, z1):
        lo, hi = (min(x0, x1), min(y0, y1), min(z0, z1)), (max(x0, x1), max(y0, y1), max(z0, z1))
        for axis in range(3):
            for side, value in ((-1, lo[axis]), (1, hi[axis])):
                u, v = [a for a in range(3) if a != axis]
                corners = []
                for cu, cv in ((lo[u], lo[v]), (hi[u], lo[v]), (hi[u], hi[v]), (lo[u], hi[v])):
                    point = [0.0, 0.0, 0.0]
                    point[axis], point[u], point[v] = value, cu, cv
                    corners.append(tuple(point))
                outward = [0.0, 0.0, 0.0]
                outward[axis] = side
                self.polygon(material, corners, tuple(outward))

    def roof(self, material, x0, z0, x1, z1, eave, ridge):
        zm = (z0 + z1) / 2
        a, b = (x0, eave, z0), (x1, eave, z0)
        c, d = (x1, eave, z1), (x0, eave, z1)
        top0, top1 = (x0, ridge, zm), (x1, ridge, zm)
        self.polygon(material, [a, b, top1, top0], (0, 1, -1 if z0 < z1 else 1))
        self.polygon(material, [c, d, top0, top1], (0, 1, 1 if z0 < z1 else -1))
        self.polygon(material, [a, d, top0], (-1 if x0 < x1 else 1, 0, 0))
        self.polygon(material, [b, c, top1], (1 if x0 < x1 else -1, 0, 0))

    def cylinder(self, material, axis, cx, cy, cz, radius, length, segments):
        along = {"x": 0, "y": 1, "z": 2}[axis]
        u, v = [a for a in range(3) if a != along]
        centre = (cx, cy, cz)
        rings = [[], []]
        for i in range(segments):
            angle = 2 * math.pi * i / segments
            for end in (0, 1):
                point = list(centre)
                point[along] += length * end
                point[u] += radius * math.cos(angle)
                point[v] += radius * math.sin(angle)
                rings[end].append(tuple(point))
        for i in range(segments):
            j = (i + 1) % segments
            middle = [(rings[0][i][k] + rings[0][j][k]) / 2 - centre[k] for k in range(3)]
            middle[along] = 0
            self.polygon(material, [rings[0][i], rings[0][j], rings[1][j], rings[1][i]],
                         tuple(middle))
        for end, side in ((0, -1), (1, 1)):
            outward = [0, 0, 0]
            outward[along] = side
            self.polygon(material, rings[end], tuple(outward))

    def cone(self, material, cx, cy, cz, radius, height, segments):
        tip = (cx, cy + height, cz)
        base = [(cx + radius * math.cos(2 * math.pi * i / segments), cy,
                 cz + radius * math.sin(2 * math.pi * i / segments)) for i in range(segments)]
        for i in range(segments):
            j = (i + 1) % segments
            self.polygon(material, [base[i], base[j], tip],
                         ((base[i][0] + base[j][0]) / 2 - cx, radius / height,
                          (base[i][2] + base[j][2]) / 2 - cz))
        self.polygon(material, base, (0, -1, 0))

    def place(self, other, x, z, degrees):
        turn = math.radians(degrees)
        c, s = math.cos(turn), math.sin(turn)

        def moved(p):
            return (c * p[0] + s * p[2] + x, p[1], -s * p[0] + c * p[2] + z)

        for name, colour in other.materials.items():
            if name not in self.materials:
                self.material(name, *colour)
            for a, b, d, n in other.triangles[name]:
                self.triangles[name].append((moved(a), moved(b), moved(d),
                                             (c * n[0] + s * n[2], n[1], -s * n[0] + c * n[2])))


def read_shapes(folder, name, reading=()):
    if name in reading:
        raise ValueError("mesh source {} places itself".format(name))
    shapes = Shapes()
    with open(os.path.join(folder, name + ".txt")) as source:
        for number, line in enumerate(source, 1):
            words = line.split("#")[0].split()
            if not words:
                continue
            kind, arguments = words[0], words[1:]
            try:
                if kind == "place":
                    other = read_shapes(folder, arguments[0], reading + (name,))
                    shapes.place(other, *map(float, arguments[1:]))
                elif kind == "material":
                    shapes.material(arguments[0], *map(float, arguments[1:]))
                elif kind == "cylinder":
                    numbers = list(map(float, arguments[2:]))
                    shapes.cylinder(arguments[0], arguments[1], *numbers[:-1], int(numbers[-1]))
                elif kind == "cone":
                    numbers = list(map(float, arguments[1:]))
                    shapes.cone(arguments[0], *numbers[:-1], int(numbers[-1]))
                elif kind in ("box", "roof"):
                    getattr(shapes, kind)(arguments[0], *map(float, arguments[1:]))
                else:
                    raise ValueError("unknown shape " + kind)
            except (IndexError, KeyError, TypeError, ValueError) as error:
                raise ValueError("{}.txt line {}: {}".format(name, number, error)) from error
    return shapes


class Glb:
    """The binary chunk of a glTF file, grown accessor by accessor, and the
    file around a document that uses it."""

    def __init__(self):
        self.data = bytearray()
        self.views, self.accessors = [], []

    def add(self, values, fmt, component, kind, count, target=None, bounds=None):
        """An accessor of the packed values; its index."""
        while len(self.data) % 4:
            self.data.append(0)
        packed = struct.pack("<{}{}".format(len(values), fmt), *values)
        view = {"buffer": 0, "byteOffset": len(self.data), "byteLength": len(packed)}
        if target:
            view["target"] = target
        self.views.append(view)
        accessor = {"bufferView": len(self.views) - 1, "componentType": component,
                    "count": count, "type": kind}
        if bounds:
            accessor["min"], accessor["max"] = bounds
        self.accessors.append(accessor)
        self.data.extend(packed)
        return len(self.accessors) - 1

    def file(self, document):
        """The GLB bytes of `document` (buffers, views and accessors added)."""
        document = dict(document, buffers=[{"byteLength": len(self.data)}],
                        bufferViews=self.views, accessors=self.accessors)
        text = json.dumps(document, sort_keys=True, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        while len(self.data) % 4:
            self.data.append(0)
        total = 12 + 8 + len(text) + 8 + len(self.data)
        return (struct.pack("<III", 0x46546C67, 2, total) +
                struct.pack("<II", len(text), 0x4E4F534A) + text +
                struct.pack("<II", len(self.data), 0x004E4942) + bytes(self.data))


def material_entry(name, r, g, b, roughness):
    return {"name": name, "pbrMetallicRoughness": {
        "baseColorFactor": [r, g, b, 1.0], "metallicFactor": 0.0, "roughnessFactor": roughness}}


def glb_bytes(shapes):
    """The shapes as a binary glTF file, byte for byte the same for the same shapes."""
    glb = Glb()
    primitives, materials = [], []
    for name, (r, g, b, roughness) in shapes.materials.items():
        triangles = shapes.triangles[name]
        if not triangles:
            continue
        positions, normals = [], []
        for a, b_, c, n in triangles:
            for point in (a, b_, c):
                positions.extend(point)
                normals.extend(n)
        count = len(positions) // 3
        low = [min(positions[k::3]) for k in range(3)]
        high = [max(positions[k::3]) for k in range(3)]
        materials.append(material_entry(name, r, g, b, roughness))
        primitives.append({"attributes": {
            "POSITION": glb.add(positions, "f", 5126, "VEC3", count, 34962, (low, high)),
            "NORMAL": glb.add(normals, "f", 5126, "VEC3", count, 34962)},
            "indices": glb.add(list(range(count)), "I", 5125, "SCALAR", count, 34963),
            "material": len(materials) - 1})
    return glb.file({"asset": {"version": "2.0", "generator": "Brevlund meshes.py"},
                     "materials": materials, "meshes": [{"primitives": primitives}],
                     "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})


def make_meshes(source_folder, output_folder):
    """Every shape source of the folder as "<name>.glb" in the output folder
    (the animated figures are figures.py's)."""
    if not os.path.isdir(source_folder):
        return
    os.makedirs(output_folder, exist_ok=True)
    for file_name in sorted(os.listdir(source_folder)):
        if file_name.endswith(".txt"):
            name = file_name[:-4]
            with open(os.path.join(output_folder, name + ".glb"), "wb") as output:
                output.write(glb_bytes(read_shapes(source_folder, name)))


if __name__ == "__main__":
    import sys

    if len(sys.argv) != 3:
        sys.exit("usage: meshes.py SOURCE_FOLDER OUTPUT_FOLDER")
    make_meshes(sys.argv[1], sys.argv[2])
