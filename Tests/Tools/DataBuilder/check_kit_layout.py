#!/usr/bin/env python3
"""Checks the stored fields velto-data writes for the kit level's grid, table, typewriter and property binding,
with Python's struct.

Runs `velto-data kittests SCRATCH`, reads SCRATCH/mainData (header, object table) and looks at every script
behaviour (class 114): after the behaviour part exactly one must hold the grid's fields, one the table's, one
the typewriter's (its finish list naming a behaviour's Count) and one the binding's, whose source is the
behaviour the typewriter's list names and whose target is the typewriter itself. Every bool takes 4 bytes
(aligned), object references are (file, path id), texts are length, bytes, padding to 4.
Usage: check_kit_layout.py VELTO_DATA SCRATCH"""
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from data_records import BEHAVIOUR, behaviour_fields, read_object_records  # noqa: E402


def text(value):
    raw = value.encode("utf-8")
    return struct.pack("<i", len(raw)) + raw + b"\0" * (-len(raw) % 4)


def flag(value):
    return struct.pack("<?3x", value)


GRID = (struct.pack("<4i", 2, 3, 8, 4)          # arrangement CellSnap, sorting Vertical, pivot BottomRight, maxPerLine
        + struct.pack("<2f", 64.0, 32.0)        # cellWidth, cellHeight
        + flag(True) + flag(True) + flag(True)  # animateSmoothly, hideInactive, keepWithinPanel
        + flag(True))                           # sorted
TABLE = (struct.pack("<5i", 3, 1, 4, 4, 5)      # columns, direction Up, sorting Custom, pivot Center, cellAlignment Right
         + flag(False) + flag(True)             # hideInactive, keepWithinPanel
         + struct.pack("<2f", 5.0, 3.0))        # padding
TYPEWRITER_HEAD = (struct.pack("<i3f", 35, 0.25, 0.5, 0.75)  # charsPerSecond, fadeInTime, delayOnPeriod, delayOnNewLine
                   + struct.pack("<ii", 0, 0)                # scrollView: none
                   + flag(True))                             # keepFullDimensions


def reference(body, pos):
    file_id, path_id = struct.unpack_from("<ii", body, pos)
    return (file_id, path_id), pos + 8


def read_text(body, pos):
    (length,) = struct.unpack_from("<i", body, pos)
    raw = body[pos + 4:pos + 4 + length]
    return raw.decode("utf-8"), pos + 4 + length + (-length % 4)


def typewriter_list(fields):
    """The finish list's one entry: (target, method), after checking the rest of the record."""
    pos = len(TYPEWRITER_HEAD)
    (count,) = struct.unpack_from("<i", fields, pos)
    assert count == 1, ("one finish entry expected", count)
    target, pos = reference(fields, pos + 4)
    method, pos = read_text(fields, pos)
    (parameters,) = struct.unpack_from("<i", fields, pos)
    assert parameters == 0, parameters
    assert fields[pos + 4:] == flag(False), fields[pos + 4:].hex()  # oneShot
    return target, method


def binding(fields):
    source, pos = reference(fields, 0)
    source_name, pos = read_text(fields, pos)
    target, pos = reference(fields, pos)
    target_name, pos = read_text(fields, pos)
    tail = struct.pack("<2i", 2, 2) + flag(False)  # direction BiDirectional, update OnLateUpdate, editMode
    assert fields[pos:] == tail, (fields[pos:].hex(), tail.hex())
    return source, source_name, target, target_name


def main():
    tool, scratch = sys.argv[1], sys.argv[2]
    # velto-data writes its levels only into a folder named Data.
    scratch = os.path.join(scratch, "Data")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([tool, "kittests", scratch], check=True, stdout=subprocess.DEVNULL)
    records = [(path_id, behaviour_fields(body)) for path_id, class_id, body in
               read_object_records(os.path.join(scratch, "mainData")) if class_id == BEHAVIOUR]
    for name, want in (("grid", GRID), ("table", TABLE)):
        matches = [fields for _, fields in records if fields == want]
        assert len(matches) == 1, (name + " fields not found", want.hex())

    writers = [(path_id, fields) for path_id, fields in records if fields and fields.startswith(TYPEWRITER_HEAD)]
    assert len(writers) == 1, ("typewriter fields not found", TYPEWRITER_HEAD.hex())
    writer_id, writer_fields = writers[0]
    probe, method = typewriter_list(writer_fields)
    assert method == "Count" and probe[0] == 0 and probe[1] != 0, (probe, method)

    bindings = []
    for _, fields in records:
        try:
            bindings.append(binding(fields))
        except (AssertionError, struct.error, UnicodeDecodeError):
            pass
    assert len(bindings) == 1, ("binding fields not found", len(bindings))
    source, source_name, target, target_name = bindings[0]
    assert (source, source_name) == (probe, "amount"), (source, source_name, probe)
    assert (target, target_name) == ((0, writer_id), "charsPerSecond"), (target, target_name, writer_id)
    print("kit layout, typewriter and binding fields as expected")


if __name__ == "__main__":
    main()
