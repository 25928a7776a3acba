#!/usr/bin/env python3
"""Opens the player's window as a user would on a display 1024 pixels high with no window manager: a
virtual X display (Xvfb) of 1280x1024, the UI toggles level (which runs until it is told to quit) at the
iPhone 5's 640x1136. The window must
shrink to the display's height, keep the view's shape and lie wholly on the display, as xwininfo reads it.
Skipped (exit 77) where Xvfb or xwininfo is missing.
Usage: check_window_placement.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from player_shots import build_data  # noqa: E402
from virtual_display import virtual_display, wait_for  # noqa: E402

DISPLAY_W, DISPLAY_H = 1280, 1024
VIEW_W, VIEW_H = 640, 1136
SKIP = 77
HEADLESS = "headless"


def window_geometry(xwininfo, env):
    """The player's window as (x, y, width, height) on the root, or None while there is none."""
    tree = subprocess.run([xwininfo, "-root", "-tree"], capture_output=True, text=True, env=env).stdout
    # SDL may keep more than one window of that name (one unmapped): the viewable one is the player's.
    for window in re.findall(r"^\s*(0x[0-9a-f]+) \"velto-player[^\"]*\"", tree, re.M):
        info = subprocess.run([xwininfo, "-id", window], capture_output=True, text=True, env=env).stdout
        fields = {}
        for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height", "Map State"):
            match = re.search(r"%s:\s+(\S+)" % name, info)
            fields[name] = match.group(1) if match else None
        if fields["Map State"] == "IsViewable" and None not in fields.values():
            return tuple(int(fields[n]) for n in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    return None


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    xwininfo = shutil.which("xwininfo")
    if xwininfo is None:
        print("skipped: no xwininfo here")
        return SKIP
    data = os.path.join(build_data(velto_data, "uitests", scratch, "UI"), "toggles", "Data")
    with virtual_display(DISPLAY_W, DISPLAY_H) as env:
        if env is None:
            print("skipped: no Xvfb here, or it did not start")
            return SKIP
        return check_window(velto_player, data, scratch, xwininfo, env)


def check_window(velto_player, data, scratch, xwininfo, env):
    log_path = os.path.join(scratch, "player.log")
    with open(log_path, "w") as log:
        player = subprocess.Popen([velto_player, "--data", data, "--home", os.path.join(scratch, "home"),
                                   "--size", "%dx%d" % (VIEW_W, VIEW_H)], stdin=subprocess.PIPE,
                                  stdout=log, stderr=subprocess.STDOUT, env=env, cwd=scratch)
    try:
        def shown():
            with open(log_path) as f:
                said = f.read()
            # A player that says it runs without a window shows none: the wait ends there, not a minute later.
            if "no window (" in said:
                return HEADLESS
            return "OpenGL ES" in said and window_geometry(xwininfo, env)

        geometry = wait_for(shown)
        if geometry is HEADLESS:
            geometry = None
        try:
            player.stdin.write(b"quit\n")
            player.stdin.close()
        except BrokenPipeError:
            pass  # it had ended already: its exit code says how
        try:
            code = player.wait(timeout=60)
        except subprocess.TimeoutExpired:
            player.kill()
            code = player.wait()
        with open(log_path) as f:
            log = f.read()
        problems = []
        if "window (x11 video)" not in log:
            print("skipped: the player made no X11 window on the virtual display:")
            print("\n".join(line for line in log.splitlines() if line.startswith("velto-player: ")))
            return SKIP
        if geometry is None:
            problems.append("xwininfo found no viewable velto-player window")
        else:
            x, y, w, h = geometry
            if x < 0 or y < 0 or x + w > DISPLAY_W or y + h > DISPLAY_H:
                problems.append("the %dx%d window at %d,%d does not lie wholly on the %dx%d display" %
                                (w, h, x, y, DISPLAY_W, DISPLAY_H))
            if h != DISPLAY_H or abs(w * VIEW_H - h * VIEW_W) > VIEW_H:
                problems.append("the window is %dx%d, not the view's shape at the display's height" % (w, h))
        if code != 0:
            problems.append("exit code %d after quit" % code)
        for problem in problems:
            print("FAIL: " + problem)
        if problems:
            print(log[-3000:])
            return 1
        print("the %dx%d window lies at %d,%d on the %dx%d display" % (geometry[2], geometry[3], geometry[0],
                                                                      geometry[1], DISPLAY_W, DISPLAY_H))
        return 0
    finally:
        if player.poll() is None:
            player.kill()
            player.wait()


if __name__ == "__main__":
    sys.exit(main())
