"""Makes the animated figures: each data/meshes/<name>.figure becomes a
skinned binary glTF file <name>.glb beside the other meshes, which the
mesh registry reads as an animated mesh under the name <name>.

A source is a list of lines ('#' starts a comment), in glTF's space
(right-handed, y up, metres, the figure's front towards +z):

    material NAME r g b [roughness]
    bone NAME PARENT x y z               a joint at (x, y, z); PARENT '-' for the root
    box MATERIAL BONE x0 y0 z0 x1 y1 z1 [joint]
                                         a box moved by BONE; with 'joint' its
                                         corners at the bone's height are shared
                                         half and half with the parent bone, so
                                         that the box bends there
    animation NAME
    turn ANIMATION BONE seconds rx ry rz  a rotation key (degrees about x, then
                                         y, then z) of the bone
    lift ANIMATION BONE seconds dx dy dz  a translation key: the bone moved from
                                         its rest place

Bones are declared before they are used, parents before children. The
bind pose is the rest pose: no bone is turned in it. Every animation loops
over its last key time; a bone it does not move keeps its rest pose.
"""

import math
import os

from meshes import Glb, Shapes, material_entry


def _quaternion(rx, ry, rz):
    """The rotation about x, then y, then z, as glTF's (x, y, z, w)."""
    def axis(index, degrees):
        half = math.radians(degrees) / 2
        q = [0.0, 0.0, 0.0, math.cos(half)]
        q[index] = math.sin(half)
        return q

    def product(a, b):  # a after b
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]

    return product(axis(2, rz), product(axis(1, ry), axis(0, rx)))


class Figure:
    def __init__(self):
        self.materials = {}  # name -> (r, g, b, roughness)
        self.bones = []  # (name, parent index or -1, head)
        self.boxes = []  # (material, bone index, corners, joint)
        self.animations = {}  # name -> {bone index: {"rotation": [...], "translation": [...]}}

    def bone_index(self, name):
        for index, (bone, _, _) in enumerate(self.bones):
            if bone == name:
                return index
        raise ValueError("unknown bone " + name)

    def read_line(self, kind, words):
        if kind == "material":
            self.materials[words[0]] = tuple(map(float, (words[1:] + ["0.8"])[:4]))
        elif kind == "bone":
            parent = -1 if words[1] == "-" else self.bone_index(words[1])
            self.bones.append((words[0], parent, tuple(map(float, words[2:5]))))
        elif kind == "box":
            if words[0] not in self.materials:
                raise ValueError("unknown material " + words[0])
            joint = words[8:] == ["joint"]
            self.boxes.append((words[0], self.bone_index(words[1]),
                               tuple(map(float, words[2:8])), joint))
        elif kind == "animation":
            self.animations[words[0]] = {}
        elif kind in ("turn", "lift"):
            keys = self.animations[words[0]].setdefault(self.bone_index(words[1]),
                                                        {"rotation": [], "translation": []})
            time, values = float(words[2]), list(map(float, words[3:6]))
            if kind == "turn":
                keys["rotation"].append((time, _quaternion(*values)))
            else:
                keys["translation"].append((time, values))
        else:
            raise ValueError("unknown line " + kind)


def read_figure(path):
    figure = Figure()
    with open(path) as source:
        for number, line in enumerate(source, 1):
            words = line.split("#")[0].split()
            if not words:
                continue
            try:
                figure.read_line(words[0], words[1:])
            except (IndexError, KeyError, TypeError, ValueError) as error:
                raise ValueError("{} line {}: {}".format(path, number, error)) from error
    return figure


def _vertices(figure, material):
    """Positions, normals, joints and weights of the material's boxes."""
    positions, normals, joints, weights = [], [], [], []
    for name, bone, corners, joint in figure.boxes:
        if name != material:
            continue
        shapes = Shapes()
        shapes.material(name, 0, 0, 0)
        shapes.box(name, *corners)
        parent, head = figure.bones[bone][1], figure.bones[bone][2]
        for a, b, c, n in shapes.triangles[name]:
            for point in (a, b, c):
                positions.extend(point)
                normals.extend(n)
                shared = joint and parent >= 0 and abs(point[1] - head[1]) < 1e-4
                joints.extend((bone, parent if shared else 0, 0, 0))
                weights.extend((0.5, 0.5, 0.0, 0.0) if shared else (1.0, 0.0, 0.0, 0.0))
    return positions, normals, joints, weights


def _bone_nodes(figure):
    nodes = []
    for index, (name, parent, head) in enumerate(figure.bones):
        base = figure.bones[parent][2] if parent >= 0 else (0.0, 0.0, 0.0)
        children = [i for i, bone in enumerate(figure.bones) if bone[1] == index]
        node = {"name": name, "translation": [head[k] - base[k] for k in range(3)]}
        if children:
            node["children"] = children
        nodes.append(node)
    return nodes


def _animation(glb, figure, name, moved):
    samplers, channels = [], []
    for bone, keys in sorted(moved.items()):
        rest = figure.bones[bone][2]
        base = figure.bones[figure.bones[bone][1]][2] if figure.bones[bone][1] >= 0 else (0, 0, 0)
        for path, values in (("rotation", keys["rotation"]), ("translation", keys["translation"])):
            if not values:
                continue
            times = [time for time, _ in values]
            flat = []
            for _, value in values:
                if path == "translation":
                    value = [rest[k] - base[k] + value[k] for k in range(3)]
                flat.extend(value)
            samplers.append({"input": glb.add(times, "f", 5126, "SCALAR", len(times),
                                              bounds=([min(times)], [max(times)])),
                             "output": glb.add(flat, "f", 5126,
                                               "VEC4" if path == "rotation" else "VEC3",
                                               len(times)),
                             "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": bone, "path": path}})
    return {"name": name, "samplers": samplers, "channels": channels}


def figure_bytes(figure):
    """The figure as a skinned binary glTF file, the same bytes for the same source."""
    glb = Glb()
    primitives, materials = [], []
    for name, (r, g, b, roughness) in figure.materials.items():
        positions, normals, joints, weights = _vertices(figure, name)
        if not positions:
            continue
        count = len(positions) // 3
        low = [min(positions[k::3]) for k in range(3)]
        high = [max(positions[k::3]) for k in range(3)]
        materials.append(material_entry(name, r, g, b, roughness))
        primitives.append({"attributes": {
            "POSITION": glb.add(positions, "f", 5126, "VEC3", count, 34962, (low, high)),
            "NORMAL": glb.add(normals, "f", 5126, "VEC3", count, 34962),
            "JOINTS_0": glb.add(joints, "H", 5123, "VEC4", count, 34962),
            "WEIGHTS_0": glb.add(weights, "f", 5126, "VEC4", count, 34962)},
            "indices": glb.add(list(range(count)), "I", 5125, "SCALAR", count, 34963),
            "material": len(materials) - 1})
    inverse_binds = []
    for _, _, head in figure.bones:
        inverse_binds.extend([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -head[0], -head[1], -head[2], 1])
    bones = list(range(len(figure.bones)))
    skin = {"joints": bones,
            "inverseBindMatrices": glb.add(inverse_binds, "f", 5126, "MAT4", len(bones))}
    nodes = _bone_nodes(figure) + [{"name": "figur", "mesh": 0, "skin": 0}]
    roots = [i for i, bone in enumerate(figure.bones) if bone[1] < 0]
    animations = [_animation(glb, figure, name, moved)
                  for name, moved in figure.animations.items()]
    return glb.file({"asset": {"version": "2.0", "generator": "Brevlund figures.py"},
                     "materials": materials, "meshes": [{"primitives": primitives}],
                     "nodes": nodes, "skins": [skin], "animations": animations,
                     "scenes": [{"nodes": roots + [len(nodes) - 1]}], "scene": 0})


def make_figures(source_folder, output_folder):
    """Every figure of the folder as "<name>.glb" in the output folder."""
    for file_name in sorted(os.listdir(source_folder)):
        if file_name.endswith(".figure"):
            figure = read_figure(os.path.join(source_folder, file_name))
            with open(os.path.join(output_folder, file_name[:-7] + ".glb"), "wb") as output:
                output.write(figure_bytes(figure))


if __name__ == "__main__":
    import sys

    if len(sys.argv) != 3:
        sys.exit("usage: figures.py SOURCE_FOLDER OUTPUT_FOLDER")
    make_figures(sys.argv[1], sys.argv[2])
