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

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from data_records import BEHAVIOUR, behaviour_fields, read_objects  # noqa: E402


def main():
    tool, scratch = sys.argv[1], sys.argv[2]
    # velto-data writes its levels only into a folder named Data.
    scratch = os.path.join(scratch, "Data")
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
