#!/usr/bin/env python3
"""velto-data's command line as a user meets it: `gametests OUT --settings FILE` takes a valid settings file
into the levels' settings asset and refuses a bad line before writing anything; a command line it cannot use
(an unknown command or option, a missing argument, a missing or unreadable file, an empty container) gets
one line saying what was wrong, then the short usage, and a non-zero exit, never a crash or a silent success;
a second velto-data on a folder another one writes is refused.
Usage: check_command_line.py VELTO_DATA SCRATCH"""
import fcntl
import os
import shutil
import subprocess
import sys

USAGE = "usage: velto-data COMMAND OUT [ARGS]"
# The short usage after the one line; the full help is for --help alone.
MOST_LINES = 5


def run(tool, scratch, args):
    done = subprocess.run([tool] + args, cwd=scratch, capture_output=True, text=True, timeout=300)
    lines = [l for l in (done.stdout + done.stderr).splitlines() if not l.startswith("WARNING: Shader")]
    return done.returncode, lines


def refusals(tool, scratch):
    """Each command line: its exit code and the first line it prints."""
    cases = [
        ([], 2, "velto-data: no command given"),
        (["frobnicate", "OUT"], 2, "velto-data: unknown command 'frobnicate'"),
        (["--bogus"], 2, "velto-data: unknown option '--bogus'"),
        (["sample"], 2, "velto-data: sample needs an OUT folder"),
        (["sample", "OUT/Data", "extra"], 2, "velto-data: sample takes only its OUT folder, not 'extra'"),
        (["gametests", "--settings", "good.txt"], 2, "velto-data: gametests needs an OUT folder before any option"),
        (["gametests", "OUT/Data", "--settings"], 2, "velto-data: --settings needs a FILE"),
        (["gametests", "OUT/Data", "--bogus"], 2, "velto-data: gametests takes only --settings FILE after OUT"),
        (["gametests", "OUT/Data", "--settings", "missing.txt"], 1,
         "GameSettings: cannot read 'missing.txt': it is missing"),
        (["gametests", "OUT/Data", "--settings", "."], 1, "GameSettings: cannot read '.': it is a folder"),
        (["gametests", "OUT/Data", "--settings", "/dev/zero"], 1, "GameSettings: cannot read '/dev/zero': it is not a "
         "regular file"),
        (["gametests", "OUT/Data", "--settings", "large.txt"], 1, "GameSettings: the text is larger than 16 KiB"),
        (["container", "C.bin"], 2, "velto-data: container needs at least one FILE to pack"),
        (["container", "C.bin", "--bogus", "good.txt"], 2, "velto-data: container takes only --raw and FILEs"),
        (["container", "C.bin", "missing.txt"], 1, "velto-data: cannot read missing.txt"),
        (["container", "C.bin", "."], 1, "velto-data: cannot read .: it is a folder"),
        (["container", "C.bin", "/dev/zero"], 1, "velto-data: cannot read /dev/zero: it is not a regular file"),
        # The container took the file's place: the file was lost.
        (["container", "good.txt", "bad.txt", "./good.txt"], 2, "velto-data: container's OUT 'good.txt' is one of the "
         "files to pack"),
        # Both went in under one name; a reader finds only the first.
        (["container", "C.bin", "good.txt", "sub/good.txt"], 2, "velto-data: two files to pack are named 'good.txt'"),
        # A sparse file past a container's 32-bit offsets, refused before it is read into memory.
        (["container", "C.bin", "huge.bin"], 1, "velto-data: the files come to 4294967297 bytes, more than a "
         "container holds (4 GiB)"),
        (["sample", "good.txt/Data"], 1, "Could not create the folder 'good.txt/Data': Not a directory"),
        # The player reads only a folder named Data: another name is refused before anything is written.
        (["sample", "OUT"], 2, "velto-data: sample writes a Data folder for velto-player, so OUT must be named Data"),
    ]
    problems = []
    for args, code, first in cases:
        got, lines = run(tool, scratch, args)
        shown = "velto-data %s: exit %d\n  %s" % (" ".join(args), got, "\n  ".join(lines[:8]))
        if got != code or not lines or not lines[0].startswith(first):
            problems.append("%s\nexpected exit %d and first line '%s'" % (shown, code, first))
        elif len(lines) > MOST_LINES or (code == 2 and not any(l.startswith(USAGE) for l in lines)):
            problems.append("%s\nexpected the one line and the short usage (%d lines at most)" % (shown, MOST_LINES))
    for name in ("OUT", "C.bin"):
        if os.path.exists(os.path.join(scratch, name)):
            problems.append("a refused command line wrote %s" % name)
    with open(os.path.join(scratch, "good.txt")) as f:
        if not f.read().startswith("storeHost="):
            problems.append("a refused command line overwrote good.txt")
    return problems


def settings(tool, scratch):
    """A valid settings file reaches the shared assets; a bad line is refused with its number."""
    problems = []
    code, lines = run(tool, scratch, ["gametests", "Valid/Data", "--settings", "good.txt"])
    shared = os.path.join(scratch, "Valid", "Data", "sharedassets0.assets")
    if code != 0:
        problems.append("gametests with a valid settings file: exit %d\n  %s" % (code, "\n  ".join(lines[-8:])))
    elif b"storeHost=store.example\nappleId=42\n" not in open(shared, "rb").read():
        problems.append("gametests --settings good.txt: the settings text is not in %s" % shared)
    code, lines = run(tool, scratch, ["gametests", "Bad/Data", "--settings", "bad.txt"])
    if code != 1 or lines != ['GameSettings: line 3 is not a known "key=value"']:
        problems.append("gametests with a bad settings line: exit %d, printed\n  %s\nexpected exit 1 and only "
                        "'GameSettings: line 3 is not a known \"key=value\"'" % (code, "\n  ".join(lines[:8])))
    if os.path.exists(os.path.join(scratch, "Bad")):
        problems.append("gametests with a bad settings line wrote its folder")
    return problems


def second_copy(tool, scratch):
    """A second velto-data on a folder another one writes is refused and writes nothing (the two wrote the same
    files under each other, a mixture of both)."""
    folder = os.path.join(scratch, "Busy", "Data")
    os.makedirs(folder)
    held = os.open(folder, os.O_RDONLY)
    try:
        fcntl.flock(held, fcntl.LOCK_EX)
        code, lines = run(tool, scratch, ["sample", "Busy/Data"])
    finally:
        os.close(held)
    expected = "Another velto-data writes the folder 'Busy/Data'; nothing was written: wait for it to end"
    if code != 1 or expected not in lines or os.listdir(folder):
        return ["velto-data sample on a folder another one writes: exit %d, the folder holds %s\n  %s\nexpected exit 1, "
                "nothing written and '%s'" % (code, os.listdir(folder), "\n  ".join(lines[:8]), expected)]
    return []


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tool, scratch = os.path.abspath(sys.argv[1]), sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    with open(os.path.join(scratch, "good.txt"), "w") as f:
        f.write("storeHost=store.example\nappleId=42\n")
    os.makedirs(os.path.join(scratch, "sub"))
    with open(os.path.join(scratch, "sub", "good.txt"), "w") as f:
        f.write("another file of the same name\n")
    with open(os.path.join(scratch, "bad.txt"), "w") as f:
        f.write("# the account\nstoreHost=store.example\nstoreHots=typo\n")
    with open(os.path.join(scratch, "large.txt"), "w") as f:
        f.write("# padding\n" * 2000)
    with open(os.path.join(scratch, "huge.bin"), "wb") as f:
        f.truncate((1 << 32) + 1)
    problems = refusals(tool, scratch) + settings(tool, scratch) + second_copy(tool, scratch)
    os.remove(os.path.join(scratch, "huge.bin"))
    if problems:
        sys.exit("\n\n".join(problems))
    print("velto-data: the settings file is taken or refused by line, and every bad command line says why")


if __name__ == "__main__":
    main()
