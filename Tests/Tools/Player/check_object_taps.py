#!/usr/bin/env python3
"""`tap object` and `locate` as a script writer uses them on UI content: velto-data writes the UI framework's
toggles level (an overlay canvas scaled by 0.8 at 640 x 1136) and the kit's button level (a UI camera at
1136 x 640). Each object is found by its own system's screen rectangle: the toggles' centres through their
canvas, the kit button's through its UI camera; `tap object Toggle 2` turns the second toggle on (its check
mark shows, the first one's goes) and `tap object Play Button` runs the button's OnPlay once.
Usage: check_object_taps.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import re
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

# The toggles' centres: 100 canvas units apart about the canvas's centre, 0.8 of a pixel each.
TOGGLES = {"Toggle 1": (320, 328), "Toggle 2": (320, 488), "Toggle 3": (320, 648)}
CHECK = (240, 200, 40)
KIT_LEVEL, KIT_BUTTON = 7, (768, 320)


def located(log, name):
    """The (x, y, through) a locate line gave for `name`, or the reason it gave none."""
    found = re.search(r"velto-player: locate '%s'(?: at (\d+) (\d+) \(through ([^)]*)\)|: (.*))" % re.escape(name), log)
    if not found:
        return "no locate line"
    return (int(found.group(1)), int(found.group(2)), found.group(3)) if found.group(1) else found.group(4)


def near(p, q, tolerance=12):
    return max(abs(a - b) for a, b in zip(p, q)) <= tolerance


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    problems = []
    ui = build_data(velto_data, "uitests", scratch, "UI")
    shot = os.path.join(scratch, "toggled.png")
    controls = os.path.join(scratch, "toggles.txt")
    with open(controls, "w") as f:
        f.write("".join("5 locate %s\n" % name for name in TOGGLES) + "6 tap object Toggle 2\n" +
                "40 screenshot %s\n" % shot)
    code, log = run_player(velto_player, os.path.join(ui, "toggles", "Data"), scratch, controls, 3, (640, 1136), 45)
    if code != 0 or "; 0 errors logged" not in log:
        problems.append("the toggles run: exit code %d or errors logged" % code)
    for name, (x, y) in TOGGLES.items():
        where = located(log, name)
        if not isinstance(where, tuple) or abs(where[0] - x) > 1 or abs(where[1] - y) > 1 or where[2] != "its canvas":
            problems.append("locate %s: %s, expected %d %d through its canvas" % (name, where, x, y))
    if "tap object 'Toggle 2' at 320 488" not in log:
        problems.append("tap object Toggle 2 did not tap its centre")
    if os.path.exists(shot):
        rows = read_png(shot)
        if not near(rows[488][320], CHECK):
            problems.append("Toggle 2's check mark is not shown after the tap (%s)" % (rows[488][320],))
        if near(rows[328][320], CHECK):
            problems.append("Toggle 1's check mark is still shown after the tap on Toggle 2")
    else:
        problems.append("no screenshot of the toggles")

    kit = build_data(velto_data, "kittests", os.path.join(scratch, "kit"), "Kit")
    controls = os.path.join(scratch, "kit.txt")
    with open(controls, "w") as f:
        f.write("5 locate Play Button\n6 tap object Play Button\n")
    code, log = run_player(velto_player, kit, os.path.join(scratch, "kit"), controls, 3, (1136, 640), 30,
                           ["--level", str(KIT_LEVEL)])
    where = located(log, "Play Button")
    if not isinstance(where, tuple) or (where[0], where[1]) != KIT_BUTTON or where[2] != "its kit widget":
        problems.append("locate Play Button: %s, expected %d %d through its kit widget" % ((where,) + KIT_BUTTON))
    if log.count("Play Button: OnPlay") != 1:
        problems.append("tap object Play Button ran OnPlay %d times, not once" % log.count("Play Button: OnPlay"))
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
