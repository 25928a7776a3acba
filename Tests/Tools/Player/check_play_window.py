#!/usr/bin/env python3
"""./play's game in a window, started as ./play starts it (scripts/play-run, the runner ./play hands the
player to) on the game's Data folder, on a 1280x1024 virtual X display (Xvfb), with a home whose save holds
its coin count as a Boolean. The error that save logs at launch must reach the terminal (the runner's
standard output) within a second of reaching the log file, while the game still runs, as its message alone:
the script stack and the "(Filename: …)" position stay in the log file. Then "quit" on standard input ends
the game with 0 and the player's closing line. ./play itself in the window with --frames 300 says that --frames
ended it.
Skipped (exit 77) where Xvfb is missing or the player makes no X11 window.
Usage: check_play_window.py VELTO_DATA VELTO_PLAYER SCRATCH [RUNNER]"""
import os
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from check_game import seed_home  # noqa: E402
from player_shots import build_data  # noqa: E402
from virtual_display import virtual_display, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.normpath(os.path.join(HERE, "..", "..", "..", "scripts", "play-run"))
SKIP = 77
MESSAGE = 'gameinfo.dat: "clkt" holds System.Boolean, not System.Int32; read as absent'
STACK = "GameState:Start()"
POSITION = "(Filename: "
WITHIN = 1.0


def read_lines(stream, lines):
    """Appends (arrival time, line) for each line of `stream` until it ends."""
    for raw in iter(stream.readline, b""):
        lines.append((time.monotonic(), raw.decode(errors="replace").rstrip("\n")))


def logged_at(path, text):
    """The time `text` is first seen in the file at `path`, polled every 20 ms; None after a minute."""
    def seen():
        with open(path, errors="replace") as f:
            return time.monotonic() if text in f.read() else None
    return wait_for(seen, timeout=60.0, every=0.02)


def check(velto_player, data, scratch, runner, env):
    home = os.path.join(scratch, "home")
    seed_home(home, [("String", "clkt", "Boolean", True), ("String", "rklm", "Boolean", True)])
    log_path = os.path.join(scratch, "game.log")
    open(log_path, "w").close()
    runner_process = subprocess.Popen([runner, velto_player, data, log_path, "--home", home],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      env=env, cwd=scratch)
    terminal = []
    reader = threading.Thread(target=read_lines, args=(runner_process.stdout, terminal), daemon=True)
    reader.start()
    try:
        in_file = logged_at(log_path, MESSAGE)
        # Long enough for a held-back line to show that it is held back.
        wait_for(lambda: any(MESSAGE in line for _, line in terminal), timeout=5.0, every=0.02)
        still_running = runner_process.poll() is None
        try:
            runner_process.stdin.write(b"quit\n")
            runner_process.stdin.close()
        except BrokenPipeError:
            pass  # it had ended already: its exit code says how
        code = runner_process.wait(timeout=60)
    finally:
        if runner_process.poll() is None:
            runner_process.kill()
            runner_process.wait()
    reader.join(timeout=10)
    with open(log_path, errors="replace") as f:
        log = f.read()
    if "window (x11 video)" not in log:
        print("skipped: the player made no X11 window on the virtual display:")
        print("\n".join(line for line in log.splitlines() if line.startswith("velto-player: ")))
        return SKIP

    problems = []
    shown = [at for at, line in terminal if MESSAGE in line]
    if in_file is None:
        problems.append("the save's error never reached the log file")
    elif not shown:
        problems.append("the save's error never reached the terminal")
    elif shown[0] - in_file > WITHIN or not still_running:
        problems.append("the save's error reached the terminal %.2f s after the log file%s" %
                        (shown[0] - in_file, "" if still_running else ", once the game had ended"))
    said = "\n".join(line for _, line in terminal)
    for piece in (STACK, POSITION):
        if piece in said:
            problems.append("the terminal shows the error's %r line" % piece)
        if piece not in log[log.find(MESSAGE):]:
            problems.append("the log file lacks the error's %r line" % piece)
    if code != 0 or "velto-player: " not in said or "; 1 error logged" not in said:
        problems.append("quit ended the game with %d, or the closing line is missing" % code)
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        print("--- terminal ---\n" + said[-3000:])
        return 1
    # The file is polled every 20 ms, so the terminal may seem to come first.
    print("the save's error reached the terminal %.0f ms after the log file, as its message alone" %
          (max(0.0, shown[0] - in_file) * 1000))
    return 0


def frames_summary_problems(velto_data, velto_player, scratch, env):
    """./play itself in the window, ended by --frames: its closing line says so, not that the window was closed."""
    from check_play_terminal import play  # noqa: E402
    code, said, _ = play(velto_data, velto_player, scratch, ["--frames", "300"], env=env)
    where = "in its window" if "OpenGL ES 3 window (" in said or "OpenGL ES 2 window (" in said else "without a window"
    line = "play: the game ran its 300 ticks (--frames 300) %s, exited 0" % where
    if code != 0 or line not in said or "until it was closed" in said:
        return ["./play --frames 300 in a window: exit %d, the terminal lacks %r:\n%s" % (code, line, said[-3000:])]
    return []


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    runner = sys.argv[4] if len(sys.argv) > 4 else RUNNER
    data = build_data(velto_data, "game", scratch, "Game")
    with virtual_display(1280, 1024) as env:
        if env is None:
            print("skipped: no Xvfb here, or it did not start")
            return SKIP
        result = check(os.path.abspath(velto_player), data, scratch, runner, env)
        if result != 0:
            return result
        problems = frames_summary_problems(velto_data, velto_player, scratch, env)
        for problem in problems:
            print("FAIL: " + problem)
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
