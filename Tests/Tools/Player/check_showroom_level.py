#!/usr/bin/env python3
"""Runs the game tests' showroom level as a user would: velto-data writes the Data folder, velto-player goes
to the showroom level headless on OpenGL ES 3 with a fresh home. The first launch crafts the first skin
(red) under the grey machine; the "u" key unlocks the next (green, the rest of the first tier) in the next
slot; a drag far to the right pulls the row back to the red skin, and a tap on the green neighbour selects
it again. The level's driver says in the log what the showroom did, and the screenshots show the machine
over each new skin and the view centred on each chosen skin, its neighbour one slot beside it.
Usage: check_showroom_level.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import re
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

SHOWROOM_LEVEL = 5  # the build list: state, drop, mini, generator, scenery and showroom levels
WIDTH, HEIGHT = 160, 120
SLOT = 51  # pixels between neighbouring slots: 2.5 units seen 8 away through a 40 degree view
ROW = 80   # a picture row through the skins on the platform
FRAMES = 940
# Tick, then what happens (60 ticks a second). Each crafting shows its skin 4.4 s after the machine
# starts and completes half a second later.
CONTROLS = """1 level 5
280 screenshot {dir}/first-craft.png
330 key down u
331 key up u
620 screenshot {dir}/second-craft.png
700 touch down 0 80 60
702 touch move 0 100 60
704 touch move 0 120 60
706 touch move 0 140 60
708 touch move 0 159 60
740 touch up 0 159 60
820 screenshot {dir}/dragged.png
830 touch down 0 131 81
832 touch up 0 131 81
920 screenshot {dir}/tapped.png
"""
# The driver's lines, in this order.
EXPECTED_LOG = [
    "selected 0 (Red(Clone)) of 1",
    "crafting started, 1 owned",
    "crafting done, 1 owned",
    "unlock",
    "selected 1 (Green(Clone)) of 2",
    "crafting started, 2 owned",
    "crafting done, 2 owned, coins 0",
    "release: a selection",
    "selected 0 (Red(Clone)) of 3, view at -0.50",
    "release: a selection",
    "selected 1 (Green(Clone)) of 3",
]


def kind(p):
    r, g, b = p[0], p[1], p[2]
    if r > 180 and g < 80 and b < 80:
        return "red"
    if g > 160 and r < 80 and b < 100:
        return "green"
    if abs(r - g) < 10 and abs(g - b) < 10 and 120 < r < 190:
        return "grey"
    if r > 200 and g > 200 and b > 200:
        return "white"
    return None


def machine_over(rows, skin):
    """The middle column shows the machine's grey above the new skin."""
    column = [kind(rows[y][WIDTH // 2]) for y in range(HEIGHT)]
    grey = [y for y, k in enumerate(column) if k == "grey"]
    under = [y for y, k in enumerate(column) if k == skin]
    if not grey:
        return ["no machine in the middle column"]
    if not under:
        return ["no %s skin in the middle column" % skin]
    if max(grey) >= min(under):
        return ["the machine is not over the %s skin" % skin]
    return []


def centred_on(rows, skin, neighbour, side):
    """The chosen skin at the picture's middle, its neighbour one slot to `side` (-1 left, 1 right)."""
    problems = []
    if kind(rows[ROW][WIDTH // 2]) != skin:
        problems.append("the view is not on the %s skin" % skin)
    if kind(rows[ROW][WIDTH // 2 + side * SLOT]) != neighbour:
        problems.append("no %s neighbour one slot %s" % (neighbour, "right" if side > 0 else "left"))
    return problems


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "gametests", scratch, "Game")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        f.write(CONTROLS.format(dir=scratch))
    code, log = run_player(velto_player, data, scratch, controls, 3, (WIDTH, HEIGHT), FRAMES)
    problems = []
    if code != 0:
        problems.append("exit code %d, expected 0" % code)
    for line in log.splitlines():
        if "Exception" in line or ("script" in line and ("missing" in line or "could not" in line)):
            problems.append("logged: " + line)
    said = re.findall(r"ShowroomLevelDriver: (.*)", log)
    at = 0
    for expected in EXPECTED_LOG:
        while at < len(said) and not said[at].startswith(expected):
            at += 1
        if at == len(said):
            problems.append("the driver did not say '%s' (in order)" % expected)
            break
        at += 1
    pictures = {
        "first-craft": lambda rows: machine_over(rows, "red"),
        "second-craft": lambda rows: machine_over(rows, "green") + centred_on(rows, "green", "red", -1),
        "dragged": lambda rows: centred_on(rows, "red", "green", 1),
        "tapped": lambda rows: centred_on(rows, "green", "red", -1),
    }
    for name, check in pictures.items():
        shot = os.path.join(scratch, name + ".png")
        if not os.path.exists(shot):
            problems.append("no screenshot at " + shot)
            continue
        problems += ["%s: %s" % (name, p) for p in check(read_png(shot))]
    if problems:
        sys.exit("\n".join(problems) + "\n--- log ---\n" + log[-4000:])
    print("showroom level: the machine crafts red, then green beside it; a drag goes back to red, a tap on "
          "green selects it; pictures in " + scratch)


if __name__ == "__main__":
    main()
