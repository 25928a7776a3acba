#!/usr/bin/env python3
"""Damaged data files as a user meets them: velto-data writes the sample, then one file of a copy is damaged
(random bytes for level0 and mainData, sharedassets0.assets cut to half) and velto-player runs it headless
with --level 1 for 10 frames. Each run logs one line that names the file and what was wrong with it, and its
closing line counts a non-zero number of errors; a damaged mainData ends start-up with exit 1, the others
play on (the level loads without what the file held).
Usage: check_damaged_data.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import random
import re
import shutil
import subprocess
import sys

# file, how it is damaged, the player's exit code, what the one line says was wrong
CASES = [
    ("level0", "random", 0, "Level 1 cannot be loaded from '%s': it is no data file"),
    ("sharedassets0.assets", "cut", 0, "The assets of level 0 cannot be loaded from '%s': it is cut short"),
    ("mainData", "random", 1, "Could not preload global game manager #0 (PlayerSettings) from '%s': it is no data "
     "file"),
]


def damage(path, how, seed):
    with open(path, "rb") as f:
        data = f.read()
    if how == "cut":
        data = data[:len(data) // 2]
    else:
        data = random.Random(seed).randbytes(4096)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    velto_data, velto_player, scratch = sys.argv[1:4]
    scratch = os.path.abspath(scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    sample = os.path.join(scratch, "Sample")
    built = subprocess.run([velto_data, "sample", os.path.join(sample, "Data")], capture_output=True, text=True)
    if built.returncode != 0:
        sys.exit("velto-data sample failed:\n" + built.stdout + built.stderr)
    problems = []
    for seed, (name, how, code, line) in enumerate(CASES):
        bundle = os.path.join(scratch, "damaged-" + name)
        shutil.copytree(sample, bundle)
        path = os.path.join(bundle, "Data", name)
        damage(path, how, seed)
        run = subprocess.run([velto_player, "--data", os.path.join(bundle, "Data"), "--home",
                              os.path.join(scratch, "home-" + name), "--headless", "--level", "1", "--frames", "10"],
                             capture_output=True, text=True, timeout=300)
        log = run.stdout + run.stderr
        what = "%s %s: " % (how, name)
        naming = [l for l in log.splitlines() if path in l]
        counted = re.findall(r"^velto-player: .*; (\d+) errors? logged$", log, re.M)
        if run.returncode != code:
            problems.append(what + "exit %d, expected %d" % (run.returncode, code))
        if len(naming) != 1 or not naming[0].startswith(line % path):
            problems.append(what + "expected one line naming the file, starting '%s'; the lines naming it:\n  %s"
                            % (line % path, "\n  ".join(naming) or "(none)"))
        if len(counted) != 1 or int(counted[0]) == 0:
            problems.append(what + "expected a closing line counting the error, found %s" % (counted or "none"))
        if problems and problems[-1].startswith(what):
            problems[-1] += "\n---- the run's output (end) ----\n" + log[-2500:]
    if problems:
        sys.exit("\n\n".join(problems))
    print("damaged data: a random level0, a cut sharedassets0.assets and a random mainData each name the file "
          "and why in one logged error")


if __name__ == "__main__":
    main()
