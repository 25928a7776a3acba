#!/usr/bin/env python3
"""Checks the stored fields velto-data writes for the kit's sprite with every sprite field off its default, with
Python's struct.

Runs `velto-data kittests SCRATCH` and looks at every script behaviour (class 114) of its data files: exactly one
must hold, after the behaviour part, the rectangle's anchors, the widget's nine stored fields, the basic sprite's ten (type, fill
direction, fill amount, invert, flip and the five advanced types, in that order) and the atlas sprite's three
(atlas reference, sprite name, fill centre). Enumerations take 4 bytes, every bool 4 bytes (aligned), object
references are (file, path id), texts are length, bytes, padding to 4.
Usage: check_kit_sprites.py VELTO_DATA SCRATCH"""
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from data_records import BEHAVIOUR, behaviour_fields, read_object_records  # noqa: E402


def flag(value):
    return struct.pack("<?3x", value)


def text(value):
    raw = value.encode("utf-8")
    return struct.pack("<i", len(raw)) + raw + b"\0" * (-len(raw) % 4)


def anchor(relative):
    return struct.pack("<iifi", 0, 0, relative, 0)  # no target, relative, absolute 0


# The rectangle as the kit makes it: left and bottom at 0, right and top at 1 of no target, updated OnUpdate.
RECT = anchor(0.0) + anchor(1.0) + anchor(0.0) + anchor(1.0) + struct.pack("<i", 1)
# The widget as the kit makes it: white, pivot Center, 100 x 100, depth 0, no collider resizing, shown off
# screen, free aspect with ratio 1.
WIDGET = (struct.pack("<4f", 1.0, 1.0, 1.0, 1.0) + struct.pack("<4i", 4, 100, 100, 0)
          + flag(False) + flag(False) + struct.pack("<if", 0, 1.0))
SPRITE = (struct.pack("<iif", 4, 3, 0.25)          # type Advanced, fill Radial180, amount 0.25
          + flag(True)                             # invert
          + struct.pack("<i", 3)                   # flip Both
          + struct.pack("<5i", 2, 0, 2, 0, 2))     # centre, left, right, bottom, top: Tiled or Invisible
TAIL = text("stored") + flag(False)                # sprite name, fill centre


def sprite_atlas(fields):
    """The atlas reference of a record that is the stored sprite, else None."""
    head = RECT + WIDGET + SPRITE
    if fields is None or len(fields) != len(head) + 8 + len(TAIL):
        return None
    if not fields.startswith(head) or not fields.endswith(TAIL):
        return None
    return struct.unpack_from("<ii", fields, len(head))


def main():
    tool, scratch = sys.argv[1], sys.argv[2]
    # velto-data writes its levels only into a folder named Data.
    scratch = os.path.join(scratch, "Data")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([tool, "kittests", scratch], check=True, stdout=subprocess.DEVNULL)
    found = []
    for name in sorted(os.listdir(scratch)):
        if not (name == "mainData" or name.startswith("level")):
            continue
        for _path_id, class_id, body in read_object_records(os.path.join(scratch, name)):
            if class_id != BEHAVIOUR:
                continue
            atlas = sprite_atlas(behaviour_fields(body))
            if atlas is not None:
                found.append((name, atlas))
    assert len(found) == 1, ("one stored sprite expected", found, (RECT + WIDGET + SPRITE).hex(), TAIL.hex())
    file_id, path_id = found[0][1]
    assert file_id == 0 and path_id != 0, ("the atlas is an object of the same file", found)
    print("kit sprite fields as expected in", found[0][0])


if __name__ == "__main__":
    main()
