#!/usr/bin/env python3
"""Runs of the converters under conditions that must not cost a report or data: a file-size
limit, a console pipe whose reader has gone, a console on a full disk, an answer line that does
not end.

Usage: console_faults_test.py --suite DIR --obsconvt PROGRAM --stvconv PROGRAM [--wine]

--suite is the sample installation (CFG and USERDATA). With --wine the programs are Windows
ones run under wine, and only the answer-line and full-disk tests run (signals and file-size
limits are POSIX matters).
"""

import os
import resource
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (SuiteCopy, converter_test_arguments, feed_endless_line,  # noqa: E402
                            hide_address, program_environment, read, run_program,
                            run_unit_tests)

ARGS = None
RUN_TIMEOUT_SECONDS = 120

# The start state of the flyby sample, as worked out by hand in stvconv/flyby_test.py.
FLYBY_START_STATE = (b" 92456338.3125 \r\n"
                     b"0 0 20 0 flyby\r\n"
                     b" .17427314  -.12441639  -.65649257 \r\n"
                     b"-2.346415   1.465729   7.371598 \r\n"
                     b"0 0 0 0.111\r\n")
FLYBY_POS_HEADER = (b"Geoc. Equat. Orthog. Coord. \r\nMean Equinox of Date \r\n"
                    b"Converted from TrackStar's Data\r\n")
# 433-small.neo holds 60 optical observations (lines 8 to 67, after its two title lines),
# numbered from 4 in MILRESID.DAT.
SMALL_OPTICAL_NUMBERS = list(range(4, 64))
ANSWER_LIMIT = 255


def command(program):
    return ["wine", program] if ARGS.wine else [program]


def line_end():
    return b"\r\n" if ARGS.wine else b"\n"


class Work(SuiteCopy):
    """A copy of the sample installation's USERDATA (and CFG) in a temporary directory."""

    def __init__(self, case):
        super().__init__(case, ARGS.suite, "console-faults-",
                         ("433-small.neo", "trackstar-flyby.txt"))


def limit_file_size(size):
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return limit


class FileSizeLimit(unittest.TestCase):
    """A write past the file-size limit is a full disk: "Disk full", status 255, and every
    other file gets all that was buffered for it."""

    LIMIT_BYTES = 4096

    def run_limited(self, program, work, answers):
        return subprocess.run(command(program), cwd=work.dir, input=answers, capture_output=True,
                              env=program_environment(),
                              preexec_fn=limit_file_size(self.LIMIT_BYTES),
                              timeout=RUN_TIMEOUT_SECONDS)

    def test_stvconv(self):
        work = Work(self)
        done = self.run_limited(ARGS.stvconv, work, b"trackstar-flyby.txt\nflyby\n")
        self.assertEqual(255, done.returncode, done.stderr)
        self.assertEqual(b"Input FileName  ? trackstar-flyby.txt\n"
                         b"Output FileName, without ext ? flyby\n"
                         b"\nDisk full in module STVCONV  at address ????:????\n",
                         hide_address(done.stdout))
        pos = read(work.path("flyby.POS"))
        self.assertEqual(self.LIMIT_BYTES, len(pos))
        self.assertTrue(pos.startswith(FLYBY_POS_HEADER), pos[:120])
        self.assertEqual(FLYBY_START_STATE, read(work.path("flyby.ST")))

    def test_obsconvt(self):
        work = Work(self)
        done = self.run_limited(ARGS.obsconvt, work, b"433-small.neo\nsmall\nNT")
        self.assertEqual(255, done.returncode, done.stderr)
        self.assertTrue(hide_address(done.stdout).endswith(
            b"\n\nDisk full in module OBSCONVT at address ????:????\n"), done.stdout[-200:])
        self.assertEqual(["433-small.neo", "MILRESID.DAT", "small.TMP", "trackstar-flyby.txt"],
                         work.names())
        self.assertEqual(self.LIMIT_BYTES, len(read(work.path("small.TMP"))))
        residuals = read(work.path("MILRESID.DAT"))
        self.assertTrue(residuals.endswith(b"\r\n"), residuals[-50:])
        numbers = [int(line.split()[0]) for line in residuals.split(b"\r\n")[:-1]]
        self.assertEqual(SMALL_OPTICAL_NUMBERS, numbers)


class ConsoleReaderGone(unittest.TestCase):
    """Standard output is a pipe whose reader has gone: the dialogue goes on as if the console
    had taken the text, and ends with status 0 or 255; a batch run that cannot write its report
    fails."""

    def run_unread(self, program, work, answers, arguments=()):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            return subprocess.run(command(program) + list(arguments), cwd=work.dir, input=answers,
                                  stdout=writer, stderr=subprocess.PIPE,
                                  env=program_environment(), timeout=RUN_TIMEOUT_SECONDS)
        finally:
            os.close(writer)

    def test_obsconvt_completes_its_run(self):
        work = Work(self)
        done = self.run_unread(ARGS.obsconvt, work, b"433-small.neo\nsmall\nNT")
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(["433-small.neo", "MILRESID.DAT", "small.POS", "trackstar-flyby.txt"],
                         work.names())

    def test_failures_keep_their_status(self):
        rows = [(ARGS.obsconvt, b"missing.neo\nout\nNT"), (ARGS.stvconv, b"missing.txt\nout\n")]
        for program, answers in rows:
            with self.subTest(program=os.path.basename(program)):
                work = Work(self)
                done = self.run_unread(program, work, answers)
                self.assertEqual(255, done.returncode, done.stderr)

    def test_batch_report_without_a_reader_fails(self):
        work = Work(self)
        done = self.run_unread(ARGS.obsconvt, work, b"", ["433-small.neo", "small"])
        self.assertEqual(255, done.returncode, done.stderr)
        self.assertEqual(b"\nPath/File access error in module OBSCONVT at address ????:????\n"
                         b"obsconvt: cannot write to standard output: nobody reads the pipe\n",
                         hide_address(done.stderr))

    def test_reader_that_stops_after_ten_bytes(self):
        work = Work(self)
        program = subprocess.Popen(command(ARGS.obsconvt), cwd=work.dir, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, env=program_environment())
        head = subprocess.run(["head", "-c", "10"], stdin=program.stdout, capture_output=True)
        program.stdout.close()
        program.communicate(b"433-small.neo\nsmall\nNT", timeout=RUN_TIMEOUT_SECONDS)
        self.assertEqual(b"Input Data", head.stdout)
        self.assertEqual(0, program.returncode)
        self.assertEqual(["433-small.neo", "MILRESID.DAT", "small.POS", "trackstar-flyby.txt"],
                         work.names())


class ConsoleOnAFullDisk(unittest.TestCase):
    """Standard output is a device that takes nothing. The dialogue goes on as if the console
    had taken its text; a batch run's report is its result, so a batch run that cannot write
    it fails, with the reason on standard error."""

    def run_into_full_device(self, program, work, arguments, answers=b""):
        with open("/dev/full", "wb") as full:
            return subprocess.run(command(program) + arguments, cwd=work.dir, input=answers,
                                  stdout=full, stderr=subprocess.PIPE, env=program_environment(),
                                  timeout=RUN_TIMEOUT_SECONDS)

    def test_batch_report_that_cannot_be_written_fails(self):
        work = Work(self)
        done = self.run_into_full_device(ARGS.obsconvt, work, ["433-small.neo", "zz"])
        self.assertEqual(255, done.returncode, done.stderr)
        end = line_end()
        self.assertEqual(end + b"Disk full in module OBSCONVT at address ????:????" + end +
                         b"obsconvt: cannot write to standard output: disk full" + end,
                         hide_address(done.stderr))
        # The files are complete; the temporaries stay, as after any failure.
        self.assertEqual(["433-small.neo", "MILRESID.DAT", "trackstar-flyby.txt", "zz.POS",
                          "zz.TMP", "zz.TP2"], work.names())
        self.assertTrue(read(work.path("zz.POS")).endswith(b"\r\n0\r\n"))

    def test_runs_without_console_results_end_normally(self):
        # (program, arguments, answers): stvconv's batch run writes nothing on the console; the
        # dialogue's text is dropped. Standard error holds what it holds when the console takes
        # the text (433-small.neo gives warnings), and no failure.
        rows = [(ARGS.stvconv, ["trackstar-flyby.txt", "flyby"], b""),
                (ARGS.obsconvt, [], b"433-small.neo\nsmall\nNT")]
        for program, arguments, answers in rows:
            with self.subTest(program=os.path.basename(program), arguments=arguments):
                work = Work(self)
                done = self.run_into_full_device(program, work, arguments, answers)
                self.assertEqual(0, done.returncode, done.stderr)
                usual = run_program(command(program) + arguments, Work(self).dir, answers,
                                    timeout=RUN_TIMEOUT_SECONDS)
                self.assertEqual(0, usual.returncode, usual.stderr)
                self.assertEqual(usual.stderr, done.stderr)


class EndlessAnswer(unittest.TestCase):
    """An answer line far longer than an answer holds costs no memory beyond its first 255
    characters: the rest is discarded as it is read."""

    LINE_BYTES = 64 * 1024 * 1024
    # Far below the line, far above what the program needs (under wine: wine's own too).
    PEAK_LIMIT_BYTES = 32 * 1024 * 1024

    def run_with_long_line(self, program, work, rest):
        with tempfile.TemporaryFile() as out:
            child = subprocess.Popen(command(program), cwd=work.dir, stdin=subprocess.PIPE,
                                     stdout=out, stderr=subprocess.DEVNULL,
                                     env=program_environment())

            status, peak_bytes = feed_endless_line(child, b"", b"a", self.LINE_BYTES, rest)
            out.seek(0)
            transcript = out.read()
        return status, transcript, peak_bytes

    def test_answers_keep_255_characters(self):
        rows = [(ARGS.obsconvt, b"Input DataFile ? ", b"\nsmall\nNT",
                 b"Output .POS File ? small"),
                (ARGS.stvconv, b"Input FileName  ? ", b"\nout\n",
                 b"Output FileName, without ext ? out")]
        for program, prompt, rest, next_line in rows:
            with self.subTest(program=os.path.basename(program)):
                work = Work(self)
                status, transcript, peak_bytes = self.run_with_long_line(program, work, rest)
                self.assertEqual(255, status)  # no file of that name
                lines = transcript.split(line_end())
                self.assertEqual(prompt + b"a" * ANSWER_LIMIT, lines[0])
                self.assertEqual(next_line, lines[1])
                self.assertIn(b"File not found", transcript)
                self.assertLess(peak_bytes, self.PEAK_LIMIT_BYTES)


def main():
    global ARGS
    ARGS = converter_test_arguments(__doc__, wine_option=True)
    # Signals and file-size limits are POSIX matters.
    cases = ([ConsoleOnAFullDisk, EndlessAnswer] if ARGS.wine
             else [FileSizeLimit, ConsoleReaderGone, ConsoleOnAFullDisk, EndlessAnswer])
    return run_unit_tests(sys.modules[__name__], ARGS.tests, cases)


if __name__ == "__main__":
    sys.exit(main())
