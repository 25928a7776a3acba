#!/usr/bin/env python3
"""The scripts under scripts/ refuse a bad argument at once: one line naming what was wrong, then the
usage, exit 2; --help prints the usage and exits 0. Nothing is built or measured on the way."""
import os
import subprocess
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def run(args, env=None):
    return subprocess.run([os.path.join(ROOT, args[0])] + args[1:], capture_output=True, text=True, timeout=20,
                          env=dict(os.environ, **(env or {})))


class ScriptArgumentsTest(unittest.TestCase):
    def test_bad_arguments_are_refused_with_one_line_and_the_usage(self):
        cases = [
            (["scripts/layer-check", "/no/such/tree"], {}, "layer-check: no folder '/no/such/tree'"),
            (["scripts/layer-check", "--strict"], {}, "layer-check: unknown option '--strict'"),
            (["scripts/layer-check", "/"], {}, "holds none of the source folders"),
            (["scripts/layer-check", ROOT, ROOT], {}, "one source tree at a time"),
            (["scripts/layer-check", os.path.join(ROOT, "README.md")], {}, "README.md' is not a folder"),
            # libFuzzer reads -max_total_time=--help as no limit: this once fuzzed for ever.
            (["scripts/fuzz", "--bogus"], {}, "fuzz: SECONDS takes a whole number of seconds from 1 to 2147483647, not '--bogus'"),
            (["scripts/fuzz", "0"], {}, "not '0'"),
            # The shell's arithmetic wrapped this to 1 s.
            (["scripts/fuzz", "18446744073709551617"], {}, "not '18446744073709551617'"),
            (["scripts/fuzz", "2147483648"], {}, "not '2147483648'"),
            (["scripts/fuzz", "5"], {"VELTO_FUZZ_JOBS": "99999999999999999999"}, "VELTO_FUZZ_JOBS takes a whole number from 1 to 1024"),
            (["scripts/fuzz", "60", "--", "corpus"], {}, "libFuzzer options are -name=value, not 'corpus'"),
            # libFuzzer reads it as 0: no time limit at all.
            (["scripts/fuzz", "60", "--", "-max_total_time=soon"], {}, "libFuzzer's -max_total_time takes a whole number, not 'soon'"),
            (["scripts/fuzz", "5"], {"VELTO_FUZZ_TARGETS": "NoSuchReader"}, "no fuzz target 'NoSuchReader'"),
            (["scripts/fuzz", "5"], {"VELTO_FUZZ_JOBS": "many"}, "VELTO_FUZZ_JOBS takes a whole number"),
            (["scripts/build-time", "--bogus"], {}, "build-time: no arguments are taken"),
            (["scripts/build-time"], {"BUILD_TIME_JOBS": "0"}, "BUILD_TIME_JOBS takes a whole number from 1 to 1024, not '0'"),
            (["scripts/build-time"], {"BUILD_TIME_PIN": "yes"}, "BUILD_TIME_PIN takes 0 or 1"),
            (["scripts/build-time"], {"BUILD_TIME_JOBS": "99999999999999999999"}, "BUILD_TIME_JOBS takes a whole number from 1 to 1024"),
            # The folder is removed first: this was the checkout.
            (["scripts/build-time"], {"BUILD_TIME_DIR": ROOT}, "holds files and no earlier build"),
            (["scripts/build-time"], {"BUILD_TIME_DIR": "/dev/null"}, "BUILD_TIME_DIR '/dev/null' is not a folder"),
            # taskset refused it with a line of its own and exit 1.
            (["scripts/build-time"], {"BUILD_TIME_CPUS": "99999"}, "BUILD_TIME_CPUS '99999' names no core"),
            (["scripts/build-time"], {"BUILD_TIME_CPUS": "1234567"}, "BUILD_TIME_CPUS takes a core list"),
            (["scripts/build-time-step"], {}, "build-time-step: no command to run"),
            (["scripts/setup", "--force"], {}, "setup: no package group '--force'"),
            (["scripts/setup", "coverage", "coverage"], {}, "setup: one group at most"),
            (["scripts/coverage"], {"COVERAGE_JOBS": "0"}, "coverage: COVERAGE_JOBS takes a whole number from 1 to 999, not '0'"),
            (["scripts/coverage"], {"COVERAGE_JOBS": "99999999999999999999"}, "COVERAGE_JOBS takes a whole number"),
            (["scripts/coverage"], {"COVERAGE_BEFORE": "/no/such/summary.json"}, "COVERAGE_BEFORE '/no/such/summary.json' is no file"),
            (["scripts/coverage", "--report-only", "-R", "x"], {}, "coverage: --report-only takes no other argument"),
            (["scripts/texture-fixtures/dxt_reference.sh", "out.inc"], {}, "no arguments are taken"),
            (["scripts/test-times", "--bogus"], {}, "test-times: unknown option '--bogus'"),
            (["scripts/play-run", "--bogus"], {}, "play-run: PLAYER, DATA and LOG are needed; 1 given"),
            (["scripts/play-run", "/no/player", "Data", "log"], {}, "play-run: no player program '/no/player'"),
            # Each line the player printed gave an error of its own.
            (["scripts/play-run", "/bin/true", "Data", "/no/such/folder/log"], {}, "play-run: cannot write the log '/no/such/folder/log'"),
            (["scripts/play-first-launch", "--help"], {}, "play-first-launch: PLAYER, DATA, BUNDLE and LOG are needed"),
            (["scripts/test-times", "--rounds", "0"], {}, "test-times: --rounds"),
            # taskset refused it, and every entry read as failed.
            (["scripts/test-times", "--pin", "99999"], {}, "test-times: --pin 99999 names CPU 99999, which this process cannot run on"),
            (["scripts/test-times", "--pin", "3-1"], {}, "--pin takes a CPU list"),
            # Each CPU was listed: a line of half a megabyte.
            (["scripts/test-times", "--pin", "0-99999"], {}, "-99999, which this process cannot run on"),
            # Its advice was ./test nosuch, which fails too.
            (["scripts/test-times", "--preset", "nosuch"], {}, "test-times: no preset 'nosuch' (the presets: default, asan, tsan)"),
            (["scripts/ctest-entries", "/no/such/build"], {}, "ctest-entries: no configured build in '/no/such/build'"),
            (["scripts/own-build-folder", "test"], {}, "own-build-folder: NAME and BUILD are needed; 1 given"),
            (["test", "nosuch"], {}, "test: no preset 'nosuch'"),
            (["test", "repeat", "nosuch"], {}, "test: no preset 'nosuch'"),
            # GoogleTest drew a seed of its own, and the one printed replayed nothing.
            (["test", "repeat"], {"GTEST_RANDOM_SEED": "abc"}, "GTEST_RANDOM_SEED takes a whole number from 1"),
            (["test", "repeat"], {"GTEST_RANDOM_SEED": "100000"}, "not '100000'"),
        ]
        for args, env, message in cases:
            with self.subTest(args=args, env=env):
                result = run(args, env)
                self.assertEqual(2, result.returncode, result.stdout + result.stderr)
                first, *rest = result.stderr.splitlines()
                self.assertIn(message, first)
                self.assertTrue(rest and rest[0].startswith("usage:"), result.stderr)

    def test_help_prints_the_usage_and_does_nothing_else(self):
        for script in ("scripts/layer-check", "scripts/fuzz", "scripts/build-time", "scripts/setup", "scripts/coverage"):
            with self.subTest(script=script):
                result = run([script, "--help"])
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertEqual(["usage:"], [line.split()[0] for line in result.stdout.splitlines()])


if __name__ == "__main__":
    unittest.main()
