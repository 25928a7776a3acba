#!/usr/bin/env python3
"""The UI canvas and toggles levels as a user runs them. velto-data uitests writes OUT/canvas/Data and
OUT/toggles/Data. velto-player runs the canvas level headless at 320x480 for 60 frames with a control script
that puts a finger down on the button and lifts it there, taking screenshots before, while pressed and after:
on both OpenGL ES generations the panel's corners show the sprite's texels one for one, the button reads its
colour at rest, pressed (200/255) and highlighted (245/255) after the release, and the marker the click hides
is gone afterwards. It runs the toggles level on the default iPhone 5 screen with two taps on the second
toggle: the check mark moves from the first toggle to the second and stays there.
Usage: check_ui_canvas.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from player_shots import build_data  # noqa: E402
from png_pictures import read_png  # noqa: E402

WIDTH, HEIGHT = 320, 480
BUTTON = (160, 160)  # the button's centre in view pixels from the top left
BUTTON_POINTS = [(90, 159), (230, 179), (100, 134)]  # on the button, clear of its label
MARKER = (160, 339)
BUTTON_COLOUR = (51, 102, 204)
PANEL_MIDDLE = (70, 80, 100)
MARKER_COLOUR = (40, 200, 60)
PANEL = (40, 60, 280, 420)  # x0, y0 from the top, x1, y1
BORDER = 8
TOLERANCE = 2


def corner_texel(x, y):
    """The panel sprite's corner texel (x, y), row 0 at the bottom."""
    right, top = x >= 24, y >= 24
    return (100 + 16 * (x % 8), 100 + 16 * (y % 8), 40 + (60 if right else 0) + (120 if top else 0))


def near(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def tinted(level):
    return tuple(int(c * level / 255 + 0.5) for c in BUTTON_COLOUR)


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    out = build_data(velto_data, "uitests", scratch, "UI")
    data = os.path.join(out, "canvas", "Data")
    problems = []
    for gles in (3, 2):
        shots = {name: os.path.join(scratch, "canvas-es%d-%s.png" % (gles, name)) for name in ("before", "pressed", "after")}
        controls = os.path.join(scratch, "controls-es%d.txt" % gles)
        with open(controls, "w") as f:
            f.write("6 screenshot %s\n8 touch down 0 %d %d\n20 screenshot %s\n22 touch up 0 %d %d\n34 screenshot %s\n" %
                    (shots["before"], BUTTON[0], BUTTON[1], shots["pressed"], BUTTON[0], BUTTON[1], shots["after"]))
        home = os.path.join(scratch, "home-es%d" % gles)
        os.makedirs(home)
        run = subprocess.run([velto_player, "--data", data, "--home", home, "--headless", "--gles", str(gles), "--size",
                              "%dx%d" % (WIDTH, HEIGHT), "--frames", "60", "--script", controls],
                             capture_output=True, text=True)
        log = run.stdout + run.stderr
        if run.returncode != 0 or not all(os.path.exists(p) for p in shots.values()):
            sys.exit("the run on OpenGL ES %d failed (exit %d):\n%s" % (gles, run.returncode, log[-3000:]))
        if "; 0 errors logged" not in log or "Exception" in log:
            problems.append("the run on OpenGL ES %d logs errors:\n%s" % (gles, log[-3000:]))
        before, pressed, after = (read_png(shots[n]) for n in ("before", "pressed", "after"))

        x0, y0, x1, y1 = PANEL
        for right in (False, True):
            for top in (False, True):
                for j in range(BORDER):
                    for i in range(BORDER):
                        tx, ty = (24 if right else 0) + i, (24 if top else 0) + j
                        px = (x1 - BORDER if right else x0) + i
                        py = (y0 + BORDER - 1 if top else y1 - 1) - j
                        if not near(before[py][px], corner_texel(tx, ty)):
                            problems.append("ES %d: corner pixel (%d, %d) reads %s, texel (%d, %d) is %s" %
                                            (gles, px, py, before[py][px], tx, ty, corner_texel(tx, ty)))
        for picture, level, when in ((before, 255, "at rest"), (pressed, 200, "pressed"), (after, 245, "highlighted")):
            for x, y in BUTTON_POINTS:
                if not near(picture[y][x], tinted(level)):
                    problems.append("ES %d: the button %s reads %s at (%d, %d), expected %s" %
                                    (gles, when, picture[y][x], x, y, tinted(level)))
        if not near(before[MARKER[1]][MARKER[0]], MARKER_COLOUR):
            problems.append("ES %d: the marker reads %s before the click" % (gles, before[MARKER[1]][MARKER[0]]))
        if not near(after[MARKER[1]][MARKER[0]], PANEL_MIDDLE):
            problems.append("ES %d: the marker's square reads %s after the click, expected the panel's %s" %
                            (gles, after[MARKER[1]][MARKER[0]], PANEL_MIDDLE))
        label = [x for x in range(100, 220) if max(after[BUTTON[1]][x]) > 230]
        if not label:
            problems.append("ES %d: no label ink across the button's middle row" % gles)
    check_toggles(velto_player, os.path.join(out, "toggles", "Data"), scratch, problems)
    if problems:
        sys.exit("\n".join(problems[:40]))
    print("UI canvas level: corners unstretched, the button at rest, pressed and highlighted, the marker hidden; "
          "UI toggles level: the check mark follows the taps")


TOGGLES = [(320, 328), (320, 488), (320, 648)]  # the toggles' centres on 640 x 1136, from the top left
TOGGLE_BOX = (90, 90, 110)
CHECK = (240, 200, 40)


def check_toggles(velto_player, data, scratch, problems):
    shots = {name: os.path.join(scratch, "toggles-%s.png" % name) for name in ("before", "after", "again")}
    controls = os.path.join(scratch, "controls-toggles.txt")
    with open(controls, "w") as f:
        f.write("6 screenshot %s\n8 tap %d %d\n20 screenshot %s\n22 tap %d %d\n34 screenshot %s\n" %
                (shots["before"], TOGGLES[1][0], TOGGLES[1][1], shots["after"], TOGGLES[1][0], TOGGLES[1][1],
                 shots["again"]))
    home = os.path.join(scratch, "home-toggles")
    os.makedirs(home)
    run = subprocess.run([velto_player, "--data", data, "--home", home, "--headless", "--frames", "40", "--script",
                          controls], capture_output=True, text=True)
    log = run.stdout + run.stderr
    if run.returncode != 0 or not all(os.path.exists(p) for p in shots.values()):
        sys.exit("the toggles run failed (exit %d):\n%s" % (run.returncode, log[-3000:]))
    if "; 0 errors logged" not in log or "Exception" in log:
        problems.append("the toggles run logs errors:\n" + log[-3000:])
    for name, on in (("before", 0), ("after", 1), ("again", 1)):
        picture = read_png(shots[name])
        if len(picture) != 1136 or len(picture[0]) != 640:
            problems.append("the toggles screenshot %s is %dx%d, not the iPhone 5's 640x1136" %
                            (name, len(picture[0]), len(picture)))
            return
        for index, (x, y) in enumerate(TOGGLES):
            want = CHECK if index == on else TOGGLE_BOX
            if not near(picture[y][x], want):
                problems.append("toggles %s: toggle %d reads %s, expected %s" % (name, index + 1, picture[y][x], want))


if __name__ == "__main__":
    main()
