"""A headless velto-player run that loads a level and takes a screenshot, as the level checks run it, and the
Data folder the checks build for it."""
import os
import shutil
import subprocess
import sys


def build_data(velto_data, kind, scratch, folder):
    """Empties `scratch` and has velto-data write its `kind` Data folder at `scratch`/`folder`/Data, which it
    returns; a failed build ends the check with velto-data's output."""
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    data = os.path.join(scratch, folder, "Data")
    built = subprocess.run([velto_data, kind, data], capture_output=True, text=True)
    if built.returncode != 0:
        sys.exit("velto-data %s failed:\n" % kind + built.stdout + built.stderr)
    return data


def run_player(velto_player, data, scratch, controls, gles, size, frames, extra=()):
    """Runs the player headless on `data` with the control script `controls`, on OpenGL ES `gles` at `size`
    (width, height) for `frames` frames, its home in `scratch`, with any `extra` options. Returns the exit
    code and the output."""
    run = subprocess.run([velto_player, "--data", data, "--home", os.path.join(scratch, "home"),
                          "--headless", "--gles", str(gles), "--size", "%dx%d" % size,
                          "--frames", str(frames), "--script", controls] + list(extra), capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def shoot_level(velto_player, data, scratch, level, shot, controls, gles, size, shot_frame, frames, lines=""):
    """Writes the control script `controls` (the level at frame 1, then any control `lines`, the screenshot
    `shot` at `shot_frame`) and runs the player on OpenGL ES `gles` at `size` (width, height) for `frames`
    frames, its home in `scratch`. Returns the exit code and the output."""
    with open(controls, "w") as f:
        f.write("1 level %d\n%s%d screenshot %s\n" % (level, lines, shot_frame, shot))
    return run_player(velto_player, data, scratch, controls, gles, size, frames)
