"""Joins font files into one font collection (.ttc), so that the program
registers all of its faces in one step:

    font_collection.py <content.json> <folder>

makes every collection the plan's "fonts" names below <folder>. A font is
named by its installed file, or by an object with its "file" and the
changes font_changes makes to it first ("side_bearings", "family").

The tables are copied as they are (or as changed); only the offsets in the
fonts' table directories change, as a collection counts them from its own
start. Standard library only.
"""

import json
import os
import struct
import sys

from font_changes import changed_font, padded

HEADER = struct.Struct(">4sHHI")      # "ttcf", major, minor, font count
FONT_OFFSET = struct.Struct(">I")
DIRECTORY = struct.Struct(">IHHHH")   # sfnt version, tables, search range, selector, shift
TABLE_RECORD = struct.Struct(">4sIII")  # tag, checksum, offset, length


def read_font(path):
    """The font's directory header and its tables as (tag, checksum, bytes)."""
    with open(path, "rb") as font_file:
        data = font_file.read()
    if len(data) < DIRECTORY.size:
        raise RuntimeError("{} is too short for a font".format(path))
    directory = DIRECTORY.unpack_from(data, 0)
    if data[:4] == b"ttcf":
        raise RuntimeError("{} is a collection already".format(path))
    tables = []
    for index in range(directory[1]):
        tag, checksum, offset, length = TABLE_RECORD.unpack_from(
            data, DIRECTORY.size + index * TABLE_RECORD.size)
        if offset + length > len(data):
            raise RuntimeError("{}: table {} lies beyond the file".format(path, tag))
        tables.append((tag, checksum, data[offset:offset + length]))
    return directory, tables


def write_collection(fonts, target):
    """Writes the fonts, each a directory and its tables as read_font gives them."""
    directories_at = HEADER.size + FONT_OFFSET.size * len(fonts)
    directory_sizes = [DIRECTORY.size + TABLE_RECORD.size * len(tables) for _, tables in fonts]
    table_at = directories_at + sum(directory_sizes)
    head = HEADER.pack(b"ttcf", 1, 0, len(fonts))
    directories, bodies = b"", b""
    for directory, tables in fonts:
        head += FONT_OFFSET.pack(directories_at + len(directories))
        directories += DIRECTORY.pack(*directory)
        for tag, checksum, data in tables:
            directories += TABLE_RECORD.pack(tag, checksum, table_at + len(bodies), len(data))
            bodies += padded(data)
    with open(target, "wb") as out:
        out.write(head + directories + bodies)


def make_collections(fonts, folder):
    """Makes each collection of the plan's "fonts" at its path below `folder`."""
    for target, entries in fonts.items():
        made = []
        for entry in entries:
            changes = entry if isinstance(entry, dict) else {"file": entry}
            if not os.path.exists(changes["file"]):
                raise RuntimeError("font {} is missing (make deps installs it)".format(
                    changes["file"]))
            directory, tables = read_font(changes["file"])
            made.append((directory, changed_font(tables, changes)))
        os.makedirs(os.path.dirname(os.path.join(folder, target)), exist_ok=True)
        write_collection(made, os.path.join(folder, target))


if __name__ == "__main__":
    try:
        with open(sys.argv[1]) as plan:
            make_collections(json.load(plan)["fonts"], sys.argv[2])
    except (RuntimeError, OSError, KeyError, ValueError, IndexError) as error:
        sys.exit("font_collection: {}".format(error))
