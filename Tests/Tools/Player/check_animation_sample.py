#!/usr/bin/env python3
"""Runs the animation sample as a user would: velto-data writes the Data folder, velto-player runs it headless,
and the log must name the skipped clip (the player's class list has no clip class) while the run ends cleanly.
Usage: check_animation_sample.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from player_shots import build_data  # noqa: E402


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "animation", scratch, "Animation")
    run = subprocess.run([velto_player, "--data", data, "--home", os.path.join(scratch, "home"), "--headless",
                          "--frames", "5"], capture_output=True, text=True)
    log = run.stdout + run.stderr
    problems = []
    if run.returncode != 0:
        problems.append("exit code %d, expected 0" % run.returncode)
    skipped = [line for line in log.splitlines() if "AnimationClip (class ID 74) skipped" in line]
    if len(skipped) != 1:
        problems.append("expected one line naming the skipped clip, found %d" % len(skipped))
    elif "this player does not register the class" not in skipped[0]:
        problems.append("the skipped clip's line does not say why: " + skipped[0])
    if problems:
        sys.exit("\n".join(problems) + "\n---- log ----\n" + log)
    print("animation sample: " + skipped[0].strip())


if __name__ == "__main__":
    main()
