#!/usr/bin/env python3
"""Runs the UI framework's physical-size level as a user would: velto-data writes the UI test folders,
velto-player runs the physical-size level headless on two devices (--device) and takes a screenshot. The
canvas scaler keeps a one-inch square at a constant physical size, so on each device the square is as many
pixels wide and high as the device's dots per inch (Screen.dpi from the device table); each picture must
match its reviewed one.
Usage: check_ui_physical_size.py VELTO_DATA VELTO_PLAYER SCRATCH EXPECTED_DIR [--update]"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data  # noqa: E402

# The devices and the density the device table gives them (PlatformDependent/iPhonePlayer/DeviceInfo.cpp).
DEVICES = {"iphone5s": 326, "ipad2": 132}
SQUARE = (240, 200, 40)
TOLERANCE = 2


def near(p, q):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(p, q))


def main():
    velto_data, velto_player, scratch, expected_dir = sys.argv[1:5]
    update = "--update" in sys.argv[5:]
    data = os.path.join(build_data(velto_data, "uitests", scratch, "UI"), "physical", "Data")
    problems = []
    for device, dpi in DEVICES.items():
        shot = os.path.join(scratch, "physical-%s.png" % device)
        controls = os.path.join(scratch, "controls-%s.txt" % device)
        with open(controls, "w") as f:
            f.write("3 screenshot %s\n" % shot)
        run = subprocess.run([velto_player, "--data", data, "--home", os.path.join(scratch, "home"), "--headless",
                              "--frames", "5", "--device", device, "--script", controls],
                             capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(shot):
            problems.append("the %s run failed (exit %d):\n%s" % (device, run.returncode, (run.stdout + run.stderr)[-3000:]))
            continue
        rows = read_png(shot)
        height, width = len(rows), len(rows[0])
        across = sum(1 for x in range(width) if near(rows[height // 2][x], SQUARE))
        down = sum(1 for y in range(height) if near(rows[y][width // 2], SQUARE))
        if across != dpi or down != dpi:
            problems.append("%s: the inch square is %d x %d pixels, expected %d (the device's dpi)" %
                            (device, across, down, dpi))
        expected = os.path.join(expected_dir, "physical-%s.png" % device)
        if update:
            shutil.copyfile(shot, expected)
        reviewed = read_png(expected)
        differing = sum(1 for y in range(height) for x in range(width) if not near(rows[y][x], reviewed[y][x]))
        if differing:
            problems.append("%s: %d pixels differ from %s" % (device, differing, expected))
    if problems:
        sys.exit("\n".join(problems))
    print("physical size: the inch square is %s pixels wide on %s" %
          (" and ".join(str(d) for d in DEVICES.values()), " and ".join(DEVICES)))


if __name__ == "__main__":
    main()
