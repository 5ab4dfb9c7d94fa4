#!/usr/bin/env python3
"""Converts TrackStar files with LF line ends and checks the refusal of other formats.

A TrackStar file with LF line ends must give the .POS and .ST files of the same file with CR LF
line ends, every line a record; every TrackStar sample converts. Every other kind of file (an
observation export, ADES, JSON, MPC 80-column lines, binary data, a text whose first line is no
TrackStar record), also where it shows its kind past a blank line or a header, must be refused
with one line on standard error, the run-time error report and exit status 255, before either
output file is created or emptied. A JPL Horizons table is read by its own reader
(horizons_test.py): the real barycentric sample, also with a header line that begins with a
digit, must be told as one and refused by its centre in the same way.

Usage: formats_test.py --suite examples/suite --formats tests/testdata/formats [--windows] PROGRAM...
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (FORMATS_OPTION, SUITE_OPTION,  # noqa: E402
                            disguised_foreign_files, hide_address, program_arguments,
                            program_parser, read, report_problems, run_program, write)


def files_in(folder):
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


def check_trackstar_samples(program, folder, formats, problems):
    """Every TrackStar sample converts, one record a line."""
    for name in sorted(os.listdir(os.path.join(formats, "vectors"))):
        if not name.startswith("trackstar-"):
            continue
        data = read(os.path.join(formats, "vectors", name))
        write(os.path.join(folder, name), data)
        status, made = outputs(program, folder, name)
        records = made.get("out.POS", b"").count(b"\r\n") - 4
        if status != 0 or records != data.count(b"\n"):
            problems.append(f"vectors/{name}: status {status}, {records} records")
        os.remove(os.path.join(folder, name))


# What each sample of another kind is, by its folder and name. Of the Horizons tables only the
# real one, centred on the barycentre (-ssb-), is refused; the geocentric ones convert.
FOREIGN_KINDS = [
    ("rwo", lambda name: True, "an observation export"),
    ("vectors", lambda name: name.startswith("horizons-") and "-ssb-" in name,
     "a JPL Horizons table"),
    ("ades", lambda name: name.endswith(".psv"), "an ADES file"),
    ("ades", lambda name: name.endswith(".json"), "a JSON file"),
    ("ades", lambda name: name.endswith(".as-v1.rwo"), "an observation export"),
    ("obs80", lambda name: not name.endswith(".as-v1.rwo"), "an MPC 80-column file"),
    ("obs80", lambda name: name.endswith(".as-v1.rwo"), "an observation export"),
]


def foreign_files(formats, program):
    """(label, name, bytes, kind) of every file of another kind: the real samples, the disguised
    forms, the program's own file and a text of another kind."""
    files = []
    for folder, fits, kind in FOREIGN_KINDS:
        for name in sorted(os.listdir(os.path.join(formats, folder))):
            if fits(name):
                files.append((f"{folder}/{name}", name, read(os.path.join(formats, folder, name)),
                              kind))
    files += [(name, name, data, kind) for name, data, kind in disguised_foreign_files(formats)]
    files.append(("the program's own file", "program.bin", read(program), "a binary file"))
    files.append(("the formats README", "README.md", read(os.path.join(formats, "README.md")),
                  "a file of another kind"))
    # One record short of its last number: no TrackStar record.
    files.append(("a TrackStar line without vz", "short.txt",
                  b"2013 Feb 14  19:30:00  174273.14 -124416.39 -656492.57  -2.346415   1.465729\r\n",
                  "a file of another kind"))
    return files


def refusal_is_right(stderr, name, kind, line_end):
    """Whether `stderr` is the one line that refuses `name` of `kind`: a Horizons table by its
    centre (the Horizons reader's line, which quotes the header line that decides), any other
    kind as no TrackStar file."""
    if kind == "a JPL Horizons table":
        start = f"stvconv: '{name}' is a JPL Horizons table not centred on the Earth: line "
        end = "; ask for CENTER 500@399"
        return (stderr.startswith(start.encode()) and stderr.endswith(end.encode() + line_end)
                and stderr.count(b"\n") == 1)
    return stderr == f"stvconv: '{name}' is {kind}, not a TrackStar file".encode() + line_end


def check_refusals(program, folder, files, windows, problems):
    line_end = b"\r\n" if windows else b"\n"
    for label, name, data, kind in files:
        write(os.path.join(folder, name), data)
        write(os.path.join(folder, "out.ST"), b"left from before\r\n")
        before = files_in(folder)
        console, stderr, status = run(program, folder, name)
        if not refusal_is_right(stderr, name, kind, line_end):
            problems.append(f"{label}: standard error {stderr!r}")
        if status != 255:
            problems.append(f"{label}: exit status {status}")
        want_end = line_end + b"Bad file mode in module STVCONV  at address ????:????" + line_end
        if not console.endswith(want_end):
            problems.append(f"{label}: console {console[-200:]!r}")
        if files_in(folder) != before:
            problems.append(f"{label}: files were written")
        for leftover in os.listdir(folder):
            os.remove(os.path.join(folder, leftover))


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION, FORMATS_OPTION]))
    problems = []
    with tempfile.TemporaryDirectory(prefix="vectors-") as folder:
        check_lf_files(args.program, folder, args.suite, args.formats, problems)
        check_trackstar_samples(args.program, folder, args.formats, problems)
        program = next(a for a in reversed(args.program) if os.path.isfile(a))
        check_refusals(args.program, folder, foreign_files(args.formats, program), args.windows,
                       problems)
    report_problems(problems, f"{len(problems)} problems")


if __name__ == "__main__":
    main()
