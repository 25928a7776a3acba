"""A headless velto-player run that loads a level and takes a screenshot, as the level checks run it."""
import os
import subprocess


def shoot_level(velto_player, data, scratch, level, shot, controls, gles, size, shot_frame, frames, lines=""):
    """Writes the control script `controls` (the level at frame 1, then any control `lines`, the screenshot
    `shot` at `shot_frame`) and runs the player on OpenGL ES `gles` at `size` (width, height) for `frames`
    frames, its home in `scratch`. Returns the exit code and the output."""
    with open(controls, "w") as f:
        f.write("1 level %d\n%s%d screenshot %s\n" % (level, lines, shot_frame, shot))
    run = subprocess.run([velto_player, "--data", data, "--home", os.path.join(scratch, "home"),
                          "--headless", "--gles", str(gles), "--size", "%dx%d" % size,
                          "--frames", str(frames), "--script", controls], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr
