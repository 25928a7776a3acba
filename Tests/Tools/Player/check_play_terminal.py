#!/usr/bin/env python3
"""./play's headless runs on the game's Data folder as its terminal shows them. The first launch
(scripts/play-first-launch, which ./play runs where there is no display), cut short and resized as a user's
options cut it: its summary names only the screenshots the run wrote, each with its size as the file has it,
and the run's real length, and the player warns of the script lines the run never reached. A command line the
player refuses reaches the terminal as its one line, the usage staying in the log. A damaged save recovered
from its backup: the terminal shows the error and the recovery, each as its message alone.
Usage: check_play_terminal.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import re
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from check_game import seed_home  # noqa: E402
from player_shots import build_data  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "scripts"))
FIRST_LAUNCH = os.path.join(SCRIPTS, "play-first-launch")
RUNNER = os.path.join(SCRIPTS, "play-run")


def png_size(path):
    """A PNG's (width, height) from its header."""
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def first_launch(player, data, bundle, log, options):
    """Runs the first launch with the player `options`; its exit code, standard output and standard error."""
    open(log, "w").close()
    run = subprocess.run([FIRST_LAUNCH, player, data, bundle, log] + options, capture_output=True, text=True,
                         stdin=subprocess.DEVNULL, timeout=600)
    return run.returncode, run.stdout, run.stderr


def main():
    velto_data, player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "game", scratch, "bundle")
    bundle = os.path.dirname(data)
    log = os.path.join(scratch, "game.log")
    shots = os.path.join(bundle, "shots")
    problems = []
    cases = [
        # options, the summary's length, the shots written (name, size), the warning of lines never run
        (["--frames", "100"], "ran 100 ticks on virtual time (1.7 s)", [],
         "3 script lines past --frames 100 never ran"),
        (["--size", "640x1136", "--frames", "200"], "ran 200 ticks on virtual time (3.3 s)",
         [("crafting.png", (640, 1136))], "2 script lines past --frames 200 never ran"),
    ]
    for options, length, written, warning in cases:
        code, out, err = first_launch(player, data, bundle, log, options)
        said = out + err
        where = " ".join(options)
        if code != 0:
            problems.append("%s: exit %d:\n%s" % (where, code, said))
            continue
        if length not in out:
            problems.append("%s: the summary does not say it %s:\n%s" % (where, length, out))
        if "velto-player: warning: " + warning not in said:
            problems.append("%s: no warning that %s:\n%s" % (where, warning, said))
        named = re.findall(r"\S+\.png", out)
        sized = re.findall(r"(\S+\.png)\s+(\d+) x (\d+)", out)
        if len(sized) != len(named):
            problems.append("%s: the summary names a screenshot without its size:\n%s" % (where, out))
        for path, width, height in sized:
            if not os.path.isfile(path):
                problems.append("%s: the summary names %s, which is not there" % (where, path))
            elif png_size(path) != (int(width), int(height)):
                problems.append("%s: the summary gives %s as %sx%s, the file is %dx%d" % ((where, path, width, height)
                                                                                       + png_size(path)))
        expected = sorted(os.path.join(shots, name) for name, _ in written)
        if sorted(named) != expected:
            problems.append("%s: the summary names %s, the run wrote %s:\n%s" % (where, named, expected, out))
        on_disk = sorted(os.path.join(shots, name) for name in os.listdir(shots)) if os.path.isdir(shots) else []
        if on_disk != expected:
            problems.append("%s: the shots folder holds %s, expected %s" % (where, on_disk, expected))

    # A refused command line: the player's reason on the terminal, its usage in the log only.
    code, out, err = first_launch(player, data, bundle, log, ["--size", "0x0"])
    if code != 2:
        problems.append("--size 0x0: exit %d, expected 2" % code)
    if "velto-player: --size wants WxH with each side in 1..16384, not '0x0'" not in err:
        problems.append("--size 0x0: the reason does not reach the terminal:\n%s%s" % (out, err))
    if "usage: velto-player" in out + err:
        problems.append("--size 0x0: the usage line reaches the terminal:\n%s%s" % (out, err))
    with open(log, errors="replace") as f:
        if "usage: velto-player" not in f.read():
            problems.append("--size 0x0: the usage line is not in the log")

    problems += recovered_save_problems(player, data, scratch)
    for problem in problems:
        print(problem)
    if not problems:
        print("the first launch's summary names what the runs wrote; the refused line and the recovered save "
              "reach the terminal")
    return 1 if problems else 0


def recovered_save_problems(player, data, scratch):
    """A save cut short beside a good backup, played through ./play's runner: the terminal says what was wrong
    and that the backup was loaded, without the stacks and positions the log file keeps."""
    home = os.path.join(scratch, "home-recovered")
    seed_home(home, [("String", "highscore", "Int32", 87), ("String", "clkt", "Int32", 700)])
    save = os.path.join(home, "Documents", "gameinfo.dat")
    with open(save, "rb") as f:
        good = f.read()
    with open(save + ".bak", "wb") as f:
        f.write(good)
    with open(save, "wb") as f:
        f.write(good[:len(good) // 2])
    log = os.path.join(scratch, "recovered.log")
    open(log, "w").close()
    run = subprocess.run([RUNNER, player, data, log, "--home", home, "--headless", "--frames", "30"],
                         capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=600)
    terminal = run.stdout + run.stderr
    problems = []
    if run.returncode != 0:
        problems.append("the recovered save's run: exit %d:\n%s" % (run.returncode, terminal))
    for line in ("gameinfo.dat: ", "gameinfo.dat is unreadable; loaded the previous save from gameinfo.dat.bak"):
        if not any(said.startswith(line) for said in terminal.splitlines()):
            problems.append("the recovered save: the terminal lacks %r:\n%s" % (line, terminal))
    if "(Filename: " in terminal:
        problems.append("the recovered save: the terminal shows a position line:\n%s" % terminal)
    return problems


if __name__ == "__main__":
    sys.exit(main())
