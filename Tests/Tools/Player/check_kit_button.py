#!/usr/bin/env python3
"""The kit's button level as a user runs it: velto-data writes the kit test Data folder, velto-player loads the
button level headless with a control script that holds a finger on the button, lifts it and taps beside it,
taking screenshots. The button's OnPlay runs once, the button shows the pressed tint while held and its own
colour again after the release, the tap beside it reaches the fall-through object only, and with "Language"
set to French in the preferences under --home the localized label reads its French text.
Usage: check_kit_button.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402

WIDTH, HEIGHT = 1136, 640
LEVEL = 7
BUTTON = (568 + 200, 320)  # the button's centre in view pixels from the top left
BESIDE = (100, 100)
PRESSED_TINT = (183 / 255, 163 / 255, 123 / 255)
TOLERANCE = 2


def run_player(velto_player, data, home, script_lines, frames, scratch, tag, gles=3):
    controls = os.path.join(scratch, "controls-%s.txt" % tag)
    with open(controls, "w") as f:
        f.write("".join(line + "\n" for line in script_lines))
    run = subprocess.run([velto_player, "--data", data, "--home", home, "--headless", "--gles", str(gles), "--size",
                          "%dx%d" % (WIDTH, HEIGHT), "--level", str(LEVEL), "--frames", str(frames), "--script",
                          controls], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def block(picture, cx, cy, half=20):
    """The pixels of a square around (cx, cy), view pixels from the top left."""
    return [picture[y][x] for y in range(cy - half, cy + half) for x in range(cx - half, cx + half)]


def lit_columns(picture, top, bottom):
    return [x for x in range(WIDTH) if any(max(picture[y][x]) > 128 for y in range(top, bottom))]


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    data = os.path.join(scratch, "Kit", "Data")
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    built = subprocess.run([velto_data, "kittests", data], capture_output=True, text=True)
    if built.returncode != 0:
        sys.exit("velto-data kittests failed:\n" + built.stdout + built.stderr)
    problems = []
    shot = {name: os.path.join(scratch, "button-%s.png" % name) for name in ("before", "pressed", "rest")}

    code, log = run_player(velto_player, data, home, [
        "3 screenshot %s" % shot["before"],
        "5 touch down 0 %d %d" % BUTTON,
        "25 screenshot %s" % shot["pressed"],
        "26 touch up 0 %d %d" % BUTTON,
        "50 screenshot %s" % shot["rest"],
        "55 tap %d %d" % BESIDE,
    ], 62, scratch, "english")
    if code != 0 or not all(os.path.exists(shot[n]) for n in ("before", "pressed", "rest")):
        sys.exit("the English run failed (exit %d):\n%s" % (code, log[-3000:]))
    lines = [line for line in log.splitlines() if line.startswith(("Play Button: ", "Button Field: "))]
    expected = ["Play Button: label reads 'Welcome'", "Play Button: state Normal", "Play Button: state Pressed",
                "Play Button: OnPlay (UIButton.current Play Button)", "Play Button: state Normal",
                "Button Field: OnPress(true)", "Button Field: OnSelect(true)", "Button Field: OnPress(false)",
                "Button Field: OnClick"]
    if lines != expected:
        problems.append("the English run logs %s, expected %s" % (lines, expected))
    if "; 0 errors logged" not in log or "Exception" in log:
        problems.append("the English run logs errors:\n" + log[-3000:])
    stored = open(os.path.join(home, "Library", "Preferences", "velto.userdefaults"), encoding="utf-8").read()
    if "s 8 Language 7 English\n" not in stored:
        problems.append("the preferences do not hold the selected language: %r" % stored)

    before, pressed, rest = (read_png(shot[n]) for n in ("before", "pressed", "rest"))
    for b, p, r in zip(block(before, *BUTTON), block(pressed, *BUTTON), block(rest, *BUTTON)):
        want = tuple(round(c * t) for c, t in zip(r, PRESSED_TINT))
        if any(abs(x - y) > TOLERANCE for x, y in zip(p, want)) or any(abs(x - y) > TOLERANCE for x, y in zip(b, r)):
            problems.append("the button reads %s before, %s pressed and %s after; pressed should be %s" % (b, p, r, want))
            break
    if max(rest[BUTTON[1]][BUTTON[0]]) < 64:
        problems.append("the button is not drawn: %s at its centre" % (rest[BUTTON[1]][BUTTON[0]],))

    # The language preference set to French, as a user's earlier choice leaves it; on both OpenGL ES generations.
    with open(os.path.join(home, "Library", "Preferences", "velto.userdefaults"), "w", encoding="utf-8") as f:
        f.write(re.sub(r"s 8 Language \d+ \S+\n", "s 8 Language 6 French\n", stored))
    for gles in (3, 2):
        french_shot = os.path.join(scratch, "button-french-es%d.png" % gles)
        code, log = run_player(velto_player, data, home, ["8 screenshot %s" % french_shot], 10, scratch,
                               "french-es%d" % gles, gles)
        if code != 0 or not os.path.exists(french_shot):
            sys.exit("the French run on OpenGL ES %d failed (exit %d):\n%s" % (gles, code, log[-3000:]))
        if "Play Button: label reads 'Bienvenue'" not in log or "; 0 errors logged" not in log:
            problems.append("the French run's label or log on OpenGL ES %d is wrong:\n%s" % (gles, log[-3000:]))
        french = read_png(french_shot)
        english_text, french_text = lit_columns(rest, 150, 190), lit_columns(french, 150, 190)
        if not english_text or not french_text or english_text == french_text:
            problems.append("the label's pixels do not change with the language on OpenGL ES %d (%d and %d lit columns)" %
                            (gles, len(english_text), len(french_text)))
        if any(abs(x - y) > TOLERANCE for x, y in zip(french[BUTTON[1]][BUTTON[0]], rest[BUTTON[1]][BUTTON[0]])):
            problems.append("the button on OpenGL ES %d reads %s, expected %s" %
                            (gles, french[BUTTON[1]][BUTTON[0]], rest[BUTTON[1]][BUTTON[0]]))
    if problems:
        sys.exit("\n".join(problems))
    print("kit button level: one OnPlay per tap, pressed tint and back, fall-through beside it, French label")


if __name__ == "__main__":
    main()
