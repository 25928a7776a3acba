#!/usr/bin/env python3
"""Runs the script tour as a user would: velto-data writes the Data folder, velto-player runs it headless with
a control script that taps the box, and the log must show the behaviour's life in the player loop's order,
its stored fields, the tap, the exception with its script stack trace, Start resuming behind the asynchronous
load of the second level (whose visitor wakes first), and the quit ending the run with 0.
Usage: check_script_tour.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from player_shots import build_data  # noqa: E402

EXPECTED = [
    "box: Awake",
    "box: OnEnable",
    "box: Start with speed 2.5, loud true, offset (1, 2, 3), partner Main Camera, steps 3 5 8",
    "box: first FixedUpdate",
    "box: first Update",
    "box: first LateUpdate",
    "box: Start resumed 1 frame later",
    "box: OnMouseDown in Update 5",
    "box: quitting after 10 Updates",
    "box: OnDisable",
    "box: OnDestroy",
]


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "scripts", scratch, "Tour")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        # The tap lands before the third tick's input step.
        f.write("# a tap in the middle of the view, on the box\n3 tap 320 568\n")
    run = subprocess.run([velto_player, "--data", data, "--home", os.path.join(scratch, "home"), "--headless",
                          "--frames", "2000", "--script", controls], capture_output=True, text=True)
    log = run.stdout + run.stderr
    problems = []
    if run.returncode != 0:
        problems.append("exit code %d, expected 0" % run.returncode)
    said = [line.strip() for line in log.splitlines() if line.strip().startswith("box: ")]
    # The added level's load ends on the loading thread's time: its line is checked on its own.
    added = [i for i, line in enumerate(said) if line.startswith("box: level 1 added asynchronously; Start resumed ")]
    if len(added) != 1:
        problems.append("Start did not resume once behind the asynchronous load of level 1")
    else:
        first_resume = "box: Start resumed 1 frame later"
        if first_resume not in said or added[0] < said.index(first_resume):
            problems.append("the load's line came before Start's first resume")
        lines = [line.strip() for line in log.splitlines()]
        if "visitor: Awake" not in lines or lines.index("visitor: Awake") > lines.index(said[added[0]]):
            problems.append("the added level's visitor did not wake before Start resumed behind the load")
        del said[added[0]]
    # A slow load holds the quit back past the tenth Update.
    late_quit = re.compile(r"box: quitting after (\d+) Updates")
    said = ["box: quitting after 10 Updates" if late_quit.fullmatch(line) and int(late_quit.fullmatch(line).group(1)) >= 10
            else line for line in said]
    if said != EXPECTED:
        problems.append("the behaviour said:\n  " + "\n  ".join(said) + "\nexpected:\n  " + "\n  ".join(EXPECTED))
    if "InvalidOperationException: thrown on purpose in Update 4" not in log:
        problems.append("the exception thrown in Update 4 was not logged")
    elif "LifeLogger.Update" not in log:
        problems.append("the exception was logged without its script stack trace")
    # Start-up finds every common script class and method.
    for line in log.splitlines():
        if "Unable to find" in line or "couldn't be found" in line:
            problems.append("start-up says: " + line)
    summary = re.search(r"velto-player: (\d+) ticks, (\d+) player-loop passes", log)
    if summary is None or int(summary.group(2)) < 10 or int(summary.group(2)) - int(summary.group(1)) != 2:
        problems.append("the run did not end after the tenth Update (tick 8)")
    if problems:
        sys.exit("\n".join(problems) + "\n---- log ----\n" + log)
    print("script tour: %d lines in order, exit code 0" % len(said))


if __name__ == "__main__":
    main()
