#!/usr/bin/env python3
"""Runs the sample's occlusion level as a user would: velto-data writes the sample Data folder, velto-player
runs each form of the level headless with a control script that logs the frame's draw calls and takes a
screenshot. With occlusion on, the draw count falls by the boxes behind the wall and the picture equals
the one culled by frustum alone (and the reviewed picture); with the portal closed the far room's boxes
are not drawn either and the doorway shows the background; damaged occlusion data is logged once and the
level draws as with frustum culling.
Usage: check_occlusion_level.py VELTO_DATA VELTO_PLAYER SCRATCH EXPECTED_DIR [--update]"""
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, shoot_level  # noqa: E402

WIDTH, HEIGHT = 320, 240
# The forms' build indices and the level's counts (Tools/DataBuilder/OcclusionSampleData.h).
LEVELS = {"on": 11, "off": 12, "closed": 13, "damaged": 14}
DRAWN_WITH_OCCLUSION, HIDDEN_BY_WALLS, SEEN_THROUGH_DOORWAY = 7, 3, 2
WARNING = "Loading deprecated Occlusion Culling is not supported"
BACKGROUND = (26, 26, 38)
DOORWAY = (WIDTH // 2, 120)  # the far room's crate, seen through the doorway
TOLERANCE = 2


def differing(a, b):
    return sum(1 for y in range(HEIGHT) for x in range(WIDTH)
               if any(abs(p - q) > TOLERANCE for p, q in zip(a[y][x], b[y][x])))


def main():
    velto_data, velto_player, scratch, expected_dir = sys.argv[1:5]
    update = "--update" in sys.argv[5:]
    data = build_data(velto_data, "sample", scratch, "Sample")
    problems, pictures, draws = [], {}, {}
    for form, level in LEVELS.items():
        shot = os.path.join(scratch, "occlusion-%s.png" % form)
        controls = os.path.join(scratch, "controls-%s.txt" % form)
        code, log = shoot_level(velto_player, data, scratch, level, shot, controls, 3, (WIDTH, HEIGHT),
                                shot_frame=8, frames=10, lines="6 stats\n")
        if code != 0 or not os.path.exists(shot):
            problems.append("the %s run failed (exit %d):\n%s" % (form, code, log[-3000:]))
            continue
        found = re.search(r"tick 6: (\d+) draw calls", log)
        draws[form] = int(found.group(1)) if found else None
        warnings = log.count(WARNING)
        if warnings != (1 if form == "damaged" else 0):
            problems.append("%s: the occlusion warning is logged %d times" % (form, warnings))
        pictures[form] = read_png(shot)
    if len(pictures) == len(LEVELS):
        if draws["off"] is None or draws["on"] != draws["off"] - HIDDEN_BY_WALLS or draws["on"] != DRAWN_WITH_OCCLUSION:
            problems.append("draw calls with occlusion %s, without %s: expected %d fewer, %d in all" %
                            (draws["on"], draws["off"], HIDDEN_BY_WALLS, DRAWN_WITH_OCCLUSION))
        if draws["closed"] != draws["on"] - SEEN_THROUGH_DOORWAY:
            problems.append("draw calls with the portal closed %s: expected %d" %
                            (draws["closed"], draws["on"] - SEEN_THROUGH_DOORWAY))
        if draws["damaged"] != draws["off"]:
            problems.append("draw calls with damaged data %s: expected the frustum's %s" % (draws["damaged"], draws["off"]))
        for form in ("off", "damaged"):
            count = differing(pictures["on"], pictures[form])
            if count:
                problems.append("occlusion on against %s: %d pixels differ" % (form, count))
        doorway = pictures["closed"][DOORWAY[1]][DOORWAY[0]]
        if any(abs(p - q) > TOLERANCE for p, q in zip(doorway, BACKGROUND)):
            problems.append("closed portal: the doorway reads %s, expected the background %s" % (doorway, BACKGROUND))
        if not differing(pictures["on"], pictures["closed"]):
            problems.append("closed portal: the picture equals the open one")
        expected = os.path.join(expected_dir, "occlusion-on.png")
        if update:
            shutil.copyfile(os.path.join(scratch, "occlusion-on.png"), expected)
        count = differing(read_png(expected), pictures["on"])
        if count > 0.002 * WIDTH * HEIGHT:
            problems.append("occlusion on against %s: %d pixels differ" % (expected, count))
    if problems:
        sys.exit("\n".join(problems))
    print("occlusion level: %d draw calls with occlusion, %d without, %d with the portal closed; pictures match"
          % (draws["on"], draws["off"], draws["closed"]))


if __name__ == "__main__":
    main()
