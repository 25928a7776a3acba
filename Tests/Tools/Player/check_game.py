#!/usr/bin/env python3
"""Plays the game as a user would on a machine without a display: velto-data writes the game's Data folder,
velto-player starts it headless in portrait at 320 x 568 on OpenGL ES 3 with a fresh home (a first launch).
The crafting machine shows over the row at 2.5 s, the first skin stands in the menu at 5 s; a tap on the
field starts a run and two more jump; the platforms slide in, the hazard takes the quavel and the finish
screen shows its score and best. The run must exit 0 with no error or script exception logged, and the save
must hold the first launch's skin with no coins. The screenshots must match the reviewed pictures within 8
per channel on 99 % of the pixels, and so must the other two scenes of the build list, each in its own
palette, at 5 s, and the pause countdown's 3 while a run is paused and its 2 and 1 once the application
returns.
Then the game opens in a window (SDL's offscreen video stands in for a display) on a seeded home and Escape
ends it with 0 long before its last frame; a relaunch keeps the seeded best, coins and skins. A home whose
save is damaged launches as a first launch and keeps the damaged file beside the new one.
Usage: check_game.py VELTO_DATA VELTO_PLAYER SCRATCH REVIEWED_DIR [first|more]"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Game"))
import save_file_nrbf  # noqa: E402

SIZE = (320, 568)
FRAMES = 1100
# Tick (60 a second), then a screenshot's name or a control. The first launch's crafting is over near 5 s;
# the idle quavel is caught about 9 s into the run and the finish screen follows 1.2 s later.
SHOTS = [(150, "crafting.png"), (300, "menu.png"), (400, "running.png"), (1000, "finish.png")]
TAPS = ["320 tap 160 400", "370 tap 160 300", "430 tap 160 300"]
# A pause in a run: the paused game shows 3; once the application returns, 2 and then 1 before it resumes.
PAUSE = ["320 tap 160 400", "360 resign", "380 activate"]
PAUSE_SHOTS = [(370, "pause-3.png"), (420, "pause-2.png"), (470, "pause-1.png")]
# The seeded home of the relaunch: a best of 20, 300 coins and three skins.
SEEDED = [("String", "clkt", "Int32", 300), ("String", "rklm", "Boolean", True),
          ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel", "Smiley", "Pyramid"])]
# The other scenes, each on a fresh home through --level.
SCENES = [(1, "dusk.png"), (2, "night.png")]
TOLERANCE, SHARE = 8, 0.99
# The headless runs fill the screen only in the frames a screenshot reads (a software rasterizer spends most of a
# frame there); the windowed run draws every frame.
SHOTS_ONLY = ["--draw-shots-only"]


def differences(rows, expected):
    """The share of pixels further than TOLERANCE in some channel from the reviewed picture's."""
    if len(rows) != len(expected) or len(rows[0]) != len(expected[0]):
        return 1.0
    off = 0
    for row, want in zip(rows, expected):
        if row == want:  # the usual case, compared at C speed
            continue
        for p, q in zip(row, want):
            if p != q:
                off += max(abs(p[0] - q[0]), abs(p[1] - q[1]), abs(p[2] - q[2])) > TOLERANCE
    return off / float(len(rows) * len(rows[0]))


def picture_problems(shot, reviewed):
    if not os.path.exists(shot):
        return ["no screenshot at " + shot]
    if not os.path.exists(reviewed):
        return ["no reviewed picture at " + reviewed]
    off = differences(read_png(shot), read_png(reviewed))
    if off > 1.0 - SHARE:
        return ["%s: %.1f %% of the pixels differ from the reviewed picture by more than %d"
                % (shot, off * 100, TOLERANCE)]
    return []


def scene_problems(velto_player, data, scratch, level, name, reviewed):
    """Scene `level` of the build list on a fresh home of its own, screenshot at 5 s. The home is given
    relative to where the player starts, as ./play gives it: its writes at exit must land there too."""
    home = "home-%d" % level
    controls = os.path.join(scratch, "scene-%d.txt" % level)
    shot = os.path.join(scratch, name)
    with open(controls, "w") as f:
        f.write("300 screenshot %s\n" % shot)
    run = subprocess.run([velto_player, "--data", data, "--home", home, "--headless", "--gles", "3",
                          "--size", "%dx%d" % SIZE, "--frames", "310", "--level", str(level), "--script", controls]
                         + SHOTS_ONLY,
                         capture_output=True, text=True, cwd=scratch)
    log = run.stdout + run.stderr
    problems = []
    if run.returncode != 0 or "; 0 errors logged" not in log:
        problems.append("scene %d: exit %d, or errors logged\n%s" % (level, run.returncode, log[-2000:]))
    return problems + picture_problems(shot, os.path.join(reviewed, name))


def write_controls(path, lines, shots, scratch):
    """A control script of `lines` ("TICK COMMAND") and the screenshots `shots` (tick, name) in `scratch`, in
    tick order as the player reads them."""
    stamped = [(int(line.split()[0]), line) for line in lines]
    stamped += [(tick, "%d screenshot %s" % (tick, os.path.join(scratch, name))) for tick, name in shots]
    with open(path, "w") as f:
        f.write("".join(line + "\n" for _, line in sorted(stamped, key=lambda item: item[0])))


def save_entries(home, name="gameinfo.dat"):
    """The save's entries by key, or None when there is no readable save; `name` "gameinfo.dat.bak" reads the
    copy the game's last write replaced."""
    path = os.path.join(home, "Documents", name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return {key: (kind, value) for _, key, kind, value in save_file_nrbf.Reader(f.read()).read()}


def seed_home(home, entries):
    """A home whose save holds `entries`, laid out by the independent writer."""
    os.makedirs(os.path.join(home, "Documents"), exist_ok=True)
    saved = save_file_nrbf.ENTRIES
    save_file_nrbf.ENTRIES = entries
    try:
        data = save_file_nrbf.layout(False)
    finally:
        save_file_nrbf.ENTRIES = saved
    with open(os.path.join(home, "Documents", "gameinfo.dat"), "wb") as f:
        f.write(data)


def headless_run(velto_player, data, home, controls, frames):
    run = subprocess.run([velto_player, "--data", data, "--home", home, "--headless", "--gles", "3",
                          "--size", "%dx%d" % SIZE, "--frames", str(frames), "--script", controls] + SHOTS_ONLY,
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def pause_problems(velto_player, data, scratch, reviewed):
    """A run paused by the application's resigning: its return shows 3, 2 and 1, a second each."""
    home = os.path.join(scratch, "home-pause")
    controls = os.path.join(scratch, "pause.txt")
    write_controls(controls, PAUSE, PAUSE_SHOTS, scratch)
    code, log = headless_run(velto_player, data, home, controls, 480)
    problems = []
    if code != 0 or "; 0 errors logged" not in log:
        problems.append("the paused run: exit %d, or errors logged\n%s" % (code, log[-2000:]))
    for _, name in PAUSE_SHOTS:
        problems += picture_problems(os.path.join(scratch, name), os.path.join(reviewed, name))
    return problems


def corrupt_save_problems(velto_player, data, scratch):
    """A damaged save: the game launches as a first launch (the crafting gives skin 0) and keeps the damaged
    file as "gameinfo.dat.corrupt"."""
    home = os.path.join(scratch, "home-corrupt")
    os.makedirs(os.path.join(home, "Documents"))
    damaged = b"\x00\x01not a save file\xff" * 8
    with open(os.path.join(home, "Documents", "gameinfo.dat"), "wb") as f:
        f.write(damaged)
    controls = os.path.join(scratch, "corrupt.txt")
    open(controls, "w").close()
    code, log = headless_run(velto_player, data, home, controls, 400)
    problems = []
    if code != 0 or "Exception" in log:
        problems.append("the damaged save's launch: exit %d, or an exception logged\n%s" % (code, log[-2000:]))
    kept = os.path.join(home, "Documents", "gameinfo.dat.corrupt")
    if not os.path.exists(kept) or open(kept, "rb").read() != damaged:
        problems.append("the damaged save was not kept as gameinfo.dat.corrupt")
    entries = save_entries(home)
    if not entries or entries.get("avlsk") != ("String[]", ["Quavel"]) or entries.get("clkt") != ("Int32", 0):
        problems.append("the damaged save's launch is no first launch: the save holds %r" % entries)
    return problems


def window_problems(velto_player, data, scratch):
    """The game in a window on a seeded home: Escape at tick 120 quits with 0, and a relaunch headless keeps
    the seeded best, coins and skins."""
    controls = os.path.join(scratch, "escape.txt")
    with open(controls, "w") as f:
        f.write("120 key down escape\n121 key up escape\n")
    env = dict(os.environ, DISPLAY=os.environ.get("DISPLAY", ":0"), SDL_VIDEODRIVER="offscreen")
    home = os.path.join(scratch, "home-seeded")
    seed_home(home, SEEDED)
    run = subprocess.run([velto_player, "--data", data, "--home", home,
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
    relaunch = os.path.join(scratch, "relaunch.txt")
    open(relaunch, "w").close()
    code, again = headless_run(velto_player, data, home, relaunch, 120)
    entries = save_entries(home) or {}
    for _, key, kind, value in SEEDED:
        if entries.get(key) != (kind, value):
            problems.append("after Escape and a relaunch the save's %s is %r, expected %r"
                            % (key, entries.get(key), (kind, value)))
    if code != 0 or "; 0 errors logged" not in again:
        problems.append("the relaunch: exit %d, or errors logged\n%s" % (code, again[-2000:]))
    return [p + "\n--- window log ---\n" + log[-2000:] for p in problems]


def more_problems(velto_player, data, scratch, reviewed):
    """The launches after the first: the other scenes, the pause, the window and the damaged save."""
    problems = []
    for level, name in SCENES:
        problems += scene_problems(velto_player, data, scratch, level, name, reviewed)
    problems += pause_problems(velto_player, data, scratch, reviewed)
    problems += window_problems(velto_player, data, scratch)
    problems += corrupt_save_problems(velto_player, data, scratch)
    return problems


def main():
    # An optional fifth argument, "first" or "more", runs one half alone: CTest runs the two as entries of their
    # own, spread over its cores.
    velto_data, velto_player, scratch, reviewed = sys.argv[1:5]
    half = sys.argv[5] if len(sys.argv) > 5 else None
    if half not in (None, "first", "more"):
        sys.exit("the fifth argument is 'first' or 'more', not %r" % half)
    data = build_data(velto_data, "game", scratch, "Game")
    if half == "more":
        problems = more_problems(velto_player, data, scratch, reviewed)
        if problems:
            sys.exit("\n".join(problems))
        print("game: %s match the reviewed pictures; Escape ends the windowed game and a relaunch keeps its save; "
              "a damaged save launches as a first launch" % ", ".join(name for _, name in SCENES + PAUSE_SHOTS))
        return
    controls = os.path.join(scratch, "controls.txt")
    write_controls(controls, TAPS, SHOTS, scratch)
    code, log = run_player(velto_player, data, scratch, controls, 3, SIZE, FRAMES, SHOTS_ONLY)
    problems = []
    if code != 0:
        problems.append("exit code %d, expected 0" % code)
    if "; 0 errors logged" not in log:
        problems.append("the run logged errors (see its closing line)")
    for line in log.splitlines():
        if "Exception" in line:
            problems.append("logged: " + line)
    entries = save_entries(os.path.join(scratch, "home"))
    if entries is None:
        problems.append("the first launch wrote no save file")
    else:
        # The first skin crafted, no coins, and the one run counted at its death.
        for key, want in (("clkt", ("Int32", 0)), ("rklm", ("Boolean", True)), ("avlsk", ("String[]", ["Quavel"])),
                          ("anlt_rc", ("Int32", 1))):
            if entries.get(key) != want:
                problems.append("the save's %s is %r, expected %r" % (key, entries.get(key), want))
    for _, name in SHOTS:
        problems += picture_problems(os.path.join(scratch, name), os.path.join(reviewed, name))
    if half == "first":
        if problems:
            sys.exit("\n".join(problems) + "\n--- log ---\n" + log[-4000:])
        print("game: the first launch played a run in %d frames without an error; %s match the reviewed pictures"
              % (FRAMES, ", ".join(name for _, name in SHOTS)))
        return
    problems += more_problems(velto_player, data, scratch, reviewed)
    if problems:
        sys.exit("\n".join(problems) + "\n--- log ---\n" + log[-4000:])
    print("game: the first launch played a run in %d frames without an error; %s match the reviewed pictures; "
          "Escape ends the windowed game and a relaunch keeps its save; a damaged save launches as a first launch"
          % (FRAMES, ", ".join(name for _, name in SHOTS + SCENES + PAUSE_SHOTS)))


if __name__ == "__main__":
    main()
