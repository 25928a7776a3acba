#!/usr/bin/env python3
"""Damaged data files as a user meets them: velto-data writes the sample, then one file of a copy is damaged
(random bytes for level0, mainData and the built-in resources, sharedassets0.assets and the built-in resources
cut to half, level0 or sharedassets0.assets taken away, level0 a link to /dev/urandom, mainData a folder, mainData or
sharedassets0.assets unreadable to the player's user) and velto-player runs it headless for 10 frames, from
level 1 (the main scene for the missing shared assets). Each run logs one line that names the file and what was
wrong with it, and its closing line counts a non-zero number of errors (exactly one for a missing file or the
built-in resources); a damaged mainData ends start-up with exit 1 and a missing or device level file stops the
run before any level with exit 2, the others play on (the level loads without what the file held). A --home or
--shots folder the player's user cannot write in is refused before start-up with exit 2, naming it.
Usage: check_damaged_data.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import random
import re
import shutil
import subprocess
import sys

# file, how it is damaged, the level the run starts at (None: the main scene), the player's exit code, what
# the one line says ({file} the damaged file's path, {data} the Data folder's)
CASES = [
    ("level0", "random", 1, 0, "Level 1 cannot be loaded from '{file}': it is no data file"),
    ("sharedassets0.assets", "cut", 1, 0, "The assets of level 0 cannot be loaded from '{file}': it is cut short"),
    ("mainData", "random", 1, 1, "Could not preload global game manager #0 (PlayerSettings) from '{file}': it is no "
     "data file"),
    # Only the main scene, the one load that refers to it (level 1 would too).
    ("sharedassets0.assets", "missing", None, 0, "Level 0 ('{data}/mainData') refers to '{file}', which is missing."),
    # The level is in the build list, its file is not: no level starts, as for an index the list lacks.
    ("level0", "missing", 1, 2, "Level 1 cannot be loaded from '{file}', which is missing."),
    # The engine's built-in assets (shaders, font, meshes) all live in the one file: the level plays without them.
    ("velto default resources", "cut", 1, 0, "The built-in resources cannot be loaded from '{file}': it is cut short"),
    ("velto default resources", "random", 1, 0, "The built-in resources cannot be loaded from '{file}': it is no "
     "data file"),
    # A level file that is a device: never read (it would never end), and not called missing.
    ("level0", "urandom", 1, 2, "Level 1 cannot be loaded from '{file}': it is not a regular file (a device, pipe or "
     "socket)."),
    # A folder where the main data file belongs: not a missing file.
    ("mainData", "folder", 1, 1, "The mainData file '{file}' cannot be read: it is a folder; quitting player!"),
    # Files the player's user may not read (run as an unprivileged user, since root reads them anyway).
    ("mainData", "unreadable", 1, 1, "Could not preload global game manager #0 (PlayerSettings) from '{file}': it "
     "cannot be opened: Permission denied."),
    ("sharedassets0.assets", "unreadable", 1, 0, "The assets of level 0 cannot be loaded from '{file}': it cannot be "
     "opened: Permission denied."),
]


def unprivileged():
    """The command prefix that runs the player as a user for whom mode 000 means unreadable: none for such a
    user, setpriv to nobody for root; None when root has no way to drop its rights."""
    if os.geteuid() != 0:
        return []
    setpriv = shutil.which("setpriv")
    return [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"] if setpriv else None


def damage(path, how, seed):
    if how == "missing":
        os.remove(path)
        return
    if how == "urandom":
        os.remove(path)
        os.symlink("/dev/urandom", path)
        return
    if how == "unreadable":
        os.chmod(path, 0)
        return
    if how == "folder":
        os.remove(path)
        os.mkdir(path)
        return
    with open(path, "rb") as f:
        data = f.read()
    if how == "cut":
        data = data[:len(data) // 2]
    else:
        data = random.Random(seed).randbytes(4096)
    with open(path, "wb") as f:
        f.write(data)


def unwritable_folders(velto_player, sample, scratch, as_user):
    """A home the run cannot write in left the game's saves a path with no documents folder; shots there were lost."""
    problems = []
    data = os.path.join(sample, "Data")
    shut = os.path.join(scratch, "shut folder")
    os.makedirs(shut, exist_ok=True)
    os.chmod(shut, 0o555)
    open_home = os.path.join(scratch, "open home")
    os.makedirs(open_home, exist_ok=True)
    os.chmod(open_home, 0o777)
    for folder in (scratch, sample):
        os.chmod(folder, 0o777)
    for option, others in (("--home", []), ("--shots", ["--home", open_home])):
        run = subprocess.run(as_user + [velto_player, "--data", data, option, shut, "--headless", "--frames", "1"] +
                             others, capture_output=True, text=True, timeout=120, env=dict(os.environ, HOME=open_home))
        expected = "velto-player: %s %s: cannot write in the folder: Permission denied" % (option, shut)
        if run.returncode != 2 or expected not in run.stdout + run.stderr:
            problems.append("%s %s that cannot be written: exit %d, expected 2 and '%s'; the output (end):\n%s" %
                            (option, shut, run.returncode, expected, (run.stdout + run.stderr)[-1500:]))
    return problems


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
    as_user = unprivileged()
    for seed, (name, how, level, code, line) in enumerate(CASES):
        if how == "unreadable" and as_user is None:
            print("skipped: %s %s (no way to run as an unprivileged user)" % (how, name))
            continue
        bundle = os.path.join(scratch, "%s-%s" % (how, name))
        shutil.copytree(sample, bundle)
        path = os.path.join(bundle, "Data", name)
        damage(path, how, seed)
        data = os.path.join(bundle, "Data")
        line = line.format(file=path, data=data)
        start = ["--level", str(level)] if level is not None else []
        prefix, home = [], os.path.join(bundle, "home")
        if how == "unreadable":
            # The other user writes its home and reads everything else.
            prefix = as_user
            os.makedirs(home)
            for folder in (scratch, bundle, home):
                os.chmod(folder, 0o777)
        run = subprocess.run(prefix + [velto_player, "--data", data, "--home", home, "--headless",
                                       "--frames", "10"] + start, capture_output=True, text=True, timeout=300,
                             env=dict(os.environ, HOME=home))
        log = run.stdout + run.stderr
        what = "%s %s: " % (how, name)
        naming = [l for l in log.splitlines() if path in l]
        counted = re.findall(r"^velto-player: .*; (\d+) errors? logged$", log, re.M)
        if run.returncode != code:
            problems.append(what + "exit %d, expected %d" % (run.returncode, code))
        if len(naming) != 1 or not naming[0].startswith(line):
            problems.append(what + "expected one line naming the file, starting '%s'; the lines naming it:\n  %s"
                            % (line, "\n  ".join(naming) or "(none)"))
        if "has not been added to the build settings" in log:
            problems.append(what + "the run says the level is not in the build settings")
        alone = how in ("missing", "urandom", "unreadable", "folder") or name == "velto default resources"
        if len(counted) != 1 or int(counted[0]) == 0 or (alone and int(counted[0]) != 1):
            problems.append(what + "expected a closing line counting the error, found %s" % (counted or "none"))
        if problems and problems[-1].startswith(what):
            problems[-1] += "\n---- the run's output (end) ----\n" + log[-2500:]
    if as_user is not None:
        problems += unwritable_folders(velto_player, sample, scratch, as_user)
    if problems:
        sys.exit("\n\n".join(problems))
    print("damaged data: a random, missing or device level0, a cut, missing or unreadable sharedassets0.assets, a "
          "random or unreadable mainData and a cut or random built-in resources file each name the file and why in "
          "one logged error")


if __name__ == "__main__":
    main()
