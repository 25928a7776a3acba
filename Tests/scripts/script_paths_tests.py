#!/usr/bin/env python3
"""The scripts that run other programs, in a checkout or bundle whose path holds a space and letters past
ASCII, and over a folder they cannot read: they do the work or name what stopped them, with a non-zero exit;
none reports success after doing nothing. scripts/fuzz runs on a planted tree with one small libFuzzer target
of its own (CMake stubbed out); scripts/play-first-launch with a stand-in player that reads its control script
as the player does."""
import fcntl
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ODD = "check out ünï"
# Root reads a mode-000 entry anyway: the unreadable cases run as nobody.
AS_USER = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 else []


def copy_into(tree, relative):
    os.makedirs(os.path.dirname(os.path.join(tree, relative)), exist_ok=True)
    shutil.copy2(os.path.join(ROOT, relative), os.path.join(tree, relative))


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)
    os.chmod(path, mode)


def give_away(tree):
    """The tree owned by nobody where the suite is root, so that AS_USER may write in it."""
    if AS_USER:
        for folder, dirs, files in os.walk(tree):
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                os.chown(name, 65534, 65534)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        os.chmod(self.scratch.name, 0o755)
        self.tree = os.path.join(self.scratch.name, ODD)
        os.makedirs(self.tree)

    def tearDown(self):
        for folder, dirs, _ in os.walk(self.scratch.name):
            for name in dirs:
                os.chmod(os.path.join(folder, name), 0o755)
        self.scratch.cleanup()


@unittest.skipUnless(shutil.which("clang++"), "no clang++ to build a libFuzzer target")
class FuzzScriptTest(Scratch):
    def setUp(self):
        super().setUp()
        for relative in ("scripts/fuzz", "scripts/own-build-folder", "Tests/Fuzz/lsan.supp", "External/tintforge/Library/TintforgeLexer.l"):
            copy_into(self.tree, relative)
        write(os.path.join(self.tree, "Tests/Fuzz/TinyFuzz.cpp"), "// the target below stands in for it\n")
        write(os.path.join(self.tree, "Tests/Fuzz/Seeds/Tiny/one"), "seed")
        # The fuzz preset's build is the tree's own business: the test builds the one target itself.
        stubs = os.path.join(self.scratch.name, "stubs")
        write(os.path.join(stubs, "cmake"), "#!/bin/sh\nexit 0\n", 0o755)
        source = os.path.join(self.scratch.name, "tiny.cpp")
        write(source, 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n')
        os.makedirs(os.path.join(self.tree, "build/fuzz"))
        subprocess.run(["clang++", "-fsanitize=fuzzer,address", source, "-o",
                        os.path.join(self.tree, "build/fuzz/fuzz_Tiny")], check=True, timeout=120)
        self.env = dict(os.environ, PATH=stubs + os.pathsep + os.environ["PATH"], VELTO_FUZZ_JOBS="1")
        self.env.pop("LSAN_OPTIONS", None)

    def fuzz(self, as_user=()):
        return subprocess.run(list(as_user) + [os.path.join(self.tree, "scripts/fuzz"), "1"], capture_output=True,
                              text=True, env=self.env, timeout=120)

    def test_a_checkout_whose_path_holds_a_space_fuzzes_and_counts(self):
        run = self.fuzz()
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        row = [line.split() for line in run.stdout.splitlines() if line.startswith("Tiny ")]
        self.assertEqual(1, len(row), run.stdout)
        self.assertTrue(row[0][1].isdigit() and int(row[0][1]) > 0, run.stdout)

    @unittest.skipUnless(shutil.which("setpriv") or os.geteuid() != 0, "no setpriv to drop root")
    def test_an_unreadable_corpus_is_named_with_a_failing_exit(self):
        corpus = os.path.join(self.tree, "build/fuzz/corpus/Tiny")
        os.makedirs(corpus)
        give_away(self.scratch.name)
        os.chmod(corpus, 0)
        run = self.fuzz(AS_USER)
        self.assertEqual(1, run.returncode, run.stdout + run.stderr)
        self.assertIn("fuzz: Tiny: Permission denied", run.stderr)
        self.assertIn("1 target(s) did not run to the end", run.stderr)

    def test_a_target_the_build_did_not_make_fails_the_run(self):
        # After a run that fuzzed, so that its log is there to be mistaken for this run's.
        self.assertEqual(0, self.fuzz().returncode)
        os.remove(os.path.join(self.tree, "build/fuzz/fuzz_Tiny"))
        run = self.fuzz()
        self.assertEqual(1, run.returncode, run.stdout + run.stderr)
        self.assertIn("fuzz: Tiny: the build made no program build/fuzz/fuzz_Tiny", run.stderr)
        self.assertIn("fuzz: 1 target(s) did not run to the end", run.stderr)
        self.assertNotIn("Tiny ", run.stdout)

    def test_two_copies_on_one_checkout_refuse_the_second(self):
        with open(os.path.join(self.tree, "build/fuzz/fuzz.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            run = self.fuzz()
        self.assertEqual(1, run.returncode, run.stdout + run.stderr)
        self.assertIn("another scripts/fuzz runs in this checkout", run.stderr)


# A stand-in player: reads its control script as the player does (white space between words, a relative path
# from its working folder), writes a PNG's signature and header for each screenshot, and closes with the
# player's line, in its log too.
STAND_IN = textwrap.dedent("""\
    #!/usr/bin/env python3
    import os, struct, sys
    args = sys.argv[1:]
    script = args[args.index("--script") + 1]
    for number, line in enumerate(open(script, encoding="utf-8"), 1):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if len(words) != 3 or words[1] != "screenshot":
            print("velto-player: %s:%d: expected 'TICK COMMAND'" % (script, number), file=sys.stderr)
            sys.exit(2)
        with open(os.path.abspath(words[2]), "wb") as shot:
            shot.write(bytes([137, 80, 78, 71, 13, 10, 26, 10]) + struct.pack(">I4sII", 13, b"IHDR", 320, 568))
    closing = "velto-player: 1200 ticks, 20.0 s; 0 errors logged"
    print(closing)
    with open(args[args.index("--log") + 1], "a", encoding="utf-8") as log:
        log.write(closing + "\\n")
    """)


class PlayFirstLaunchTest(Scratch):
    def test_a_bundle_whose_path_holds_a_space_gets_its_screenshots(self):
        player = os.path.join(self.tree, "player")
        write(player, STAND_IN, 0o755)
        for bundle in (os.path.join(self.tree, "bundle"), "bundle two"):
            with self.subTest(bundle=bundle):
                run = subprocess.run([os.path.join(ROOT, "scripts/play-first-launch"), player, "Data", bundle,
                                      "log.txt"], capture_output=True, text=True, cwd=self.tree, timeout=60)
                self.assertEqual(0, run.returncode, run.stdout + run.stderr)
                self.assertIn("ran 1200 ticks", run.stdout)
                for name in ("crafting", "menu", "services"):
                    self.assertIn(os.path.join(bundle, "shots", name + ".png") + "  320 x 568", run.stdout)
                self.assertNotIn("not taken", run.stdout)


TINY_PROJECT = textwrap.dedent("""\
    cmake_minimum_required(VERSION 3.20)
    project(planted NONE)
    enable_testing()
    add_test(NAME alpha COMMAND true)
    add_test(NAME beta COMMAND true)
    # ./play's two programs: stand-ins that write a Data folder and close as the player does.
    file(COPY ${CMAKE_SOURCE_DIR}/stand-ins/velto-data ${CMAKE_SOURCE_DIR}/stand-ins/velto-player
         DESTINATION ${CMAKE_BINARY_DIR})
    add_custom_target(velto-data)
    add_custom_target(velto-player)
    """)


class CheckoutScriptsTest(Scratch):
    """./test and ./play on a planted checkout: a tiny CMake project of two CTest entries and two stand-in
    programs, scripts/setup stubbed out."""

    def setUp(self):
        super().setUp()
        for relative in ("test", "play", "CMakePresets.json"):
            copy_into(self.tree, relative)
        shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(self.tree, "scripts"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        write(os.path.join(self.tree, "scripts/setup"), "#!/bin/sh\nexit 0\n", 0o755)
        write(os.path.join(self.tree, "CMakeLists.txt"), TINY_PROJECT)
        write(os.path.join(self.tree, "stand-ins/velto-data"), "#!/bin/sh\nmkdir -p \"$2\"\n", 0o755)
        write(os.path.join(self.tree, "stand-ins/velto-player"), textwrap.dedent("""\
            #!/bin/sh
            echo 'velto-player: 120 ticks, 122 player-loop passes, 121 frames presented; exit code 0; 0 errors logged'
            """), 0o755)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

    def run_in(self, tree, args):
        return subprocess.run([os.path.join(tree, args[0])] + args[1:], capture_output=True, text=True,
                              env=self.env, stdin=subprocess.DEVNULL, timeout=300)

    def test_a_pattern_that_picks_no_entry_is_refused(self):
        # CTest ran nothing and exited 0 after "Unmatched [" or "No tests were found!!!".
        cases = [
            (["-R", "["], 2, "test: no CTest entry matches '[' (CTest cannot read it: Unmatched [])"),
            (["-R", "nomatch"], 2, "test: no CTest entry matches 'nomatch'"),
            (["default", "-R", "nomatch", "-j", "2"], 2, "test: no CTest entry matches 'nomatch'"),
            (["-L", "nolabel"], 2, "test: no CTest entry is picked by '-L nolabel'"),
            (["-R", "alph"], 0, "100% tests passed, 0 tests failed out of 1"),
        ]
        for args, code, said in cases:
            with self.subTest(args=args):
                run = self.run_in(self.tree, ["test"] + args)
                self.assertEqual(code, run.returncode, run.stdout + run.stderr)
                self.assertIn(said, run.stdout + run.stderr)

    def test_a_checkout_moved_after_building_is_configured_afresh(self):
        # CMake stopped at its cache ("The current CMakeCache.txt directory ... is different") with no hint.
        for script, args, done in (("test", ["-R", "alpha"], "100% tests passed"),
                                   ("play", ["sample"], "play: the player started up")):
            with self.subTest(script=script):
                first = self.run_in(self.tree, [script] + args)
                self.assertEqual(0, first.returncode, first.stdout + first.stderr)
                moved = self.tree + " moved"
                os.rename(self.tree, moved)
                try:
                    run = self.run_in(moved, [script] + args)
                    again = self.run_in(moved, [script] + args)
                finally:
                    os.rename(moved, self.tree)
                self.assertEqual(0, run.returncode, run.stdout + run.stderr)
                self.assertIn("%s: build/default was configured in the checkout at %s, not this one; configuring "
                              "it afresh" % (script, self.tree), run.stderr)
                self.assertIn(done, run.stdout)
                self.assertEqual(0, again.returncode, again.stdout + again.stderr)
                self.assertNotIn("configured in the checkout", again.stderr)


if __name__ == "__main__":
    unittest.main()
