#!/usr/bin/env python3
"""The benchmark programs' shared main (bench/BenchMain.cpp) checks every argument before a part runs: a
bad one gets one line naming what was wrong, then the usage, exit 2, at once; --help names the parts and
the options once each.

    bench_arguments_tests.py BENCH_FOUNDATION [bot=BENCH_PLAYTEST_BOT_RUNS] [filters=BENCH_FILTERS]
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAMS = {}


def run(program, args):
    # A refusal comes before any part starts; a run of the parts would take far longer than this.
    return subprocess.run([PROGRAMS[program]] + args, capture_output=True, text=True, timeout=10)


class BenchArgumentsTest(unittest.TestCase):
    def refused(self, program, args, message):
        result = run(program, args)
        self.assertEqual(2, result.returncode, result.stdout + result.stderr)
        self.assertEqual("", result.stdout)
        first, *rest = result.stderr.splitlines()
        self.assertIn(message, first)
        self.assertTrue(rest and rest[0].startswith("Usage:"), result.stderr)

    def test_bad_arguments_are_refused_before_any_part_runs(self):
        cases = [
            (["NoSuchPart"], "no part named 'NoSuchPart'"),
            (["--foo"], "unknown option '--foo'"),
            (["-x"], "unknown option '-x'"),
            (["--rounds=0"], "--rounds takes a whole number from 1 to 10000, not '0'"),
            (["--rounds=3x"], "not '3x'"),
            (["--rounds"], "--rounds needs a value"),
            (["--window=0"], "--window takes a whole number from 1 to 16777216 (AllocatorRatioBenchmark), not '0'"),
            (["MatrixKernels", "--window=8"], "MatrixKernels takes no --window (AllocatorRatioBenchmark does)"),
            (["MatrixKernels", "CurveEvaluation", "--rounds=3"], "MatrixKernels, CurveEvaluation take no --rounds"),
            (["--benchmark_format=xml"], "--benchmark_format takes one of console|json|csv, not 'xml'"),
            (["--benchmark_min_time=soon"], "--benchmark_min_time takes a number of seconds, not 'soon'"),
            (["--benchmark_repetitions=0"],
             "--benchmark_repetitions takes a whole number from 1 to 1000000000, not '0'"),
            (["--benchmark_repetitions=2147483648"], "from 1 to 1000000000, not '2147483648'"),
            (["--v=99999999999"], "--v takes a whole number from 0 to 1000000000, not '99999999999'"),
            (["--benchmark_filter=Churn("], "is not a regular expression"),
            (["--benchmark_list_tests=maybe"], "--benchmark_list_tests takes true or false, not 'maybe'"),
            (["--benchmark_out=/no/such/folder/out.json", "MatrixKernels"], "cannot write '/no/such/folder/out.json'"),
            (["--benchmark_context=nokey"], "takes KEY=VALUE pairs"),
            (["--v"], "--v needs a value"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.refused("foundation", args, message)

    def test_the_library_flags_reach_the_part_a_filter_picks(self):
        # Picking the parts by the filter once dropped every library flag from the part's process: it ran
        # all its benchmarks and printed the console table.
        args = ["--benchmark_filter=KernelTranspose$", "--benchmark_min_time=0.001"]
        for form in ("console", "json", "csv"):
            with self.subTest(format=form):
                result = run("foundation", args + ["--benchmark_format=" + form])
                self.assertEqual(0, result.returncode, result.stderr)
                if form == "json":
                    names = [b["name"] for b in json.loads(result.stdout)["benchmarks"]]
                elif form == "csv":
                    names = [r["name"] for r in csv.DictReader(io.StringIO(result.stdout))]
                else:
                    names = [line.split()[0] for line in result.stdout.splitlines() if line.startswith("BM_")]
                self.assertEqual(["BM_KernelTranspose"], names, result.stdout)

    def test_results_file_of_several_parts_is_refused(self):
        # Each part runs in a process of its own and would write the file anew.
        result = run("foundation", ["--benchmark_out=/dev/null"])
        self.assertEqual(2, result.returncode, result.stderr)
        self.assertIn("--benchmark_out takes the results of one part", result.stderr)

    def test_a_refused_command_leaves_no_results_file(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "s.json")
            for args in (["MatrixKernels", "--benchmark_out=" + out, "--foo"],
                         ["--benchmark_out=" + out],
                         ["--benchmark_out=" + folder, "MatrixKernels"]):
                with self.subTest(args=args):
                    self.assertEqual(2, run("foundation", args).returncode)
                    self.assertEqual([], os.listdir(folder))

    def test_two_parts_at_once_into_one_results_file_leave_one_whole(self):
        # The library truncates the file and writes it as the benchmarks run: two programs on one file left
        # a mixture of both that was no JSON, and both exited 0.
        parts = {part: run("foundation", [part, "--benchmark_list_tests"]).stdout.split()
                 for part in ("MatrixKernels", "CurveEvaluation")}
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "s.json")
            for form in ("json", "csv"):
                with self.subTest(format=form):
                    runs = [subprocess.Popen([PROGRAMS["foundation"], part, "--benchmark_out=" + out,
                                              "--benchmark_out_format=" + form, "--benchmark_min_time=0.002"],
                                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                            for part in parts]
                    for program in runs:
                        _, err = program.communicate(timeout=120)
                        self.assertEqual(0, program.returncode, err)
                    self.assertEqual(["s.json"], os.listdir(folder))
                    with open(out) as results:
                        text = results.read()
                    if form == "json":
                        names = [b["name"] for b in json.loads(text)["benchmarks"]]
                    else:
                        # The library puts the machine's description above the table.
                        table = text[text.index("name,"):] if "name," in text else ""
                        names = [r["name"] for r in csv.DictReader(io.StringIO(table))]
                    # Every benchmark of the one part that ended last, none of the other's.
                    self.assertIn(names, list(parts.values()), text)

    def test_help_names_the_parts_and_each_option_once(self):
        result = run("foundation", ["--help"])
        self.assertEqual(0, result.returncode, result.stderr)
        text = result.stdout
        self.assertIn("Parts: AllocatorBenchmark AllocatorRatioBenchmark CurveEvaluation MatrixKernels", text)
        for option in ("--list_parts", "--rounds=N", "--window=N", "--benchmark_filter=RE", "--benchmark_format="):
            self.assertEqual(1, text.count(option), option)
        listed = run("foundation", ["--list_parts"])
        self.assertEqual(0, listed.returncode)
        self.assertIn("MatrixKernels", listed.stdout.split())

    @unittest.skipUnless(any(a.startswith("bot=") for a in sys.argv), "no playtest bot program")
    def test_playtest_bot_refuses_what_it_would_have_ignored(self):
        # It once played for a minute and exited 0 on any unknown option.
        self.refused("bot", ["--bogus"], "unknown option '--bogus'")
        self.refused("bot", ["--runs=0"], "--runs takes a whole number from 1 to 20 (PlaytestBotRuns), not '0'")
        # It has no benchmarks of the library, so the library's flags would do nothing.
        self.refused("bot", ["--benchmark_filter=BM"], "unknown option '--benchmark_filter=BM'")
        help_text = run("bot", ["--help"]).stdout
        self.assertIn("--runs=N", help_text)
        self.assertNotIn("--benchmark_", help_text)


    @unittest.skipUnless(any(a.startswith("filters=") for a in sys.argv), "no filters program")
    def test_csv_and_json_hold_every_counter_and_nothing_else(self):
        # The read benchmark sets a counter the copy before it does not: the library's CSV reporter
        # aborted on it ("All counters must be present in each run").
        args = ["MeshBenchmark", "--benchmark_min_time=0.001", "--benchmark_filter=PlainCopy|ReadRawMesh10k"]
        result = run("filters", args + ["--benchmark_format=csv"])
        self.assertEqual(0, result.returncode, result.stderr)
        rows = list(csv.DictReader(io.StringIO(result.stdout)))
        self.assertEqual(["BM_PlainCopyOfTheBytes", "BM_ReadRawMesh10k"], [r["name"] for r in rows])
        self.assertEqual("", rows[0]["stored bytes"])
        self.assertGreater(float(rows[1]["stored bytes"]), 0)
        result = run("filters", args + ["--benchmark_format=json"])
        self.assertEqual(0, result.returncode, result.stderr)
        names = [b["name"] for b in json.loads(result.stdout)["benchmarks"]]
        self.assertEqual(["BM_PlainCopyOfTheBytes", "BM_ReadRawMesh10k"], names)


if __name__ == "__main__":
    PROGRAMS["foundation"] = sys.argv[1]
    for arg in sys.argv[2:]:
        name, _, path = arg.partition("=")
        PROGRAMS[name] = path
    unittest.main(argv=sys.argv[:1])
