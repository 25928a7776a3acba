#!/usr/bin/env python3
"""Standard input that never pauses, as a user pipes it in: `yes quit` ends the run at once, and /dev/zero and
/dev/urandom let every tick run (the tour level quits itself after 8), each said once to be no text; in each the player's memory stays small (it keeps
no more than a line of what it reads).
Usage: check_endless_input.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import resource
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from player_shots import build_data  # noqa: E402

# Far above the player's own working set (about 160 MB), far below what keeping the stream would take.
MOST_KIB = 600 * 1024


def run(player, data, home, frames, source):
    """Runs the player on `source` ("yes quit" or a device) for `frames`; returns its exit code and output."""
    feeder = None
    if source == "yes quit":
        feeder = subprocess.Popen(["yes", "quit"], stdout=subprocess.PIPE)
        stdin = feeder.stdout
    else:
        stdin = open(source, "rb")
    child = subprocess.Popen([player, "--data", data, "--home", home, "--headless", "--frames", str(frames)], stdin=stdin,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    stdin.close()
    try:
        out, _ = child.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        child.kill()
        out, _ = child.communicate()
        out += "\n(killed after 120 s)"
    if feeder:
        feeder.kill()
        feeder.wait()
    return child.returncode, out


def peak_kib():
    """The largest peak memory of the children reaped so far (the player's, velto-data's and yes's)."""
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    velto_data, velto_player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "scripts", scratch, "Tour")
    problems = []
    # source, frames, the closing line's start, the line said once (None: none)
    cases = [
        ("yes quit", 100000, "velto-player: 0 ticks", None),
        ("/dev/zero", 6, "velto-player: 6 ticks", "velto-player: standard input holds a byte (0) that is no text"),
        ("/dev/urandom", 6, "velto-player: 6 ticks", "velto-player: standard input holds a byte"),
    ]
    for source, frames, closing, once in cases:
        code, out = run(velto_player, data, os.path.join(scratch, "home"), frames, source)
        peak = peak_kib()
        what = "standard input from %s: " % source
        lines = out.splitlines()
        if code != 0 or not any(l.startswith(closing) for l in lines):
            problems.append(what + "exit %d, expected 0 and a line starting '%s'; the end of its output:\n%s"
                            % (code, closing, out[-2000:]))
        if once and sum(l.startswith(once) for l in lines) != 1:
            problems.append(what + "expected one line starting '%s'; the end of its output:\n%s" % (once, out[-2000:]))
        if peak > MOST_KIB:
            problems.append(what + "the player's memory reached %d MiB" % (peak // 1024))
    if problems:
        sys.exit("\n\n".join(problems))
    print("endless standard input: `yes quit` quits at once, /dev/zero and /dev/urandom are said once to be no text, "
          "and memory stays small")


if __name__ == "__main__":
    main()
