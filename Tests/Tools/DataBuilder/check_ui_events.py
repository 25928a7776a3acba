#!/usr/bin/env python3
"""Checks the stored fields velto-data writes for the UI event scene's framework behaviours, with Python's struct.

Runs `velto-data uitests SCRATCH`, reads SCRATCH/events/Data/mainData (header, object table) and looks at
every script behaviour (class 114): after the behaviour part (game object, enabled flag, script, name)
exactly one must hold the event system's stored fields (first selection none, navigation events off, drag
threshold 12) and exactly one the physics raycaster's event mask (every layer but 9).
Usage: check_ui_events.py VELTO_DATA SCRATCH"""
import os
import struct
import subprocess
import sys

BEHAVIOUR = 114


def read_objects(path):
    data = open(path, "rb").read()
    _metadata_size, file_size, _version, data_offset = struct.unpack_from(">IIII", data, 0)
    assert data[16] == 0, "little-endian data expected"
    assert file_size == len(data), (file_size, len(data))
    pos = data.index(b"\0", 20) + 1
    _platform, _types, _wide_ids, count = struct.unpack_from("<IIII", data, pos)
    pos += 16
    objects = []
    for _ in range(count):
        _path_id, start, size, class_id, _class16, _destroyed = struct.unpack_from("<IIIIHH", data, pos)
        pos += 20
        objects.append((class_id, data[data_offset + start:data_offset + start + size]))
    return objects


def behaviour_fields(body):
    """The bytes after the behaviour part, or None when the record is too short for one."""
    pos = 8 + 4 + 8  # game object, enabled flag (aligned), script
    if len(body) < pos + 4:
        return None
    (name_length,) = struct.unpack_from("<i", body, pos)
    if name_length < 0 or pos + 4 + name_length > len(body):
        return None
    pos += 4 + name_length + (-name_length % 4)
    return body[pos:]


def main():
    tool, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([tool, "uitests", scratch], check=True, stdout=subprocess.DEVNULL)
    objects = read_objects(os.path.join(scratch, "events", "Data", "mainData"))
    bodies = [behaviour_fields(body) for class_id, body in objects if class_id == BEHAVIOUR]
    system = struct.pack("<ii", 0, 0)          # m_FirstSelected: none
    system += struct.pack("<?3x", False)       # m_sendNavigationEvents, aligned
    system += struct.pack("<i", 12)            # m_DragThreshold
    raycaster = struct.pack("<I", ~(1 << 9) & 0xFFFFFFFF)  # m_EventMask
    for name, want in (("event system", system), ("physics raycaster", raycaster)):
        matches = [b for b in bodies if b == want]
        assert len(matches) == 1, (name + " fields not found", [b.hex() if b else None for b in bodies], want.hex())
    print("UI event scene: event system and raycaster fields as expected")


if __name__ == "__main__":
    main()
