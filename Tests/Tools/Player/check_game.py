#!/usr/bin/env python3
"""Runs the game as a user would on a machine without a display: velto-data writes the game's Data folder,
velto-player starts it headless in portrait at 320 x 568 on OpenGL ES 3 with a fresh home (a first launch)
for 400 frames. The run must exit 0 with no error or script exception logged, and write the save file. Its
screenshots, the crafting machine over the row at 2.5 s and the first skin on the start platform in the menu
at 5 s, must match the reviewed pictures within 8 per channel on 99 % of the pixels, and so must the other two
scenes of the build list, each in its own palette, at 5 s. Then the game opens in a
window (SDL's offscreen video stands in for a display) and Escape ends it with 0 long before its last frame.
Usage: check_game.py VELTO_DATA VELTO_PLAYER SCRATCH REVIEWED_DIR"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

SIZE = (320, 568)
FRAMES = 400
SHOTS = [(150, "crafting.png"), (300, "menu.png")]
# The other scenes, each on a fresh home through --level.
SCENES = [(1, "dusk.png"), (2, "night.png")]
TOLERANCE, SHARE = 8, 0.99


def differences(rows, expected):
    """The share of pixels further than TOLERANCE in some channel from the reviewed picture's."""
    if len(rows) != len(expected) or len(rows[0]) != len(expected[0]):
        return 1.0
    off = 0
    for row, want in zip(rows, expected):
        for p, q in zip(row, want):
            off += max(abs(p[0] - q[0]), abs(p[1] - q[1]), abs(p[2] - q[2])) > TOLERANCE
    return off / float(len(rows) * len(rows[0]))


def picture_problems(shot, reviewed):
    if not os.path.exists(shot):
        return ["no screenshot at " + shot]
    off = differences(read_png(shot), read_png(reviewed))
    if off > 1.0 - SHARE:
        return ["%s: %.1f %% of the pixels differ from the reviewed picture by more than %d"
                % (shot, off * 100, TOLERANCE)]
    return []


def scene_problems(velto_player, data, scratch, level, name, reviewed):
    """Scene `level` of the build list on a fresh home of its own, screenshot at 5 s."""
    home = os.path.join(scratch, "home-%d" % level)
    controls = os.path.join(scratch, "scene-%d.txt" % level)
    shot = os.path.join(scratch, name)
    with open(controls, "w") as f:
        f.write("300 screenshot %s\n" % shot)
    run = subprocess.run([velto_player, "--data", data, "--home", home, "--headless", "--gles", "3",
                          "--size", "%dx%d" % SIZE, "--frames", "310", "--level", str(level), "--script", controls],
                         capture_output=True, text=True)
    log = run.stdout + run.stderr
    problems = []
    if run.returncode != 0 or "; 0 errors logged" not in log:
        problems.append("scene %d: exit %d, or errors logged\n%s" % (level, run.returncode, log[-2000:]))
    return problems + picture_problems(shot, os.path.join(reviewed, name))


def window_problems(velto_player, data, scratch):
    """The game in a window on the home the first run left: Escape at tick 120 quits with 0."""
    controls = os.path.join(scratch, "escape.txt")
    with open(controls, "w") as f:
        f.write("120 key down escape\n121 key up escape\n")
    env = dict(os.environ, DISPLAY=os.environ.get("DISPLAY", ":0"), SDL_VIDEODRIVER="offscreen")
    run = subprocess.run([velto_player, "--data", data, "--home", os.path.join(scratch, "home"),
                          "--size", "%dx%d" % SIZE, "--frames", "600", "--script", controls],
                         capture_output=True, text=True, env=env)
    log = run.stdout + run.stderr
    problems = []
    if "OpenGL ES 3 window" not in log:
        problems.append("the windowed run opened no window")
    ticks = re.search(r"velto-player: (\d+) ticks", log)
    if run.returncode != 0 or not ticks or int(ticks.group(1)) >= 600:
        problems.append("Escape did not end the windowed game with 0 (exit %d)" % run.returncode)
    if "; 0 errors logged" not in log:
        problems.append("the windowed run logged errors")
    return [p + "\n--- window log ---\n" + log[-2000:] for p in problems]


def main():
    velto_data, velto_player, scratch, reviewed = sys.argv[1:5]
    data = build_data(velto_data, "game", scratch, "Game")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        for tick, name in SHOTS:
            f.write("%d screenshot %s\n" % (tick, os.path.join(scratch, name)))
    code, log = run_player(velto_player, data, scratch, controls, 3, SIZE, FRAMES)
    problems = []
    if code != 0:
        problems.append("exit code %d, expected 0" % code)
    if "; 0 errors logged" not in log:
        problems.append("the run logged errors (see its closing line)")
    for line in log.splitlines():
        if "Exception" in line:
            problems.append("logged: " + line)
    if not os.path.exists(os.path.join(scratch, "home", "Documents", "gameinfo.dat")):
        problems.append("the first launch wrote no save file")
    for _, name in SHOTS:
        problems += picture_problems(os.path.join(scratch, name), os.path.join(reviewed, name))
    for level, name in SCENES:
        problems += scene_problems(velto_player, data, scratch, level, name, reviewed)
    problems += window_problems(velto_player, data, scratch)
    if problems:
        sys.exit("\n".join(problems) + "\n--- log ---\n" + log[-4000:])
    print("game: the first launch ran %d frames without an error; %s match the reviewed pictures; "
          "Escape ends the windowed game" % (FRAMES, ", ".join(name for _, name in SHOTS + SCENES)))


if __name__ == "__main__":
    main()
