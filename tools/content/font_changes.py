"""Changes to an installed TrueType font before it joins the game's font
collection:

- "side_bearings": {"4": [left, right]} gives a character's glyph that room
  on its left and right (in font units): its outline moves sideways and its
  advance follows. A glyph with much more room than its neighbours opens a
  gap inside a number ("14 40x1080").
- "family": a new family name. A changed font under the SIL Open Font
  License may not keep a name its authors reserved, so the family, full,
  unique and PostScript names take the new one; the copyright notice stays.

Tables are (tag, checksum, bytes) as font_collection reads them; a changed
table gets a new checksum, the others stay as they were. Standard library
only.
"""

import struct

GLYPH_HEADER = struct.Struct(">hhhhh")  # contours, xMin, yMin, xMax, yMax
LONG_METRIC = struct.Struct(">Hh")      # advance, left side bearing
NAME_RECORD = struct.Struct(">HHHHHH")  # platform, encoding, language, name, length, offset

# Point flags of a simple glyph.
ON_CURVE, X_SHORT, Y_SHORT, REPEAT, X_SAME, Y_SAME, OVERLAP = 1, 2, 4, 8, 16, 32, 64

# Names that carry the family as it is written, and those that carry it
# without blanks (PostScript names).
FAMILY_NAME_IDS = (1, 4, 16, 18, 21)
POSTSCRIPT_NAME_IDS = (3, 6, 20)


def padded(data):
    """The bytes with zeros up to the next four: a table as a font file holds it."""
    return data + b"\0" * (-len(data) % 4)


def checksum(data):
    words = padded(data)
    return sum(struct.unpack(">{}I".format(len(words) // 4), words)) & 0xFFFFFFFF


def u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def i16(data, at):
    return struct.unpack_from(">h", data, at)[0]


def glyph_of(cmap, character):
    """The glyph index of `character` in the font's Unicode map of format 4."""
    for record in range(u16(cmap, 2)):
        platform, encoding, at = struct.unpack_from(">HHI", cmap, 4 + 8 * record)
        if (platform, encoding) in ((3, 1), (0, 3)) and u16(cmap, at) == 4:
            glyph = format4_glyph(cmap, at, ord(character))
            if glyph == 0:
                raise RuntimeError("the font has no glyph for {!r}".format(character))
            return glyph
    raise RuntimeError("the font has no Unicode character map of format 4")


def format4_glyph(cmap, at, code):
    segments = u16(cmap, at + 6) // 2
    ends = at + 14
    starts = ends + 2 * segments + 2
    deltas = starts + 2 * segments
    ranges = deltas + 2 * segments
    for segment in range(segments):
        if code > u16(cmap, ends + 2 * segment):
            continue
        start = u16(cmap, starts + 2 * segment)
        if code < start:
            return 0
        delta = u16(cmap, deltas + 2 * segment)
        range_at = ranges + 2 * segment
        if u16(cmap, range_at) == 0:
            return (code + delta) & 0xFFFF
        glyph = u16(cmap, range_at + u16(cmap, range_at) + 2 * (code - start))
        return (glyph + delta) & 0xFFFF if glyph else 0
    return 0


def read_coordinates(data, at, flags, short, same):
    """One axis of a simple glyph's points, as absolute values."""
    values, value = [], 0
    for flag in flags:
        if flag & short:
            value += data[at] if flag & same else -data[at]
            at += 1
        elif not flag & same:
            value += i16(data, at)
            at += 2
        values.append(value)
    return values, at


def coordinate_bytes(values, short, same):
    """One axis written as deltas, each as short as it can be, with its flag bits."""
    flags, out, previous = [], bytearray(), 0
    for value in values:
        delta, previous = value - previous, value
        if delta == 0:
            flags.append(same)
        elif -255 <= delta <= 255:
            flags.append(short | (same if delta > 0 else 0))
            out.append(abs(delta))
        else:
            flags.append(0)
            out += struct.pack(">h", delta)
    return flags, bytes(out)


def flag_bytes(flags):
    out, at = bytearray(), 0
    while at < len(flags):
        run = 1
        while at + run < len(flags) and flags[at + run] == flags[at] and run < 256:
            run += 1
        out += bytes((flags[at] | REPEAT, run - 1)) if run > 1 else bytes((flags[at],))
        at += run
    return bytes(out)


def moved_glyph(data, dx):
    """A simple glyph's bytes with its outline moved `dx` units sideways."""
    contours, x_min, y_min, x_max, y_max = GLYPH_HEADER.unpack_from(data, 0)
    if contours <= 0:
        raise RuntimeError("only a simple glyph with an outline can be moved")
    ends = struct.unpack_from(">{}H".format(contours), data, GLYPH_HEADER.size)
    at = GLYPH_HEADER.size + 2 * contours
    instructions = data[at:at + 2 + u16(data, at)]
    at += len(instructions)
    flags = []
    while len(flags) <= ends[-1]:
        flag = data[at]
        repeats = data[at + 1] if flag & REPEAT else 0
        at += 2 if flag & REPEAT else 1
        flags += [flag & ~REPEAT] * (1 + repeats)
    flags = flags[:ends[-1] + 1]
    xs, at = read_coordinates(data, at, flags, X_SHORT, X_SAME)
    ys, _ = read_coordinates(data, at, flags, Y_SHORT, Y_SAME)
    x_flags, x_bytes = coordinate_bytes([x + dx for x in xs], X_SHORT, X_SAME)
    y_flags, y_bytes = coordinate_bytes(ys, Y_SHORT, Y_SAME)
    point_flags = [(flag & (ON_CURVE | OVERLAP)) | x | y
                   for flag, x, y in zip(flags, x_flags, y_flags)]
    return (GLYPH_HEADER.pack(contours, x_min + dx, y_min, x_max + dx, y_max)
            + struct.pack(">{}H".format(contours), *ends) + instructions
            + flag_bytes(point_flags) + x_bytes + y_bytes)


class Font:
    """The tables of one font by tag, changed in place."""

    def __init__(self, tables):
        self.order = [tag for tag, _, _ in tables]
        self.original = {tag: (summed, data) for tag, summed, data in tables}
        self.data = {tag: bytearray(data) for tag, _, data in tables}

    def tables(self):
        result = []
        for tag in self.order:
            summed, data = self.original[tag]
            changed = bytes(self.data[tag])
            result.append((tag, summed if changed == data else checksum(changed), changed))
        return result

    def short_loca(self):
        """Whether 'loca' holds halved offsets of 16 bits (else 32 bits)."""
        return i16(self.data[b"head"], 50) == 0

    def glyph_slots(self):
        """Where each glyph lies in 'glyf': (start, end) per glyph index."""
        glyphs = u16(self.data[b"maxp"], 4)
        loca = self.data[b"loca"]
        if self.short_loca():
            offsets = [2 * value for value in struct.unpack_from(">{}H".format(glyphs + 1), loca)]
        else:
            offsets = list(struct.unpack_from(">{}I".format(glyphs + 1), loca))
        return list(zip(offsets, offsets[1:]))

    def replace_glyph(self, index, glyph):
        """Puts new bytes for one glyph into 'glyf' and moves the later ones in 'loca'."""
        slots = self.glyph_slots()
        start, end = slots[index]
        glyph += b"\0" * ((end - start - len(glyph)) % 4)  # later glyphs keep their alignment
        self.data[b"glyf"][start:end] = glyph
        shift = len(glyph) - (end - start)
        offsets = [begin for begin, _ in slots] + [slots[-1][1]]
        offsets = offsets[:index + 1] + [offset + shift for offset in offsets[index + 1:]]
        if self.short_loca():
            self.data[b"loca"] = bytearray(struct.pack(">{}H".format(len(offsets)),
                                                       *(offset // 2 for offset in offsets)))
        else:
            self.data[b"loca"] = bytearray(struct.pack(">{}I".format(len(offsets)), *offsets))

    def set_side_bearings(self, character, left, right):
        if b"hdmx" in self.data:
            raise RuntimeError("the font's hdmx table would keep the old advances")
        index = glyph_of(self.data[b"cmap"], character)
        if index >= u16(self.data[b"hhea"], 34):
            raise RuntimeError("{!r} shares the advance of the font's last glyphs".format(character))
        start, end = self.glyph_slots()[index]
        if end - start < GLYPH_HEADER.size:
            raise RuntimeError("{!r} has no outline to move".format(character))
        glyph = bytes(self.data[b"glyf"][start:end])
        _, x_min, _, x_max, _ = GLYPH_HEADER.unpack_from(glyph, 0)
        self.replace_glyph(index, moved_glyph(glyph, left - x_min))
        width = x_max - x_min
        advance = left + width + right
        LONG_METRIC.pack_into(self.data[b"hmtx"], LONG_METRIC.size * index, advance, left)
        # The font-wide extremes stay bounds of every glyph's.
        hhea = self.data[b"hhea"]
        struct.pack_into(">Hhhh", hhea, 10, max(u16(hhea, 10), advance), min(i16(hhea, 12), left),
                         min(i16(hhea, 14), right), max(i16(hhea, 16), left + width))
        head = self.data[b"head"]
        struct.pack_into(">h", head, 36, min(i16(head, 36), left))
        struct.pack_into(">h", head, 40, max(i16(head, 40), left + width))

    def rename_family(self, family):
        name = bytes(self.data[b"name"])
        version, count, storage = struct.unpack_from(">HHH", name, 0)
        if version != 0:
            raise RuntimeError("the font's name table is not of format 0")
        records = [NAME_RECORD.unpack_from(name, 6 + NAME_RECORD.size * i) for i in range(count)]
        texts = [decoded(record[0], name[storage + record[5]:storage + record[5] + record[4]])
                 for record in records]
        old = next((text for record, text in zip(records, texts) if record[3] == 1), None)
        if not old:
            raise RuntimeError("the font names no family")
        out_records, out_texts = b"", b""
        for record, text in zip(records, texts):
            if record[3] in FAMILY_NAME_IDS:
                text = text.replace(old, family)
            elif record[3] in POSTSCRIPT_NAME_IDS:
                text = text.replace(old.replace(" ", ""), family.replace(" ", ""))
            encoded = encoded_name(record[0], text)
            out_records += NAME_RECORD.pack(*record[:4], len(encoded), len(out_texts))
            out_texts += encoded
        self.data[b"name"] = bytearray(struct.pack(">HHH", 0, count, 6 + len(out_records))
                                       + out_records + out_texts)


def decoded(platform, data):
    return data.decode("mac_roman" if platform == 1 else "utf-16-be")


def encoded_name(platform, text):
    return text.encode("mac_roman" if platform == 1 else "utf-16-be")


def changed_font(tables, changes):
    """The tables with `changes` (the keys above) made."""
    font = Font(tables)
    for character, (left, right) in sorted(changes.get("side_bearings", {}).items()):
        font.set_side_bearings(character, left, right)
    if "family" in changes:
        font.rename_family(changes["family"])
    return font.tables()
