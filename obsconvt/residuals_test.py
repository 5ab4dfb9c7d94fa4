#!/usr/bin/env python3
"""Runs of OBSCONVT side by side in one directory, each with its own residual listing
(--residuals FILE), as a script converting many exports in parallel starts them.

Usage: residuals_test.py --suite DIR [--windows] PROGRAM...

Every run's listing must be whole and its own: the same bytes as the MILRESID.DAT of the same
conversion run alone, one line per optical observation, numbered from 4.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (SUITE_OPTION, SuiteCopy, program_arguments,  # noqa: E402
                            program_environment, program_parser, read, run_program,
                            run_unit_tests)

ARGS = None
RUN_TIMEOUT_SECONDS = 600
# Optical observations of each sample export (as its description gives them) and, for the
# whole file, two lines of its listing worked out by hand (see real_data_test.py).
OPTICAL_LINES = {"433.neo": 17023, "433-small.neo": 60}
FIRST_RESIDUAL_LINE = b"     4  2412765.913573   -0.346   1.002"


class Work(SuiteCopy):
    def __init__(self, case):
        super().__init__(case, ARGS.suite, "residuals-", list(OPTICAL_LINES))


def start(work, arguments):
    return subprocess.Popen(ARGS.program + arguments, cwd=work.dir, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=program_environment())


def lone_listing(case, input_name):
    """The MILRESID.DAT of `input_name` converted alone, in a directory of its own."""
    work = Work(case)
    done = run_program(ARGS.program + [input_name, "alone"], work.dir, b"",
                       timeout=RUN_TIMEOUT_SECONDS)
    case.assertEqual(0, done.returncode, done.stderr)
    return read(work.path("MILRESID.DAT"))


class SideBySide(unittest.TestCase):
    def test_each_run_keeps_its_own_listing(self):
        work = Work(self)
        # Two runs of each export at once, every one with its own base name and listing.
        runs = [(name, f"run{i}", f"run{i}.RES")
                for i, name in enumerate(list(OPTICAL_LINES) * 2)]
        children = [start(work, ["--residuals", listing, name, base])
                    for name, base, listing in runs]
        for child in children:
            _, stderr = child.communicate(timeout=RUN_TIMEOUT_SECONDS)
            self.assertEqual(0, child.returncode, stderr)
        lone = {name: lone_listing(self, name) for name in OPTICAL_LINES}
        for name, base, listing in runs:
            with self.subTest(listing=listing):
                got = read(work.path(listing))
                self.assertEqual(lone[name], got)
                lines = got.split(b"\r\n")[:-1]
                self.assertEqual(list(range(4, OPTICAL_LINES[name] + 4)),
                                 [int(line[:6]) for line in lines])
                self.assertEqual(FIRST_RESIDUAL_LINE, lines[0])
                self.assertTrue(os.path.isfile(work.path(base + ".POS")))
        self.assertNotIn("MILRESID.DAT", work.names())

    def test_listing_in_either_form_of_the_option(self):
        for arguments in (["--residuals", "small.RES"], ["--residuals=small.RES"],
                          ["--keep", "--residuals", "small.RES", "--ut"]):
            with self.subTest(arguments=arguments):
                work = Work(self)
                done = run_program(ARGS.program + arguments + ["433-small.neo", "small"],
                                   work.dir, b"", timeout=RUN_TIMEOUT_SECONDS)
                self.assertEqual(0, done.returncode, done.stderr)
                lines = read(work.path("small.RES")).split(b"\r\n")[:-1]
                self.assertEqual(OPTICAL_LINES["433-small.neo"], len(lines))
                self.assertEqual(["433-small.neo", "433.neo", "small.POS", "small.RES"],
                                 work.names())

    def test_listing_that_is_another_file_of_the_run_is_refused(self):
        # (listing, what it is): the input under any name of the same file, a table the run
        # read, another output of the run. Refused before any output is made, so every file is
        # left as it was. A table is named as the program opened it.
        tables = "..\\CFG\\" if ARGS.windows else "../CFG/"
        rows = [("433-small.neo", "input '433-small.neo'"),
                ("./433-small.neo", "input '433-small.neo'"),
                ("link.neo", "input '433-small.neo'"),
                ("../CFG/LEAPSECS.DAT", f"input '{tables}LEAPSECS.DAT'"),
                ("../CFG/OBSCODES.DIS", f"input '{tables}OBSCODES.DIS'"),
                ("x.TMP", "output 'x.TMP'"),
                ("x.TP2", "output 'x.TP2'"),
                ("x.POS", "output 'x.POS'")]
        for listing, other in rows:
            with self.subTest(listing=listing):
                work = Work(self)
                os.symlink("433-small.neo", work.path("link.neo"))
                before = {name: read(work.path(name)) for name in work.names()}
                held = {name: read(os.path.join(work.root, "CFG", name))
                        for name in os.listdir(os.path.join(work.root, "CFG"))}
                done = run_program(ARGS.program + ["--residuals", listing, "433-small.neo", "x"],
                                   work.dir, b"", timeout=RUN_TIMEOUT_SECONDS)
                self.assertEqual(255, done.returncode)
                self.assertIn(b"Path/File access error in module OBSCONVT", done.stderr)
                self.assertIn(f"obsconvt: cannot create '{listing}': it is the same file as the "
                              f"{other}".encode(), done.stderr)
                self.assertEqual(before, {name: read(work.path(name)) for name in work.names()})
                self.assertEqual(held, {name: read(os.path.join(work.root, "CFG", name))
                                        for name in os.listdir(os.path.join(work.root, "CFG"))})


def main():
    global ARGS
    ARGS = program_arguments(program_parser(__doc__, [SUITE_OPTION]))
    ARGS.suite = os.path.abspath(ARGS.suite)
    return run_unit_tests(sys.modules[__name__], [])


if __name__ == "__main__":
    sys.exit(main())
