"""Pictures from SVG sources: single textures and animation sheets.

A sheet takes one SVG drawing and makes its frames by changing attributes
of named elements per frame (a transform, an opacity), then lays the frames
out in rows of a given number of columns inside one SVG document, which
librsvg renders in a single run. Attribute values are templates whose
"{...}" parts are arithmetic of the frame: i (index), n (count),
t = i / n (a cycle: the frame after the last is the first again) and
u = i / (n - 1) (first and last frame at the two ends).
"""

import copy
import math
import re
import xml.etree.ElementTree as ET

from cache import file_bytes, run, tool_version

SVG = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG)
ET.register_namespace("xlink", XLINK)

_ARITHMETIC = {name: getattr(math, name) for name in
               ("sin", "cos", "tan", "pi", "sqrt", "floor", "ceil", "exp")}
_ARITHMETIC.update(abs=abs, min=min, max=max, round=round)
_FIELD = re.compile(r"\{([^{}]*)\}")


def fill(template, values):
    """The template with every {expression} replaced by its value."""
    def value(match):
        names = dict(_ARITHMETIC)
        names.update(values)
        result = eval(match.group(1), {"__builtins__": {}}, names)  # our own sources only
        return "{:.4f}".format(result).rstrip("0").rstrip(".")
    return _FIELD.sub(value, template)


def _size(root):
    def number(text):
        return float(re.match(r"[0-9.]+", text).group(0))
    return number(root.get("width")), number(root.get("height"))


def _definitions(library_text):
    """The <defs> of a library drawing, as one element to lend to others."""
    definitions = ET.fromstring(library_text).find("{%s}defs" % SVG)
    if definitions is None:
        raise ValueError("the library drawing has no <defs>")
    return definitions


def _unique_ids(root, suffix):
    """Gives every id of a frame a suffix and follows the references."""
    ids = [element.get("id") for element in root.iter() if element.get("id")]
    if not ids:
        return
    pattern = re.compile(r"#(" + "|".join(re.escape(i) for i in ids) + r")\b")
    for element in root.iter():
        if element.get("id"):
            element.set("id", element.get("id") + suffix)
        for name, text in list(element.attrib.items()):
            if name != "id" and "#" in text:
                element.set(name, pattern.sub(lambda m: "#" + m.group(1) + suffix, text))


def frame_element(drawing, index, frames, animate, extra=None, rename=True):
    """Frame `index` of `frames` of a parsed drawing: a changed copy whose
    ids carry the frame's number (unless it stands alone: `rename` false)."""
    frame = copy.deepcopy(drawing)
    values = {"i": index, "n": frames, "t": index / frames,
              "u": index / (frames - 1) if frames > 1 else 0.0}
    values.update(extra or {})
    for element in frame.iter():
        changes = animate.get(element.get("id"))
        for name, template in (changes or {}).items():
            element.set(name, fill(template, values))
    if rename:
        _unique_ids(frame, "_f{}".format(index))
    return frame


def sheet_document(source_text, frames, columns, animate):
    """The SVG text of a sheet: the frames of the drawing, row by row."""
    drawing = ET.fromstring(source_text)
    width, height = _size(drawing)
    rows = (frames + columns - 1) // columns
    sheet = ET.Element("{%s}svg" % SVG, {
        "width": str(int(width * columns)), "height": str(int(height * rows)),
        "viewBox": "0 0 {} {}".format(int(width * columns), int(height * rows))})
    for index in range(frames):
        frame = frame_element(drawing, index, frames, animate)
        if frame.get("viewBox") is None:
            frame.set("viewBox", "0 0 {} {}".format(int(width), int(height)))
        frame.set("x", str(int(width * (index % columns))))
        frame.set("y", str(int(height * (index // columns))))
        frame.set("width", str(int(width)))
        frame.set("height", str(int(height)))
        sheet.append(frame)
    return ET.tostring(sheet, encoding="unicode")


class Renderer:
    def __init__(self, cache):
        self.cache = cache
        self.version = tool_version(["rsvg-convert", "--version"])

    def render_text(self, svg_text, output, width=None, height=None):
        size = []
        if width:
            size += ["-w", str(width)]
        if height:
            size += ["-h", str(height)]

        def produce(path):
            run(["rsvg-convert", "--format", "png"] + size + ["-o", path, "/dev/stdin"],
                input=svg_text.encode("utf-8"))
        self.cache.make(["svg", self.version, svg_text] + size, output, produce)

    def render(self, source, output, width=None, height=None, changes=None, library=None):
        """One picture of a drawing, with `changes` ({id: {attribute: value}})
        made first: the states of a button from one source. A `library`
        drawing lends its <defs> (the figures a page shows with <use>)."""
        text = file_bytes(source).decode("utf-8")
        if changes or library:
            drawing = ET.fromstring(text)
            if library:
                drawing.insert(0, _definitions(file_bytes(library).decode("utf-8")))
            if changes:
                drawing = frame_element(drawing, 0, 1, changes, rename=False)
            text = ET.tostring(drawing, encoding="unicode")
        self.render_text(text, output, width, height)

    def render_sheet(self, source, output, frames, columns, animate):
        text = sheet_document(file_bytes(source).decode("utf-8"), frames, columns, animate)
        self.render_text(text, output)
