#!/usr/bin/env python3
"""Runs the game tests' scenery level as a user would: velto-data writes the Data folder, velto-player goes
to the scenery level headless on OpenGL ES 3 and takes a screenshot once the camera has climbed more than 20
units. The background strips are wider than the view, so a column without gaps leaves no pixel of the black
clear colour: every pixel is one of the two strip colours (which strips are drawn is random).
Usage: check_scenery_level.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

SCENERY_LEVEL = 4  # the build list: the game tests' state, the drop, mini, generator and scenery levels
WIDTH, HEIGHT = 160, 120
RISE = 4.0  # units a second, as the level stores it
SHOT, FRAMES = 330, 340  # 60 frames a second: 5.5 s, 22 units up


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "gametests", scratch, "Game")
    shot = os.path.join(scratch, "scenery.png")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        f.write("1 level %d\n%d screenshot %s\n" % (SCENERY_LEVEL, SHOT, shot))
    code, log = run_player(velto_player, data, scratch, controls, 3, (WIDTH, HEIGHT), FRAMES)
    problems = []
    if code != 0:
        problems.append("exit code %d, expected 0" % code)
    for line in log.splitlines():
        if "Exception" in line or "nope, nope" in line or ("script" in line and "missing" in line):
            problems.append("logged: " + line)
    if not os.path.exists(shot):
        problems.append("no screenshot at " + shot)
    else:
        rows = read_png(shot)
        black = sum(1 for row in rows for p in row if p[0] < 10 and p[1] < 10 and p[2] < 10)
        if black:
            problems.append("%d pixels of the clear colour inside the column" % black)
        strips = sum(1 for row in rows for p in row if (p[1] > 120 and p[0] < 100) or
                     (p[0] > 150 and p[1] > 150 and p[2] < 100))
        if strips != WIDTH * HEIGHT:
            problems.append("%d pixels are neither strip colour" % (WIDTH * HEIGHT - strips))
    if problems:
        sys.exit("\n".join(problems) + "\n--- log ---\n" + log[-4000:])
    print("scenery level: after %.0f units of climb the column fills the view without gaps; picture %s" %
          (RISE * SHOT / 60.0, shot))


if __name__ == "__main__":
    main()
