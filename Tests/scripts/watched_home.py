#!/usr/bin/env python3
"""The home folder the suite runs with, watched: `seed DIR` makes DIR afresh as a user's home with the
engine's folders already in it and records every entry; `check DIR` fails, naming each entry, when anything
below DIR was added, removed or written since. Every entry of the suite runs with HOME and the XDG folders
pointed into DIR, so a test that writes into the home it was started with, rather than its own, is seen.
`selftest` checks the check on a scratch folder."""
import hashlib
import json
import os
import shutil
import sys
import tempfile

# A user's home as the engine and the libraries it uses find one: the engine's folders exist already, so that
# code appending to a file in them (an events log, a list of opened pages) would do so.
SEED = {
    ".profile": "# a user's own file\n",
    ".config/velto/settings": "kept\n",
    ".local/share/velto/Documents/Analytics/.keep": "",
    ".local/share/velto/Library/Preferences/.keep": "",
    ".cache/.keep": "",
    ".local/state/.keep": "",
}


def manifest_path(home):
    return os.path.normpath(home) + ".manifest.json"


def snapshot(home):
    entries = {}
    for root, dirs, files in os.walk(home):
        dirs.sort()
        for name in dirs + sorted(files):
            path = os.path.join(root, name)
            info = os.lstat(path)
            entry = {"mode": info.st_mode, "mtime": info.st_mtime_ns}
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    entry["sha256"] = hashlib.sha256(f.read()).hexdigest()
                entry["size"] = info.st_size
            entries[os.path.relpath(path, home)] = entry
    top = os.lstat(home)
    entries["."] = {"mode": top.st_mode, "mtime": top.st_mtime_ns}
    return entries


def seed(home):
    shutil.rmtree(home, ignore_errors=True)
    for relative, text in SEED.items():
        path = os.path.join(home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    with open(manifest_path(home), "w") as f:
        json.dump(snapshot(home), f, indent=1, sort_keys=True)
    print(f"watched home seeded: {home}")
    return 0


def differences(home):
    try:
        with open(manifest_path(home)) as f:
            before = json.load(f)
    except OSError:
        return [f"no record of {home}: run the seed entry first"]
    if not os.path.isdir(home):
        return [f"{home} is gone"]
    after = snapshot(home)
    found = []
    for path in sorted(set(before) | set(after)):
        if path not in after:
            found.append(f"removed: {path}")
        elif path not in before:
            found.append(f"added: {path}")
        elif before[path] != after[path]:
            found.append(f"written: {path}")
    return found


def check(home):
    found = differences(home)
    if found:
        print(f"a test run left the home it was started with ({home}) changed:")
        for line in found:
            print("  " + line)
        return 1
    print(f"watched home unchanged: {home}")
    return 0


def selftest():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        home = os.path.join(scratch, "home")

        def expect(what, change, wanted):
            seed(home)
            change()
            got = differences(home)
            # A folder's own time moves only on the clock's coarse ticks: the entries are what must show.
            if bool(got) != bool(wanted) or any(line not in got for line in wanted):
                failures.append(f"{what}: {got}, wanted {wanted}")

        def write(relative, text, mode="w"):
            with open(os.path.join(home, relative), mode) as f:
                f.write(text)

        events = ".local/share/velto/Documents/Analytics/events.jsonl"
        expect("untouched", lambda: None, [])
        expect("reads", lambda: open(os.path.join(home, ".profile")).read(), [])
        expect("a new file", lambda: write(events, "{}\n"), ["added: " + events])
        expect("an append", lambda: write(".profile", "more\n", "a"), ["written: .profile"])
        expect("a removal", lambda: os.remove(os.path.join(home, ".cache/.keep")), ["removed: .cache/.keep"])
        expect("a new folder", lambda: os.makedirs(os.path.join(home, ".cache/mesa_shader_cache")),
               ["added: .cache/mesa_shader_cache"])
    for line in failures:
        print(line)
    print("selftest", "failed" if failures else "passed")
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "selftest":
        return selftest()
    if len(argv) != 3 or argv[1] not in ("seed", "check"):
        print(__doc__)
        return 2
    return seed(argv[2]) if argv[1] == "seed" else check(argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
