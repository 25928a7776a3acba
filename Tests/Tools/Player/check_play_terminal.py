#!/usr/bin/env python3
"""./play's headless runs on the game's Data folder as its terminal shows them. The first launch
(scripts/play-first-launch, which ./play runs where there is no display), cut short and resized as a user's
options cut it: its summary names the screenshots the run wrote, each with its size as the file has it, why
the others were not taken, and the run's real length; the shots are the launch's own, so the player's warning
of script lines a run never reached stays in the log. A command line the
player refuses reaches the terminal as its one line, the usage staying in the log. A damaged save recovered
from its backup: the terminal shows the error and the recovery, each as its message alone. ./play itself, on
the programs built: its closing line describes the run that happened.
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
PLAY = os.path.normpath(os.path.join(SCRIPTS, "..", "play"))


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
        # options, the summary's length, the shots written (name, size), why the others were not
        (["--frames", "100"], "ran 100 ticks on virtual time (1.7 s)", [],
         "play:   none of the 3 screenshots taken: --frames 100 ends the run at 1.7 s, before it"),
        (["--size", "640x1136", "--frames", "200"], "ran 200 ticks on virtual time (3.3 s)",
         [("crafting.png", (640, 1136))],
         "play:   menu.png and services.png not taken: --frames 200 ends the run at 3.3 s, before it"),
    ]
    for options, length, written, why in cases:
        code, out, err = first_launch(player, data, bundle, log, options)
        said = out + err
        where = " ".join(options)
        if code != 0:
            problems.append("%s: exit %d:\n%s" % (where, code, said))
            continue
        if length not in out:
            problems.append("%s: the summary does not say it %s:\n%s" % (where, length, out))
        if why not in out:
            problems.append("%s: the summary does not say %r:\n%s" % (where, why, said))
        if "never ran" in said:
            problems.append("%s: the terminal warns of the launch's own script lines:\n%s" % (where, said))
        named = [name for line in out.splitlines() if "not taken" not in line for name in re.findall(r"\S+\.png", line)]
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
    problems += summary_problems(velto_data, player, scratch)
    problems += window_shot_problems(scratch)
    for problem in problems:
        print(problem)
    if not problems:
        print("the first launch's summary names what the runs wrote; the refused line and the recovered save "
              "reach the terminal")
    return 1 if problems else 0


def play(velto_data, player, scratch, options, typed="", env=None):
    """./play itself with the player `options`, on the programs already built (VELTO_PLAY_BUILT: no set-up,
    no build, its bundles in `scratch`/built), `typed` on its standard input; its exit code and terminal."""
    built = os.path.join(scratch, "built")
    os.makedirs(built, exist_ok=True)
    for program in (velto_data, player):
        link = os.path.join(built, os.path.basename(program))
        if not os.path.exists(link):
            os.symlink(os.path.abspath(program), link)
    if env is None:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env = dict(env, VELTO_PLAY_BUILT=built)
    run = subprocess.run([PLAY] + options, input=typed, capture_output=True, text=True, env=env, timeout=600)
    return run.returncode, run.stdout + run.stderr, built


def summary_problems(velto_data, player, scratch):
    """./play's closing line says what the run did: a quit before the first tick, a run paused throughout (its
    shots lost for that reason), a --home of the user's own that holds a save (a later launch: one shot of its
    menu, named so, its save named), a sample level gone on to, and one the run ended before loading. The
    sample's terminal is as short as the game's: its libraries' lines stay in its log."""
    home = os.path.join(scratch, "home-given")
    seed_home(home, [("String", "highscore", "Int32", 12), ("String", "clkt", "Int32", 700)])
    given_save = os.path.join(home, "Documents", "gameinfo.dat")
    shots = os.path.join(scratch, "built", "game", "shots")
    cases = [
        # options, typed, exit code, lines the terminal holds, words it must not hold
        ([], "quit\n", 0, ["play: the first launch ended before its first tick, exited 0, 0 errors logged",
                           "play:   none of the 3 screenshots taken: the run was asked to end at 0 s, before it"],
         ["the first launch played", "never ran"]),
        (["--frames", "240"], "unfocus\n", 0,
         ["play: the first launch ran 240 ticks (4 s) but presented no frame, exited 0",
          "play:   2.5 s  crafting.png not taken: the player was paused, so it presented no frame to take",
          "play:   menu.png and services.png not taken: --frames 240 ends the run at 4 s, before it"],
         ["played", "never ran"]),
        (["--home", home, "--size", "90x160", "--frames", "960"], "", 0,
         ["play: no display here, so a later launch of %s runs headless" % home,
          "play:   15 s   %s  90 x 160  the menu of the later launch, after the services' start at 13 s\n"
          % os.path.join(shots, "menu.png"),
          "play:   the save file is " + given_save,
          "play: a later launch of %s played 960 ticks (16 s), exited 0, 0 errors logged" % home],
         ["the crafting of the first skin", "the first launch", "crafting.png", "services.png"]),
        (["sample"], "", 0,
         ["play: the player started up, loaded the first level, ran 120 ticks, cleaned up, exited 0, 0 errors logged"],
         ["GL_", "-> ", "Initialize engine version"]),
        (["sample", "--level", "5"], "", 0,
         ["velto-player: starting at level 5 (",
          "play: the player started up, loaded the first level, then level 5, ran 120 ticks, cleaned up, exited 0"],
         []),
        (["sample", "--level", "5", "--frames", "0"], "", 0,
         ["velto-player: warning: level 5 not loaded: the run ended first",
          "play: the player started up, loaded the first level, ran 0 ticks, cleaned up, exited 0"],
         ["then level 5", "starting at level"]),
        (["sample", "--level", "99"], "", 2, ["velto-player: --level 99: the build list has",
                                              "play: velto-player refused the command line"], ["cleaned up"]),
    ]
    problems = []
    game_lines, sample_lines = 0, 0
    for options, typed, expected_code, lines, absent in cases:
        where = "./play %s%s" % (" ".join(options), " <<< %r" % typed if typed else "")
        code, said, _ = play(velto_data, player, scratch, options, typed)
        if code != expected_code:
            problems.append("%s: exit %d, expected %d:\n%s" % (where, code, expected_code, said))
            continue
        for line in lines:
            if line not in said:
                problems.append("%s: the terminal lacks %r:\n%s" % (where, line, said))
        for words in absent:
            if words in said:
                problems.append("%s: the terminal says %r:\n%s" % (where, words, said))
        if options[:1] == ["sample"]:
            sample_lines = max(sample_lines, len(said.splitlines()))
        else:
            game_lines = max(game_lines, len(said.splitlines()))
        if "--home" in options and os.listdir(shots) != ["menu.png"]:
            problems.append("%s: the shots folder holds %s, expected the menu alone" % (where, os.listdir(shots)))
    if sample_lines > game_lines:
        problems.append("./play sample's terminal has %d lines, the game's %d" % (sample_lines, game_lines))
    return problems


def window_shot_problems(scratch):
    """The runner names a window's F12 shot on the terminal, and leaves a script's screenshot lines to the log
    (the first launch sums those up): a stand-in player that writes one line of each. The player's --log keeps
    both, so the runner adds neither to it."""
    stand_in = os.path.join(scratch, "stand-in-player")
    f12 = "velto-player: screenshot /bundle/shots/velto-screenshot-3.png"
    scripted = "velto-player: screenshot /bundle/shots/menu.png"
    with open(stand_in, "w") as f:
        f.write("#!/bin/sh\necho '%s'\necho '%s'\n" % (f12, scripted))
    os.chmod(stand_in, 0o755)
    log = os.path.join(scratch, "stand-in.log")
    open(log, "w").close()
    run = subprocess.run([RUNNER, stand_in, "Data", log], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                         timeout=60)
    with open(log) as f:
        kept = f.read()
    if f12 not in run.stdout or scripted in run.stdout:
        return ["the runner's terminal shows %r, expected the F12 shot's line alone" % run.stdout]
    if f12 in kept or scripted in kept:
        return ["the runner wrote a screenshot line into the log, which the player's --log keeps: %r" % kept]
    return []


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
