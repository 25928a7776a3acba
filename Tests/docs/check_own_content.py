#!/usr/bin/env python3
"""Follows docs/your-own-content.md: applies the page's marked code blocks to scratch copies of the files
they name, compiles the copies with the build's own compile commands, links velto-data and velto-player
again from the build's objects with the copies in place of the originals, runs the page's commands and
checks the lines the page says they print.

    check_own_content.py SOURCE_DIR BUILD_DIR SCRATCH_DIR

Markers (HTML comments before a fenced block):
    <!-- guide: new PATH -->                           the block is the whole of a new file
    <!-- guide: insert PATH after: LINE -->            the block goes after the file's one line LINE
    <!-- guide: insert PATH before: LINE -->           ... before it
    <!-- guide: insert PATH at the end of: LINE -->    ... before the "}" that closes the function LINE opens
    <!-- guide: run -->                                shell commands (a cmake line is the build done here)
    <!-- guide: expect -->                             lines the commands print (each within a line)
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

MARKER = re.compile(r"^<!-- guide: (.*?) -->$")
INSERT = re.compile(r"^insert (\S+) (after|before|at the end of): (.*)$")


class GuideError(Exception):
    pass


def read_steps(page):
    """The page's marked blocks: (marker text, block lines)."""
    lines = open(page, encoding="utf-8").read().split("\n")
    steps = []
    i = 0
    while i < len(lines):
        match = MARKER.match(lines[i].strip())
        i += 1
        if not match:
            continue
        if i >= len(lines) or not lines[i].startswith("```"):
            raise GuideError(f"{page}:{i}: a guide marker not followed by a code block")
        end = i + 1
        while end < len(lines) and not lines[end].startswith("```"):
            end += 1
        steps.append((match.group(1), lines[i + 1:end]))
        i = end + 1
    return steps


def apply_insert(text, where, anchor, block, path):
    lines = text.split("\n")
    found = [n for n, line in enumerate(lines) if line.strip() == anchor.strip()]
    if len(found) != 1:
        raise GuideError(f"{path}: the page's anchor '{anchor}' is there {len(found)} times, not once")
    n = found[0]
    if where == "after":
        at = n + 1
    elif where == "before":
        at = n
    else:
        closing = [k for k in range(n + 1, len(lines)) if lines[k] == "}"]
        if not closing:
            raise GuideError(f"{path}: no closing brace after '{anchor}'")
        at = closing[0]
    return "\n".join(lines[:at] + block + lines[at:])


def write_sources(steps, source_dir, scratch):
    """Writes the new and edited files under scratch/src; returns (paths written, commands, expected)."""
    edited = {}
    commands, expected = [], []
    for marker, block in steps:
        if marker.startswith("new "):
            path = marker[4:].strip()
            if os.path.exists(os.path.join(source_dir, path)):
                raise GuideError(f"the page makes {path}, which the tree already holds")
            edited[path] = "\n".join(block) + "\n"
        elif marker.startswith("insert "):
            match = INSERT.match(marker)
            if not match:
                raise GuideError(f"a marker the test cannot read: {marker}")
            path, where, anchor = match.groups()
            if path not in edited:
                edited[path] = open(os.path.join(source_dir, path), encoding="utf-8").read()
            edited[path] = apply_insert(edited[path], where, anchor, block, path)
        elif marker == "run":
            commands += [line for line in block if line.strip()]
        elif marker == "expect":
            expected += [line for line in block if line.strip()]
        else:
            raise GuideError(f"a marker the test cannot read: {marker}")
    for path, text in edited.items():
        full = os.path.join(scratch, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)
    return sorted(edited), commands, expected


def output_of(entry):
    args = shlex.split(entry["command"])
    return os.path.normpath(os.path.join(entry["directory"], args[args.index("-o") + 1]))


def compile_command(entries, source_dir, path):
    """The build's command for `path`, or for a file the build compiles on its own beside it."""
    wanted = os.path.join(source_dir, path)
    for entry in entries:
        if entry["file"] == wanted:
            return entry
    folder = os.path.dirname(wanted) + os.sep
    for entry in entries:
        if entry["file"].startswith(folder) and entry["file"].endswith(".cpp") and "/Unity/" not in output_of(entry):
            return entry
    raise GuideError(f"the build compiles nothing in {os.path.dirname(path)} on its own to copy a command from")


def compile_copy(entry, source, output, scratch_src, source_dir):
    args = shlex.split(entry["command"])
    out = []
    skip = False
    for n, arg in enumerate(args):
        if skip:
            skip = False
            continue
        if arg in ("-MT", "-MF"):
            skip = True
            continue
        if arg == "-MD":
            continue
        if arg == "-o":
            out += ["-o", output]
            skip = True
            continue
        if arg == "-c":
            out += ["-c", source]
            skip = True
            continue
        if arg == "-I" + source_dir:
            # The copies come first, so that a new header of the page is found.
            out.append("-I" + scratch_src)
        out.append(arg)
    run(out, entry["directory"], f"compiling {source}")


def run(args, cwd, what, shell=False, env=None):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True, shell=shell, env=env)
    if result.returncode != 0:
        raise GuideError(f"{what} failed ({result.returncode}):\n{result.stdout[-3000:]}\n{result.stderr[-3000:]}")
    return result.stdout + result.stderr


def archive_members(archive):
    return run(["ar", "t", archive], os.path.dirname(archive), f"listing {archive}").split()


def relink(build_dir, program, replaced, scratch):
    """Links `program` again with each archive holding a replaced object swapped for a copy without it."""
    commands = run(["ninja", "-C", build_dir, "-t", "commands", program], build_dir, "asking ninja").strip().split("\n")
    # Ninja's form is ": && LINK && :".
    link = next(shlex.split(part) for part in commands[-1].split("&&") if " -o " in part)
    swapped = []
    for n, arg in enumerate(link):
        if not arg.endswith(".a"):
            continue
        archive = os.path.normpath(os.path.join(build_dir, arg))
        members = [os.path.normpath(os.path.join(os.path.dirname(archive), m)) for m in archive_members(archive)]
        gone = [m for m in members if m in replaced]
        if not gone:
            continue
        copy = os.path.join(scratch, "lib", program + "-" + os.path.basename(archive))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        if os.path.exists(copy):
            os.remove(copy)
        kept = [m for m in members if m not in replaced]
        added = [obj for original in gone for obj in replaced[original]]
        run(["ar", "rcsT", copy] + kept + added, build_dir, f"making {copy}")
        link[n] = copy
        swapped.append(os.path.basename(archive))
    if not swapped:
        raise GuideError(f"{program} links none of the objects the page replaces")
    out = link.index("-o")
    link[out + 1] = os.path.join(scratch, program)
    run(link, build_dir, f"linking {program}")
    return os.path.join(scratch, program)


def main():
    source_dir, build_dir, scratch = (os.path.abspath(a) for a in sys.argv[1:4])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    scratch_src = os.path.join(scratch, "src")
    steps = read_steps(os.path.join(source_dir, "docs", "your-own-content.md"))
    paths, commands, expected = write_sources(steps, source_dir, scratch)
    entries = json.load(open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8"))

    # Each copied source compiles as the build compiles the original; a new one as its neighbour does.
    # `replaced` maps each original object to the objects that take its place.
    replaced = {}
    for path in paths:
        if not path.endswith(".cpp"):
            continue
        entry = compile_command(entries, source_dir, path)
        output = os.path.join(scratch, "obj", path + ".o")
        os.makedirs(os.path.dirname(output), exist_ok=True)
        compile_copy(entry, os.path.join(scratch_src, path), output, scratch_src, source_dir)
        original = output_of(entry)
        if entry["file"] == os.path.join(source_dir, path):
            replaced.setdefault(original, []).insert(0, output)
        else:
            replaced.setdefault(original, [original]).append(output)
    programs = {name: relink(build_dir, name, replaced, scratch) for name in ("velto-data", "velto-player")}

    # The page's commands, run from the tree's root as the page says, on the programs just linked. The
    # player keeps its caches in the home, which is a scratch one here.
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env["HOME"] = os.path.join(scratch, "home")
    os.makedirs(env["HOME"])
    printed = ""
    for command in commands:
        if command.startswith("cmake "):
            continue
        for name, path in programs.items():
            command = command.replace("build/default/" + name, shlex.quote(path))
        command = command.replace("build/mine", shlex.quote(os.path.join(scratch, "mine")))
        printed += run(command, source_dir, f"the page's command '{command}'", shell=True, env=env)
    missing = [line for line in expected if line not in printed]
    if missing:
        raise GuideError("the page's commands did not print:\n  " + "\n  ".join(missing) +
                         "\n--- they printed (last lines):\n" + "\n".join(printed.split("\n")[-40:]))
    print(f"docs/your-own-content.md followed: {len(paths)} files, {len(commands)} commands, "
          f"{len(expected)} lines seen")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except GuideError as error:
        print(f"check_own_content: {error}", file=sys.stderr)
        sys.exit(1)
