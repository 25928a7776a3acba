#!/usr/bin/env python3
"""Runs the game's mini level as a user would: velto-data writes the game tests' Data folder, velto-player
goes to the mini level headless on OpenGL ES 3 with a control script that taps once, takes a screenshot a
moment later and releases the back key long after. The level's driver says in the log what it saw: one tap
with the quavel resting on the platform, the quavel rising after it, and, left idle, the hazard overtaking
it: one death with the camera target 10 above the quavel. The screenshot shows the orange quavel above the
blue platform, background between them; the back key's release ends the run with 0 before its last frame.
Usage: check_mini_level.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import re
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

MINI_LEVEL = 2  # the build list: the game tests' state, the drop level, the mini level
WIDTH, HEIGHT = 160, 120
TAP, SHOT, QUIT, FRAMES = 60, 75, 420, 480


def orange(p):
    return p[0] > 150 and p[2] < 80


def blue(p):
    return p[2] > 150 and p[0] < 120


def picture_problems(rows):
    """The quavel's lowest orange pixel in the middle column, then background rows, then the platform."""
    middle = WIDTH // 2
    column = [rows[y][middle] for y in range(HEIGHT)]  # top first
    quavel = [y for y in range(HEIGHT) if orange(column[y])]
    if not quavel:
        return ["no quavel in the screenshot's middle column"]
    gap, y = 0, quavel[-1] + 1
    while y < HEIGHT and not blue(column[y]):
        gap, y = gap + 1, y + 1
    if y == HEIGHT:
        return ["no platform under the quavel"]
    if gap < 3:
        return ["the quavel is not above the platform (%d background rows between them)" % gap]
    return []


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "gametests", scratch, "Game")
    shot = os.path.join(scratch, "mini-level.png")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        f.write("1 level %d\n%d tap %d %d\n%d screenshot %s\n%d key down escape\n%d key up escape\n" %
                (MINI_LEVEL, TAP, WIDTH // 2, HEIGHT // 2, SHOT, shot, QUIT, QUIT + 1))
    code, log = run_player(velto_player, data, scratch, controls, 3, (WIDTH, HEIGHT), FRAMES)
    problems = []
    if code != 0:
        problems.append("exit code %d, expected 0" % code)
    for line in log.splitlines():
        if "Exception" in line or ("script" in line and ("missing" in line or "could not" in line)):
            problems.append("logged: " + line)
    taps = re.findall(r"MiniLevelDriver: tap (\d+) with the quavel at (-?[\d.]+)", log)
    if len(taps) != 1:
        problems.append("%d taps reached the avatar, expected 1" % len(taps))
    elif abs(float(taps[0][1]) - 0.5) > 0.1:
        problems.append("the quavel stood at %s before the tap, not on the platform" % taps[0][1])
    deaths = re.findall(r"MiniLevelDriver: death (\d+): highest (-?[\d.]+) after the tap, "
                        r"camera target (-?[\d.]+) above the quavel", log)
    if len(deaths) != 1:
        problems.append("the death was heard %d times, expected once" % len(deaths))
    else:
        if taps and float(deaths[0][1]) < float(taps[0][1]) + 0.5:
            problems.append("the tap did not lift the quavel (highest %s)" % deaths[0][1])
        if deaths[0][2] != "10.00":
            problems.append("the camera target stood %s above the quavel at the death, not 10" % deaths[0][2])
    ticks = re.search(r"velto-player: (\d+) ticks", log)
    if not ticks or int(ticks.group(1)) >= FRAMES - 10:
        problems.append("the back key's release did not end the run early")
    if not os.path.exists(shot):
        problems.append("no screenshot at " + shot)
    else:
        problems += picture_problems(read_png(shot))
    if problems:
        sys.exit("\n".join(problems) + "\n--- log ---\n" + log[-4000:])
    print("mini level: one tap lifts the quavel (%s to %s), the hazard overtakes it once, the back key quits; "
          "picture %s" % (taps[0][1], deaths[0][1], shot))


if __name__ == "__main__":
    main()
