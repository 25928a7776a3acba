#!/usr/bin/env python3
"""What the player and ./play say when their surroundings are not as a desktop has them, each with its cause:
a display named that cannot be opened (one line, then the headless run, where SDL's offscreen video passed for a
window), a named pipe given as --script or --game-settings that nothing writes yet (a line saying so, where the
wait was silent) or as --log that nothing reads (refused), a control script saved with a byte-order mark, and the
terminal closing (SIGHUP quits as SIGTERM does: the closing line, and the save whole).
Usage: check_message_causes.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import select
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from check_game import save_entries, seed_home  # noqa: E402
from check_play_terminal import play  # noqa: E402
from player_shots import build_data  # noqa: E402


def bare_environment(**given):
    """This environment with no display and no video driver chosen, then `given`."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(given)
    return env


def free_display():
    """An X display number no server answers on."""
    for number in range(97, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    return None


def display_problems(velto_data, player, data, scratch):
    problems = []
    display = free_display()
    cases = [
        (bare_environment(DISPLAY=display), display),
        (bare_environment(WAYLAND_DISPLAY="velto-no-such-display", XDG_RUNTIME_DIR=scratch), "velto-no-such-display"),
    ]
    for env, named in cases:
        run = subprocess.run([player, "--data", data, "--home", os.path.join(scratch, "home"), "--frames", "5",
                              "--skip-draw"], capture_output=True, text=True, env=env, timeout=120)
        said = run.stdout + run.stderr
        line = "velto-player: cannot open display '%s'; running headless" % named
        if run.returncode != 0 or said.count(line) != 1 or "velto-player: 5 ticks" not in said:
            problems.append("the player on display %s: exit %d, expected 0 with %r once and 5 ticks:\n%s"
                            % (named, run.returncode, line, said))
        if " window (" in said:
            problems.append("the player on display %s says it opened a window:\n%s" % (named, said))
    code, said, _ = play(velto_data, player, scratch, ["--frames", "100"], env=bare_environment(DISPLAY=display))
    for line in ("play: cannot open display '%s'; running headless (the first launch)" % display,
                 "play: the first launch played 100 ticks"):
        if code != 0 or line not in said:
            problems.append("./play --frames 100 on display %s: exit %d, expected 0 and %r:\n%s"
                            % (display, code, line, said))
    if "opens in a window" in said:
        problems.append("./play on display %s took it for a window:\n%s" % (display, said))
    return problems


def pipe_problems(player, data, scratch):
    """A pipe with no writer: the player says it waits, then reads what a writer puts in."""
    problems = []
    cases = [
        ("--script", "2 quit\n", "velto-player: 2 ticks"),
        ("--game-settings", "appleId=7\n", "velto-player: 3 ticks"),
    ]
    for option, text, ran in cases:
        pipe = os.path.join(scratch, "pipe")
        if os.path.exists(pipe):
            os.remove(pipe)
        os.mkfifo(pipe)
        run = subprocess.Popen([player, "--data", data, "--home", os.path.join(scratch, "home"), "--headless",
                                "--frames", "3", "--skip-draw", option, pipe], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
        expected = "velto-player: waiting for a writer on the pipe '%s' (%s)" % (pipe, option)
        first = ""
        if select.select([run.stderr], [], [], 20)[0]:
            first = run.stderr.readline().rstrip("\n")
        # Opened without waiting for a reader: a player that never opens the pipe must not hold the check.
        try:
            writer = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
            os.write(writer, text.encode())
            os.close(writer)
        except OSError as error:
            problems.append("%s on a pipe: the player does not read it (%s)" % (option, error))
        try:
            out, err = run.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            run.kill()
            out, err = run.communicate()
            problems.append("%s on a pipe, once written: the player did not end" % option)
        if first != expected:
            problems.append("%s on a pipe with no writer: the first line is %r, expected %r" % (option, first, expected))
        if run.returncode != 0 or ran not in out + err:
            problems.append("%s on a pipe, once written: exit %d, expected 0 and %r:\n%s%s"
                            % (option, run.returncode, ran, out, err))
    # Written to, a pipe nothing reads would hold the run at its open.
    reason = "velto-player: --log %s: cannot write the file: it is a pipe that nothing reads" % pipe
    try:
        run = subprocess.run([player, "--data", data, "--home", os.path.join(scratch, "home"), "--headless",
                              "--frames", "3", "--log", pipe], capture_output=True, text=True, timeout=20)
    except subprocess.TimeoutExpired:
        return problems + ["--log on a pipe nothing reads: the player waited at it in silence"]
    if run.returncode != 2 or reason not in run.stderr:
        problems.append("--log on a pipe nothing reads: exit %d, expected 2 and %r:\n%s"
                        % (run.returncode, reason, run.stdout + run.stderr))
    return problems


def byte_order_mark_problems(player, data, scratch):
    script = os.path.join(scratch, "marked.txt")
    with open(script, "wb") as f:
        f.write(b"\xef\xbb\xbf4 quit\n")
    run = subprocess.run([player, "--data", data, "--home", os.path.join(scratch, "home"), "--headless", "--frames",
                          "20", "--skip-draw", "--script", script], capture_output=True, text=True, timeout=120)
    if run.returncode != 0 or "velto-player: 4 ticks" not in run.stdout:
        return ["a control script with a byte-order mark: exit %d, expected 0 and 4 ticks:\n%s"
                % (run.returncode, run.stdout + run.stderr)]
    return []


def hang_up_problems(player, scratch):
    """The terminal closes mid-run: the game quits as on SIGTERM, its closing line logged and its save whole. The
    game's Data folder is the one ./play wrote."""
    game = os.path.join(scratch, "built", "game", "Data")
    home = os.path.join(scratch, "home-hang-up")
    seed_home(home, [("String", "highscore", "Int32", 12), ("String", "clkt", "Int32", 700)])
    log = os.path.join(scratch, "hang-up.log")
    open(log, "w").close()
    run = subprocess.Popen([player, "--data", game, "--home", home, "--headless", "--frames", "1000000", "--skip-draw",
                            "--log", log], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    # Into the game's frames before the hang-up: the engine is up once the script runtime is.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and "registered mono modules" not in open(log, errors="replace").read():
        time.sleep(0.1)
    time.sleep(0.3)
    run.send_signal(signal.SIGHUP)
    run.wait(timeout=60)
    problems = []
    with open(log, errors="replace") as f:
        logged = f.read()
    if run.returncode != 0 or "; exit code 0; 0 errors logged" not in logged:
        problems.append("SIGHUP: exit %d, expected 0 with the closing line in the log:\n%s" % (run.returncode,
                                                                                               logged[-2000:]))
    entries = save_entries(home) or {}
    if entries.get("highscore") != ("Int32", 12):
        problems.append("SIGHUP: the save after the hang-up holds %r, not the seeded best" % entries)
    return problems


def main():
    velto_data, player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "sample", scratch, "sample")
    problems = []
    problems += display_problems(velto_data, player, data, scratch)
    problems += pipe_problems(player, data, scratch)
    problems += byte_order_mark_problems(player, data, scratch)
    problems += hang_up_problems(player, scratch)
    for problem in problems:
        print(problem)
    if not problems:
        print("a display that cannot be opened, a pipe with no writer or reader, a byte-order mark and a hang-up "
              "each name their cause")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
