#!/usr/bin/env python3
"""The GUI form scene as a user runs it: velto-data gui writes OUT/form/Data, velto-player runs it headless at
320 x 200 on OpenGL ES 3 with a control script that taps the text field, types on the on-screen keyboard, taps
OK, and takes a screenshot. The log shows the field's text and the click with it; the picture matches the
reviewed one (the window, its boxed row with the label and the typed text, the two buttons).
Usage: check_gui_form.py VELTO_DATA VELTO_PLAYER SCRATCH EXPECTED_DIR [--update]"""
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

WIDTH, HEIGHT = 320, 200
# Points inside the field and the OK button, as the layout places them in the window at (40, 30, 260, 120) of
# Tools/SampleScripts/GUILayoutProbe.h.
FIELD = (230, 63)
OK = (65, 96)
TOLERANCE = 3


def main():
    velto_data, velto_player, scratch, expected_dir = sys.argv[1:5]
    update = "--update" in sys.argv[5:]
    data = os.path.join(build_data(velto_data, "gui", scratch, "GUI"), "form", "Data")
    shot = os.path.join(scratch, "gui-form.png")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        f.write("3 tap %d %d\n6 text \"Ada\"\n9 tap %d %d\n12 screenshot %s\n" % (FIELD + OK + (shot,)))
    code, log = run_player(velto_player, data, scratch, controls, 3, (WIDTH, HEIGHT), 14)
    problems = []
    if code != 0 or not os.path.exists(shot):
        sys.exit("the form scene failed (exit %d):\n%s" % (code, log[-3000:]))
    for expected in ("GUIFormProbe: the field shows 'Ada'", "GUIFormProbe: OK clicked with 'Ada'"):
        if log.count(expected) != 1:
            problems.append("the log holds %r %d times, not once" % (expected, log.count(expected)))
    errors = re.search(r"; (\d+) errors logged", log)
    if not errors or int(errors.group(1)) != 0:
        problems.append("the run logs errors:\n%s" % log[-3000:])
    reviewed = os.path.join(expected_dir, "gui-form.png")
    if update:
        shutil.copyfile(shot, reviewed)
    expected, actual = read_png(reviewed), read_png(shot)
    if (len(actual), len(actual[0])) != (len(expected), len(expected[0])):
        problems.append("the screenshot is %d x %d" % (len(actual[0]), len(actual)))
    else:
        differing = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                     if any(abs(a - b) > TOLERANCE for a, b in zip(actual[y][x], expected[y][x]))]
        if differing:
            x, y = differing[0]
            problems.append("%d pixels differ from %s by more than %d, the first at (%d, %d): %s, expected %s" %
                            (len(differing), reviewed, TOLERANCE, x, y, actual[y][x], expected[y][x]))
    if problems:
        sys.exit("\n".join(problems))
    print("gui form: the typed name shows in the field, OK logs it, and the picture matches")


if __name__ == "__main__":
    main()
