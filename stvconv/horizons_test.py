#!/usr/bin/env python3
"""Converts JPL Horizons vector tables with the built stvconv in an installation and checks them.

- The real table of the samples (the Earth from the solar-system barycentre) is refused before
  any file is written, naming its centre line.
- The synthetic geocentric tables, CSV and text, give the same .POS and .ST files; the same
  states on the J2000 ecliptic in au and au/day (CSV) and in km and km/day (text, four lines an
  epoch), written by testdata/make_ecliptic_tables.py, give the same .POS to the last digit and
  the same .ST within the rounding of their 16 significant digits.
- The epochs are those of trackstar-from-horizons-csv-utc.txt, the same states with the epochs
  in UTC to the whole second, and the positions keep that file's lengths (the conversion only
  turns them).
- Without LEAPSECS.DAT a TDB table is refused by the table's name and place.

Usage: horizons_test.py --suite examples/suite --formats tests/testdata/formats [--windows] PROGRAM...
"""

import math
import os
import shutil
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (FORMATS_OPTION, SUITE_OPTION, hide_address,  # noqa: E402
                            program_arguments, program_parser, read, report_problems, run_program,
                            write)

HERE = os.path.dirname(os.path.abspath(__file__))
SYNTHETIC = ["horizons-layout-flyby-synthetic.csv", "horizons-layout-flyby-synthetic.txt"]
ECLIPTIC = ["horizons-flyby-ecliptic-au.csv", "horizons-flyby-ecliptic-km-d.txt"]
REAL = "horizons-earth-ssb-2018.csv"
HEADER = [b"Geoc. Equat. Orthog. Coord. ", b"Mean Equinox of Date ",
          b"Converted from TrackStar's Data"]
FEB_14_0H = Fraction(24563375, 10)  # Julian Date of 2013 Feb 14 0 h


class Installation:
    """A temporary installation: CFG with the sample tables, USERDATA with the tables to
    convert; the converter runs in USERDATA."""

    def __init__(self, folder, suite, formats):
        self.userdata = os.path.join(folder, "USERDATA")
        os.makedirs(self.userdata)
        shutil.copytree(os.path.join(suite, "CFG"), os.path.join(folder, "CFG"))
        self.leapsecs = os.path.join(folder, "CFG", "LEAPSECS.DAT")
        for name in SYNTHETIC + [REAL]:
            shutil.copy(os.path.join(formats, "vectors", name), self.userdata)
        for name in ECLIPTIC:
            shutil.copy(os.path.join(HERE, "testdata", name), self.userdata)

    def files(self):
        return {name: read(os.path.join(self.userdata, name))
                for name in sorted(os.listdir(self.userdata))}

    def run(self, program, name):
        """Converts `name` into out.POS and out.ST: console, stderr, status and the two files
        (removed afterwards; None where one was not written)."""
        result = run_program(program, self.userdata, (name + "\nout\n").encode("latin-1"))
        made = []
        for output in ("out.POS", "out.ST"):
            path = os.path.join(self.userdata, output)
            made.append(read(path) if os.path.exists(path) else None)
            if os.path.exists(path):
                os.remove(path)
        return hide_address(result.stdout), result.stderr, result.returncode, made[0], made[1]


def lines(data):
    return data.split(b"\r\n")[:-1] if data else []


def numbers(line):
    return [float(field.replace(b"D", b"E")) for field in line.split()]


def close(a, b, relative):
    return len(a) == len(b) and all(abs(x - y) <= relative * max(abs(x), abs(y))
                                    for x, y in zip(a, b))


def check_refusal(program, site, line_end, problems):
    write(os.path.join(site.userdata, "out.ST"), b"left from before\r\n")
    before = site.files()
    result = run_program(program, site.userdata, (REAL + "\nout\n").encode())
    want = (f"stvconv: '{REAL}' is a JPL Horizons table not centred on the Earth: line 5 reads "
            '"Center body name: Solar System Barycenter (0)     {source: DE431mx}"; '
            "ask for CENTER 500@399").encode() + line_end
    if result.stderr != want:
        problems.append(f"{REAL}: standard error {result.stderr!r}")
    if result.returncode != 255:
        problems.append(f"{REAL}: exit status {result.returncode}")
    report = line_end + b"Bad file mode in module STVCONV  at address ????:????" + line_end
    if not hide_address(result.stdout).endswith(report):
        problems.append(f"{REAL}: console {result.stdout[-200:]!r}")
    if site.files() != before:
        problems.append(f"{REAL}: files were written")
    os.remove(os.path.join(site.userdata, "out.ST"))


def check_conversions(program, site, formats, problems):
    results = {}
    for name in SYNTHETIC + ECLIPTIC:
        _, stderr, status, pos, st = site.run(program, name)
        if status != 0 or stderr:
            problems.append(f"{name}: exit status {status}, standard error {stderr!r}")
        results[name] = (pos or b"", st or b"")
    pos, st = results[SYNTHETIC[0]]
    if results[SYNTHETIC[1]] != (pos, st):
        problems.append("the CSV and text tables give different files")
    for name in ECLIPTIC:
        other_pos, other_st = results[name]
        if other_pos != pos:
            problems.append(f"{name}: .POS differs\n  {other_pos!r}\n  {pos!r}")
        want, got = lines(st), lines(other_st)
        same = len(want) == len(got) == 5 and [want[i] for i in (0, 1, 4)] == \
            [got[i] for i in (0, 1, 4)] and all(close(numbers(want[i]), numbers(got[i]), 1e-14)
                                                 for i in (2, 3))
        if not same:
            problems.append(f"{name}: .ST differs\n  {other_st!r}\n  {st!r}")

    body = lines(pos)
    if body[:3] != HEADER or body[-1:] != [b"0"] or len(body) != 3 + 6 + 1:
        problems.append(f".POS lines {body!r}")
        return
    rendering = lines(read(os.path.join(formats, "vectors", "trackstar-from-horizons-csv-utc.txt")))
    for line, text in zip(rendering, body[3:-1]):
        if len(text) != 55:
            problems.append(f"body line of {len(text)} characters: {text!r}")
        jd, *position = [Fraction(field.decode()) for field in text.split()]
        day, hour, minute, second = (int(line[c:c + 2]) for c in (9, 13, 16, 19))
        utc = FEB_14_0H + (day - 14) + Fraction(hour * 3600 + minute * 60 + second, 86400)
        if abs(jd - utc) > Fraction(1, 2 * 86400) + Fraction(1, 2 * 10**8):
            problems.append(f"{text!r}: epoch {float(jd - utc) * 86400:.3f} s from {line!r}")
        given = [float(field) / 1e6 for field in line.split()[4:7]]
        length = math.sqrt(sum(float(p) ** 2 for p in position))
        if abs(length - math.sqrt(sum(p * p for p in given))) > 2e-10:
            problems.append(f"{text!r}: length {length} differs from that of {line!r}")


def check_missing_table(program, site, windows, line_end, problems):
    os.remove(site.leapsecs)
    before = site.files()
    _, stderr, status, pos, st = site.run(program, SYNTHETIC[0])
    separator = "\\" if windows else "/"
    want = (f"stvconv: ..{separator}CFG{separator}LEAPSECS.DAT not found; looked there "
            "because the current directory is USERDATA").encode() + line_end
    if (stderr, status, pos, st) != (want, 255, None, None) or site.files() != before:
        problems.append(f"without LEAPSECS.DAT: status {status}, standard error {stderr!r}, "
                        f"files {pos!r} {st!r}")


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION, FORMATS_OPTION]))
    line_end = b"\r\n" if args.windows else b"\n"
    problems = []
    with tempfile.TemporaryDirectory(prefix="horizons-") as folder:
        site = Installation(folder, args.suite, args.formats)
        check_refusal(args.program, site, line_end, problems)
        check_conversions(args.program, site, args.formats, problems)
        check_missing_table(args.program, site, args.windows, line_end, problems)
    report_problems(problems, f"{len(problems)} problems")


if __name__ == "__main__":
    main()
