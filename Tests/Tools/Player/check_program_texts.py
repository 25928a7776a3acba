#!/usr/bin/env python3
"""Every program text velto-player hands to OpenGL ES must pass glslangValidator exactly as given: the player
runs the sample (its main scene, then the lit level) on OpenGL ES 3 and 2 with Mesa writing each text it
receives to a folder (MESA_SHADER_DUMP_PATH), and each written text is validated as its stage. Exits 77
(skipped) without glslangValidator.
Usage: check_program_texts.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from player_shots import build_data  # noqa: E402

SKIPPED = 77


def stage_of(name):
    """The validator's stage for Mesa's file name ("VS_…", "FS_…"), or None."""
    prefix = name.split("_", 1)[0].upper()
    return {"VS": "vert", "FS": "frag"}.get(prefix)


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    if shutil.which("glslangValidator") is None:
        print("glslangValidator is not installed: the program texts were not validated")
        sys.exit(SKIPPED)
    data = build_data(velto_data, "sample", scratch, "Sample")
    controls = os.path.join(scratch, "controls.txt")
    with open(controls, "w") as f:
        f.write("5 level 9\n10 level 10\n")
    # Both generations' runs at once: each is a separate player process with its own dump folder.
    runs = {}
    for gles in (3, 2):
        dump = os.path.join(scratch, "texts-es%d" % gles)
        os.makedirs(dump)
        env = dict(os.environ, MESA_SHADER_DUMP_PATH=dump, MESA_SHADER_CACHE_DISABLE="true")
        runs[gles] = (dump, subprocess.Popen(
            [velto_player, "--data", data, "--home", os.path.join(scratch, "home-es%d" % gles), "--headless",
             "--gles", str(gles), "--size", "320x240", "--frames", "15", "--script", controls],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env))
    problems, validated = [], 0
    for gles in (3, 2):
        dump, process = runs[gles]
        output = process.communicate()[0]
        if process.returncode != 0:
            problems.append("the run on OpenGL ES %d failed (exit %d):\n%s" % (gles, process.returncode,
                                                                              output[-3000:]))
            continue
        texts = sorted(n for n in os.listdir(dump) if stage_of(n))
        if not texts:
            problems.append("OpenGL ES %d: Mesa wrote no program texts into %s" % (gles, dump))
        for stage in ("vert", "frag"):
            paths = [os.path.join(dump, n) for n in texts if stage_of(n) == stage]
            if not paths:
                continue
            validated += len(paths)
            # One validator call compiles every text of the stage, each on its own (no -l); only when it
            # refuses one are they validated singly, to say which and why.
            if subprocess.run(["glslangValidator", "-S", stage] + paths, capture_output=True).returncode == 0:
                continue
            refused = len(problems)
            for path in paths:
                check = subprocess.run(["glslangValidator", "-S", stage, path], capture_output=True, text=True)
                if check.returncode != 0:
                    with open(path) as f:
                        text = f.read()
                    problems.append("OpenGL ES %d: %s is refused:\n%s\n---- text ----\n%s" % (
                        gles, os.path.basename(path), check.stdout, text[:1500]))
            if len(problems) == refused:
                problems.append("OpenGL ES %d: glslangValidator refused the %s texts together, none alone" % (
                    gles, stage))
    if problems:
        sys.exit("\n".join(problems))
    print("program texts: %d stage texts the player gave OpenGL ES 3 and 2 pass glslangValidator" % validated)


if __name__ == "__main__":
    main()
