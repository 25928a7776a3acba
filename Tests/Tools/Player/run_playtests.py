#!/usr/bin/env python3
"""Runs the game's scripted playtests: every Tools/Player/playtests/NAME.txt is a velto-player control script,
played headless at 320 x 568 on OpenGL ES 3 with a fixed --clock and --draw-shots-only (only the frames a screenshot
reads are drawn: a playtest judges no other), in a folder of its own (the player's working
folder, where its screenshots land) on a fresh home, or on a seeded one. Its check, the module
Tests/Tools/Player/playtests/NAME.py, then looks at what the run left:
    FRAMES = 900            # ticks the player runs (60 a second, virtual time)
    ARGS = []               # extra velto-player arguments
    SEED = None             # the seeded save's entries in check_game.py's SEEDED form, or None: a fresh home
    def check(run): ...     # a list of problems; [] when the playtest holds
    def prepare(run): ...   # optional: lays files into the home or the folder before the launch
`run` gives .dir (the player's working folder), .home, .code, .log, .save(), .events(), .pixels(shot),
.picture(shot, reviewed_name), .write(name, text) under the home, .launch(script, frames, args, env) for a
further launch on the same home, and .launch_problems(what, code, log). A module in that folder without a
check() is a helper the checks share (regions.py: screen regions that need no reviewed picture).
A playtest whose launch exits non-zero, or whose log lacks "; 0 errors logged" or holds "Exception", fails
whatever its check says. Four playtests run at a time; one line each is printed.
Usage: run_playtests.py VELTO_DATA VELTO_PLAYER SCRATCH [--update-pictures] [--part K/N] [--only NAME ...]
--part K/N runs the K-th of N parts (K from 1), the playtests dealt out by their FRAMES so that the parts take
about as long, and every playtest lands in exactly one part: CTest runs the parts as entries of their own,
spread over its cores. --update-pictures writes each picture a check compares into the reviewed folder instead of comparing it (every
picture so written must still be looked at before it is committed); --only runs the named playtests alone."""
import concurrent.futures
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the modules sit in the source tree: leave no cache there
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from check_game import SIZE, picture_problems, save_entries, seed_home  # noqa: E402
from png_pictures import read_png  # noqa: E402
from player_shots import build_data  # noqa: E402

SCRIPTS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "Tools", "Player", "playtests"))
CHECKS = os.path.join(HERE, "playtests")
REVIEWED = os.path.join(HERE, "Game", "playtests")
sys.path.insert(0, CHECKS)  # the checks' shared helpers
# Every playtest starts on the same local date, so date-bound game logic plays the same way each time.
CLOCK = "2026-03-02T10:00:00"
POOL = 4
DEFAULT_FRAMES = 900
# Far beyond any playtest's launch (a few seconds each, on virtual time); sanitized players, several times
# slower, are given more through VELTO_PLAYTEST_LAUNCH_TIMEOUT.
LAUNCH_TIMEOUT = int(os.environ.get("VELTO_PLAYTEST_LAUNCH_TIMEOUT", "120"))


def player_command(velto_player, data, home, script, frames, args):
    return [velto_player, "--data", data, "--home", home, "--headless", "--gles", "3",
            "--size", "%dx%d" % SIZE, "--clock", CLOCK, "--frames", str(frames), "--script", script,
            "--draw-shots-only"] + list(args)


def log_problems(what, code, log):
    """What the runner holds against any launch: a non-zero exit, logged errors, a logged exception."""
    problems = []
    if code != 0:
        problems.append("%s exited %d" % (what, code))
    if "; 0 errors logged" not in log:
        problems.append("%s logged errors (or did not end cleanly)" % what)
    problems += ["%s logged: %s" % (what, line.strip()) for line in log.splitlines() if "Exception" in line]
    return problems


class Run:
    """One playtest's run as its check sees it: the folder (the player's cwd), the home, the exit code and log
    of the scripted launch, and helpers over what it left."""

    def __init__(self, name, folder, velto_player, data, update):
        self.name = name
        self.dir = folder
        self.home = os.path.join(folder, "home")
        self.code = None
        self.log = ""
        self._player = velto_player
        self._data = data
        self._update = update
        self._launches = 0

    def path(self, name):
        """`name` relative to the run's folder (an absolute path stays as it is)."""
        return os.path.join(self.dir, name)

    def write(self, name, text):
        """Writes `text` to `name` under the home (its folders made), as an outside service would have left it."""
        path = os.path.join(self.home, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def events(self):
        """The analytics events the game recorded (Documents/Analytics/events.jsonl), oldest first."""
        path = os.path.join(self.home, "Documents", "Analytics", "events.jsonl")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return [json.loads(line) for line in f if line.strip()]

    def save(self):
        """The save's entries by key, {key: (kind, value)}, or None when there is no readable save."""
        return save_entries(self.home)

    def pixels(self, shot):
        """The screenshot's rows (top first) of (r, g, b)."""
        return read_png(self.path(shot))

    def picture(self, shot, reviewed_name):
        """Problems of the screenshot against the reviewed picture `reviewed_name`, within 8 per channel on 99 %
        of the pixels; with --update-pictures the screenshot becomes the reviewed picture instead."""
        shot_path = self.path(shot)
        reviewed = os.path.join(REVIEWED, reviewed_name)
        if self._update:
            if not os.path.exists(shot_path):
                return ["no screenshot at " + shot_path]
            os.makedirs(REVIEWED, exist_ok=True)
            shutil.copyfile(shot_path, reviewed)
            return []
        return picture_problems(shot_path, reviewed)

    def launch_problems(self, what, code, log):
        """What the runner holds against any launch, for a further one: its exit, logged errors, exceptions."""
        return log_problems(what, code, log)

    def launch(self, script=None, frames=DEFAULT_FRAMES, args=(), env=None):
        """A further launch on the same home and folder; `script` is a list of "TICK COMMAND" lines, a file
        name under Tools/Player/playtests, or an absolute path; None runs with no controls. Returns (code, log)."""
        self._launches += 1
        if script is None or isinstance(script, (list, tuple)):
            path = self.path("launch-%d.txt" % self._launches)
            with open(path, "w") as f:
                f.write("".join(line + "\n" for line in (script or [])))
        else:
            path = script if os.path.isabs(script) else os.path.join(SCRIPTS, script)
        try:
            run = subprocess.run(player_command(self._player, self._data, self.home, path, frames, args),
                                 capture_output=True, text=True, cwd=self.dir, env=dict(os.environ, **(env or {})),
                                 timeout=LAUNCH_TIMEOUT)
        except subprocess.TimeoutExpired as expired:
            # A hung player fails its playtest instead of holding up the rest.
            output = "".join(part.decode(errors="replace") if isinstance(part, bytes) else part
                             for part in (expired.stdout or "", expired.stderr or ""))
            return -1, output + "\nvelto-player did not end within %d s" % LAUNCH_TIMEOUT
        return run.returncode, run.stdout + run.stderr


def load_check(name):
    located = importlib.util.spec_from_file_location("playtest_" + name, os.path.join(CHECKS, name + ".py"))
    module = importlib.util.module_from_spec(located)
    located.loader.exec_module(module)
    return module


def play(name, velto_player, data, scratch, update):
    """Runs playtest `name` and returns (name, problems, seconds)."""
    started = time.monotonic()
    folder = os.path.join(scratch, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    run = Run(name, folder, velto_player, data, update)
    problems = []
    try:
        check = load_check(name)
        if getattr(check, "SEED", None) is not None:
            seed_home(run.home, check.SEED)
        if hasattr(check, "prepare"):
            check.prepare(run)
        frames = getattr(check, "FRAMES", DEFAULT_FRAMES)
        run.code, run.log = run.launch(name + ".txt", frames, getattr(check, "ARGS", []))
        with open(run.path("player.log"), "w") as f:
            f.write(run.log)
        problems += log_problems("the launch", run.code, run.log)
        problems += list(check.check(run))
    except Exception as error:  # a broken check is a failed playtest, not a stopped runner
        problems.append("the check raised %s: %s" % (type(error).__name__, error))
    return name, problems, time.monotonic() - started


def playtest_names():
    scripts = {f[:-4] for f in os.listdir(SCRIPTS) if f.endswith(".txt")}
    # Modules without a check() are helpers the checks share.
    checks = set()
    for f in os.listdir(CHECKS):
        if f.endswith(".py"):
            with open(os.path.join(CHECKS, f)) as module:
                if "\ndef check(" in module.read():
                    checks.add(f[:-3])
    return sorted(scripts), sorted(checks - scripts)


def part_of(names, part, parts):
    """The playtests of part `part` (1 to `parts`): the longest first, each to the part with the fewest frames
    (a script's quit, when it has one, ends its launch before its FRAMES ceiling)."""
    frames = {}
    for name in names:
        try:
            frames[name] = int(getattr(load_check(name), "FRAMES", DEFAULT_FRAMES))
            with open(os.path.join(SCRIPTS, name + ".txt")) as script:
                quits = [int(line.split()[0]) for line in script if line.split()[1:2] == ["quit"]]
            if quits:
                frames[name] = min(frames[name], min(quits))
        except Exception:  # a broken check still runs in its part, and fails there
            frames[name] = DEFAULT_FRAMES
    loads = [0] * parts
    dealt = [[] for _ in range(parts)]
    for name in sorted(names, key=lambda n: (-frames[n], n)):
        lightest = loads.index(min(loads))
        loads[lightest] += frames[name]
        dealt[lightest].append(name)
    return sorted(dealt[part - 1])


def main():
    args = sys.argv[1:]
    update = "--update-pictures" in args
    args = [a for a in args if a != "--update-pictures"]
    part, parts = 1, 1
    if "--part" in args:
        at = args.index("--part")
        try:
            part, parts = (int(n) for n in args[at + 1].split("/"))
        except (IndexError, ValueError):
            sys.exit(__doc__)
        if not 1 <= part <= parts:
            sys.exit("--part K/N needs 1 <= K <= N")
        del args[at:at + 2]
    only = []
    if "--only" in args:
        at = args.index("--only")
        only, args = args[at + 1:], args[:at]
    if len(args) != 3:
        sys.exit(__doc__)
    # The player runs in each playtest's folder: paths given relative to here must still hold there.
    velto_data, velto_player, scratch = (os.path.abspath(a) for a in args)
    names, orphans = playtest_names()
    if only:
        missing = [n for n in only if n not in names]
        if missing:
            sys.exit("no such playtest: " + ", ".join(missing))
        names = only
    elif parts > 1:
        names = part_of(names, part, parts)
        if part != 1:
            orphans = []  # reported once, by the first part
    data = build_data(velto_data, "game", scratch, "Game")
    failed = {name: ["a check without its control script Tools/Player/playtests/%s.txt" % name] for name in orphans}
    with concurrent.futures.ThreadPoolExecutor(POOL) as pool:
        for name, problems, seconds in pool.map(lambda n: play(n, velto_player, data, scratch, update), names):
            print("playtest %-24s %s (%.1f s)" % (name, "FAILED" if problems else "ok", seconds), flush=True)
            if problems:
                failed[name] = problems
    if failed:
        report = []
        for name, problems in sorted(failed.items()):
            report.append("%s:\n  %s" % (name, "\n  ".join(problems)))
            log = os.path.join(scratch, name, "player.log")
            if os.path.exists(log):
                report.append("  (its log: %s)" % log)
        sys.exit("playtests failed:\n" + "\n".join(report))
    print("%d playtests held%s" % (len(names), "; reviewed pictures rewritten: look at each" if update else ""))


if __name__ == "__main__":
    main()
