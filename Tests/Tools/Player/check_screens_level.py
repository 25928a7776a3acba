#!/usr/bin/env python3
"""Plays the game tests' screens level as a user would: velto-data writes the Data folder, velto-player goes to
the screens level headless on OpenGL ES 3 with a fresh home. After the first launch's crafting the menu shows;
a drag across the play field moves the row without starting; the scene selection lists the build's seven scenes
only and closes again; the space key, as a touch of the play field, starts the game; the pause button shows "3" and a tap on it resumes through the
countdown; the hazard catches the quavel, which never jumps, and the finish screen follows; the share button
writes the share picture and text and brings up the share sheet, whose Close button (along the view's bottom)
closes it; the restart button reloads the scene, which starts without a tap; the
application going to the background pauses it as the button does, and its return resumes through the
countdown. The screenshots must match the reviewed pictures in ScreensLevel/ within 2 per channel
(--update writes them instead, for review).
Usage: check_screens_level.py VELTO_DATA VELTO_PLAYER SCRATCH [--update]"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from check_kit_levels import compare  # noqa: E402
from png_pictures import read_png, write_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

SCREENS_LEVEL = 6  # the build list: state, drop, mini, generator, scenery, showroom and screens levels
WIDTH, HEIGHT = 568, 320  # half a pixel per interface unit
FRAMES = 1520
# Tick, then what happens (60 ticks a second). The first launch's crafting ends near tick 420; the hazard
# reaches the quavel about 3.5 s of running after the start; the finish screen comes 1 s after the death.
CONTROLS = """1 level 6
470 screenshot {dir}/menu.png
474 touch down 0 100 200
476 touch move 0 160 200
478 touch move 0 220 200
480 touch up 0 220 200
490 tap 504 285
510 screenshot {dir}/levels.png
520 tap 284 220
540 key down space
542 key up space
600 screenshot {dir}/running.png
640 tap 534 35
660 screenshot {dir}/pause.png
680 tap 284 160
740 screenshot {dir}/countdown.png
1090 screenshot {dir}/finish.png
1120 tap 379 225
1140 tap 284 282
1160 tap 284 225
1240 screenshot {dir}/restarted.png
1270 resign
1290 screenshot {dir}/background.png
1310 activate
1500 screenshot {dir}/returned.png
"""
PICTURES = ["menu", "levels", "running", "pause", "countdown", "finish", "restarted", "background", "returned"]
SHARE_TEXT = "I scored 0 in Quavel! https://apps.example.com/quavel"
CAPTURE_SIZE = (96, 72)
CLOCK = "2026-12-19T10:30:07.250"


def share_files(home):
    """The share picture's and text's paths; problems when they are missing or wrong."""
    folder = os.path.join(home, "Documents", "Share")
    picture, text = os.path.join(folder, "share-001.png"), os.path.join(folder, "share-001.txt")
    problems = []
    if not os.path.exists(picture) or not os.path.exists(text):
        return None, ["no share-001.png and share-001.txt in " + folder]
    seen = subprocess.run(["identify", "-format", "%w %h %[channels]", picture], capture_output=True, text=True)
    if seen.returncode != 0 or seen.stdout.split() != [str(CAPTURE_SIZE[0]), str(CAPTURE_SIZE[1]), "srgb"]:
        problems.append("identify reads the share picture as '%s', expected %d %d srgb" %
                        (seen.stdout.strip() + seen.stderr.strip(), CAPTURE_SIZE[0], CAPTURE_SIZE[1]))
    with open(text, encoding="utf-8") as f:
        written = f.read()
    if written != SHARE_TEXT:
        problems.append("the share text reads %r, expected %r" % (written, SHARE_TEXT))
    return picture, problems


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    update = "--update" in sys.argv[4:]
    reviewed = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ScreensLevel")
    data = build_data(velto_data, "gametests", scratch, "Game")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        f.write(CONTROLS.format(dir=scratch))
    # A fixed date: the generator seeds its random numbers from the clock.
    # Only the screenshots' frames are drawn into the screen: nothing else here is judged by its pixels.
    code, log = run_player(velto_player, data, scratch, controls, 3, (WIDTH, HEIGHT), FRAMES,
                           ["--clock", CLOCK, "--draw-shots-only"])
    problems = []
    if code != 0:
        problems.append("exit code %d, expected 0" % code)
    for line in log.splitlines():
        if "Exception" in line or "errors logged" in line and " 0 errors logged" not in line:
            problems.append("logged: " + line)
    for said in ("Share: picture ", "Share: text "):
        if said not in log:
            problems.append("the log does not say '%s'" % said.strip())
    share, share_problems = share_files(os.path.join(scratch, "home"))
    problems += share_problems
    shots = {name: os.path.join(scratch, name + ".png") for name in PICTURES}
    if share:
        shots["share"] = share
    for name, shot in shots.items():
        if not os.path.exists(shot):
            problems.append("no screenshot at " + shot)
            continue
        expected = os.path.join(reviewed, name + ".png")
        if update:
            shutil.copyfile(shot, expected)
            continue
        if not os.path.exists(expected):
            problems.append("no reviewed picture at " + expected)
            continue
        count, first, diff = compare(read_png(expected), read_png(shot))
        if count:
            write_png(os.path.join(scratch, name + "-diff.png"), diff)
            problems.append("%s: %d pixels differ by more than 2, the first %s" % (name, count, first))
    if problems:
        sys.exit("\n".join(problems) + "\n--- log ---\n" + log[-4000:])
    print("screens level: menu, start, pause and countdown, death and finish, share, restart and the "
          "background pause as reviewed; pictures in " + scratch)


if __name__ == "__main__":
    main()
