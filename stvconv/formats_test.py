#!/usr/bin/env python3
"""Converts TrackStar files with LF line ends and checks the refusal of other formats.

A TrackStar file with LF line ends must give the .POS and .ST files of the same file with CR LF
line ends, every line a record. An observation export must be refused with one line on standard
error, the run-time error report and exit status 255, before either output file is created or
emptied. (JPL Horizons tables are converted or refused by their header: horizons_test.py.)

Usage: formats_test.py --suite examples/suite --formats tests/testdata/formats [--windows] PROGRAM...
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (FORMATS_OPTION, SUITE_OPTION, hide_address,  # noqa: E402
                            program_arguments, program_parser, read, report_problems, run_program,
                            write)


def files(folder):
    return {name: read(os.path.join(folder, name)) for name in sorted(os.listdir(folder))}


def run(program, folder, name):
    """The dialogue with `name` and the base name out: console, stderr, status."""
    result = run_program(program, folder, (name + "\nout\n").encode("latin-1"), timeout=300)
    return hide_address(result.stdout), result.stderr, result.returncode


def outputs(program, folder, name):
    """The .POS and .ST files that converting `name` gives, and its status."""
    _, _, status = run(program, folder, name)
    made = {}
    for output in ("out.POS", "out.ST"):
        path = os.path.join(folder, output)
        if os.path.exists(path):
            made[output] = read(path)
            os.remove(path)
    return status, made


def check_lf_files(program, folder, suite, formats, problems):
    flyby = read(os.path.join(suite, "USERDATA", "trackstar-flyby.txt"))
    six = read(os.path.join(formats, "vectors", "trackstar-flyby-6.lf.txt"))
    pairs = [
        ("trackstar-flyby.txt", flyby, flyby.replace(b"\r\n", b"\n")),
        ("trackstar-flyby-6.lf.txt", six.replace(b"\n", b"\r\n"), six),
    ]
    for what, crlf, lf in pairs:
        write(os.path.join(folder, "crlf.txt"), crlf)
        write(os.path.join(folder, "lf.txt"), lf)
        want = outputs(program, folder, "crlf.txt")
        got = outputs(program, folder, "lf.txt")
        if got != want:
            problems.append(f"{what} with LF line ends differs from CR LF")
        records = want[1].get("out.POS", b"").count(b"\r\n") - 4  # three header lines, end line
        lines = crlf.count(b"\r\n")
        if records != lines:
            problems.append(f"{what}: {records} records for {lines} lines")
        os.remove(os.path.join(folder, "crlf.txt"))
        os.remove(os.path.join(folder, "lf.txt"))


def check_refusals(program, folder, formats, windows, problems):
    samples = [(os.path.join("rwo", name), "an observation export")
               for name in sorted(os.listdir(os.path.join(formats, "rwo")))]
    line_end = b"\r\n" if windows else b"\n"
    for sample, kind in samples:
        name = os.path.basename(sample)
        write(os.path.join(folder, name), read(os.path.join(formats, sample)))
        write(os.path.join(folder, "out.ST"), b"left from before\r\n")
        before = files(folder)
        console, stderr, status = run(program, folder, name)
        want_stderr = f"stvconv: '{name}' is {kind}, not a TrackStar file".encode() + line_end
        if stderr != want_stderr:
            problems.append(f"{sample}: standard error {stderr!r}")
        if status != 255:
            problems.append(f"{sample}: exit status {status}")
        want_end = line_end + b"Bad file mode in module STVCONV  at address ????:????" + line_end
        if not console.endswith(want_end):
            problems.append(f"{sample}: console {console[-200:]!r}")
        if files(folder) != before:
            problems.append(f"{sample}: files were written")
        for leftover in os.listdir(folder):
            os.remove(os.path.join(folder, leftover))


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION, FORMATS_OPTION]))
    problems = []
    with tempfile.TemporaryDirectory(prefix="vectors-") as folder:
        check_lf_files(args.program, folder, args.suite, args.formats, problems)
        check_refusals(args.program, folder, args.formats, args.windows, problems)
    report_problems(problems, f"{len(problems)} problems")


if __name__ == "__main__":
    main()
