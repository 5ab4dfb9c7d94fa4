#!/usr/bin/env python3
"""Converts the real observation files of (433) Eros and checks the result.

The program runs in a copy of the sample installation with the answers Y (discard poor
observations) and T (TT), on the file as served in December 2025 (433-v3-2025-12.lf.rwo, with the
position lines of its roving observers) and on 433.neo, the same optical lines in the classic
layout without them. What it wrote is checked against figures this script works out from each
input file itself, with its own reading of the columns: the number of lines of the .POS file,
their order by the magnitude of the Julian Date, the rejected observations (selection digit 0,
quality figure above 10, or made from a spacecraft), the three RMS figures of the accepted
residuals, the site constants of the roving observers (from the WGS84 formula), the warnings on
standard error and a few lines worked out by hand. The file cut short after 200,000 bytes must
end the run at its last line.

Usage: real_data_test.py --suite examples/suite [--windows] PROGRAM...
"""

import collections
import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (SUITE_OPTION, program_arguments, program_parser, read,  # noqa: E402
                            report_problems, roving_sites, run_program, write)

QUALITY_LIMIT = 10.0
HEADER_LINES = 7
GEOCENTRE = " 0.000000  0.000000   0.00000"

# Where each file's fields stand (1-based column, width): the classic layout and the 197
# columns of version 3.
COLUMNS = {
    "433.neo": {"ra_accuracy": (76, 7), "ra_residual": (95, 8), "dec_accuracy": (129, 7),
                "dec_residual": (148, 8), "code": (177, 3), "selection": (191, 1)},
    "433-v3-2025-12.lf.rwo": {"ra_accuracy": (75, 8), "ra_residual": (94, 9),
                              "dec_accuracy": (128, 8), "dec_residual": (147, 9),
                              "code": (181, 3), "selection": (195, 1)},
}

# Lines of 433.POS worked out by hand from the input lines and the tables
# (TT: TAI - UTC + 32.184 s, and only 32.184 s before 1972).
HAND_WORKED_POS = [
    # 1893 10 29.4132 at 802: 2412765.9132 + 32.184 s.
    " 2412765.913573   6.0859320 +53.390420   5.00  0.739802  0.670574 288.87164",
    # 1894 04 17.0924 at 802, selection digit 0: rejected.
    "-2412935.592773   9.2258340 -14.055290   5.00  0.739802  0.670574 288.87164",
    # 2014 04 03.388963 from the spacecraft C51 (not in the table: the geocentre), accepted by
    # the fit but rejected here: 2456750.888963 + (35 + 32.184) s.
    "-2456750.889741  18.5314393 -36.211440   1.00  0.000000  0.000000   0.00000",
    # Range rate of 1975 01 23 04:25:00 at Arecibo (251): 14 + 32.184 s.
    " 2442435.684562   -0.000453175  1        3.5340  0.949577  0.312734 293.24692"
    "  0.94958  0.31273 293.2469",
]
# The roving observer of 2025 12 13.777591 (code 270, not in the table): 37 + 32.184 s.
ROVING_DATE = " 2461023.278392   0.4424520 +36.245480   1.00 "
HAND_WORKED_ROVING = {
    # No position line: the code's entry, which is the default one, the geocentre.
    "433.neo": ROVING_DATE + GEOCENTRE,
    # Its position line: 6.632030 E, 47.082730 N, 0 m; cos phi = 0.6809416, sin phi =
    # 0.7323377, C = 1.0018000, S = 0.9950936: rho cos phi' = C cos phi = 0.682167,
    # rho sin phi' = S sin phi = 0.728745.
    "433-v3-2025-12.lf.rwo": ROVING_DATE + " 0.682167  0.728745   6.63203",
}
# MILRESID.DAT lines by the place of their optical line in the input.
HAND_WORKED_RESIDUALS = {
    1: "     4  2412765.913573   -0.346   1.002",
    13: "    16 -2412935.592773    8.788  17.583",
}
SPACECRAFT_WARNING = ("obsconvt: 1790 observations from spacecraft (C57 1620, C51 162, 275 6, "
                      "C59 2) rejected: a .POS line has no place for an observer off the Earth")


def field(line, column, width):
    """The number in columns column..column+width-1; blanks count for nothing."""
    text = line[column - 1:column - 1 + width].replace(" ", "")
    return float(text) if text else 0.0


def export_lines(data):
    lines = data.decode("latin-1").replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


class Figures:
    """What a file's lines say the conversion must give."""

    def __init__(self, lines, columns):
        body = lines[HEADER_LINES:]
        bang = next(i for i, line in enumerate(body) if line.startswith("!"))
        self.radar = len(body) - bang - 2
        self.rejected_flags = []
        self.spacecraft = collections.Counter()
        self.roving = 0
        self.roving_accepted = 0
        sums = [0.0, 0.0, 0.0]
        self.accepted = 0
        for line in body[:bang]:
            technique = line[13]
            if technique in "sv":
                continue
            code = line[columns["code"][0] - 1:sum(columns["code"]) - 1]
            if technique == "S":
                self.spacecraft[code] += 1
            self.roving += technique == "V"
            ra_accuracy = abs(field(line, *columns["ra_accuracy"]))
            dec_accuracy = abs(field(line, *columns["dec_accuracy"]))
            quality = math.sqrt((ra_accuracy ** 2 + dec_accuracy ** 2) / 2)
            rejected = (field(line, *columns["selection"]) == 0 or quality > QUALITY_LIMIT
                        or technique == "S")
            self.rejected_flags.append(rejected)
            if rejected:
                continue
            ra = field(line, *columns["ra_residual"])
            dec = field(line, *columns["dec_residual"])
            sums = [sums[0] + ra * ra, sums[1] + dec * dec, (sums[2] + ra * ra) + dec * dec]
            self.accepted += 1
            self.roving_accepted += technique == "V"
        self.optical = len(self.rejected_flags)
        self.rms = [math.sqrt(s / self.accepted) for s in sums]


def check(problems, condition, message):
    if not condition:
        problems.append(message)


def check_conversion(problems, name, lines, result, pos, residuals, windows):
    """One file's run against the figures of its lines."""
    figures = Figures(lines, COLUMNS[name])
    sites = roving_sites(lines)
    # The known figures of the data's description, as a check on this script.
    check(problems, (figures.optical, figures.radar, sum(figures.spacecraft.values()),
                     figures.roving, figures.accepted) == (17023, 6, 1790, 448, 13220),
          f"{name}: script reads {figures.optical} optical, {figures.radar} radar lines, "
          f"{figures.spacecraft} from spacecraft, {figures.roving} roving, {figures.accepted} "
          "accepted")
    check(problems, len(sites) == (448 if name.endswith(".rwo") else 0),
          f"{name}: {len(sites)} position lines of roving observers")
    check(problems, result.returncode == 0, f"{name}: exit status {result.returncode}")
    console_end = b"\r\n" if windows else b"\n"
    check(problems, result.stdout.endswith(console_end) and
          result.stdout.count(b"\n") == result.stdout.count(console_end),
          f"{name}: console lines do not end with the console line end")

    check(problems, pos.endswith("\r\n") and "\n" not in pos.replace("\r\n", ""),
          f"{name}: .POS lines do not all end with CR LF")
    pos_lines = pos.split("\r\n")[:-1]
    check(problems, len(pos_lines) == 3 + figures.optical + figures.radar + 1,
          f"{name}: .POS has {len(pos_lines)} lines")
    check(problems, pos_lines[:3] == ["Topocentric Observations of 433",
                                      "-1 from NeoDys Database (Time is TT)",
                                      "2 in the format hh.mmsssss dd.mmssss"],
          f"{name}: .POS header {pos_lines[:3]}")
    check(problems, pos_lines[-1] == "0", f"{name}: .POS end line {pos_lines[-1]!r}")
    body = pos_lines[3:-1]
    dates = [float(line[:15]) for line in body]
    check(problems, all(abs(a) <= abs(b) for a, b in zip(dates, dates[1:])),
          f"{name}: .POS body is not in order of the magnitude of the Julian Date")
    rejected = sum(figures.rejected_flags)
    check(problems, sum(1 for d in dates if d < 0) == rejected,
          f"{name}: {sum(1 for d in dates if d < 0)} negative dates in .POS, expected {rejected}")
    # The second field tells them apart: a radar line's is negative.
    radar_lines = [line for line in body if line.split()[1].startswith("-")]
    check(problems, len(radar_lines) == figures.radar, f"{name}: {len(radar_lines)} radar lines")
    check(problems, all(len(line) == 104 for line in radar_lines),
          f"{name}: radar lines not 104 long")
    for line in HAND_WORKED_POS + [HAND_WORKED_ROVING[name]]:
        check(problems, line in body, f"{name}: line not in .POS: {line!r}")

    # Every roving observer with a position line is where it says; at the geocentre only the
    # observations from spacecraft, all rejected, and those from 270 without position line.
    optical_lines = [line for line in body if line not in radar_lines]
    tails = collections.Counter(line[46:] for line in optical_lines)
    for site, count in collections.Counter(sites).items():
        check(problems, tails[site] == count,
              f"{name}: {tails[site]} lines with the site {site!r}, expected {count}")
    at_geocentre = [line for line in optical_lines if line[46:] == GEOCENTRE]
    check(problems, len(at_geocentre) == 1790 + figures.roving - len(sites),
          f"{name}: {len(at_geocentre)} observations at the geocentre")
    accepted_there = sum(1 for line in at_geocentre if not line.startswith("-"))
    check(problems, accepted_there == (0 if sites else figures.roving_accepted),
          f"{name}: {accepted_there} accepted observations at the geocentre")

    resid_lines = residuals.split("\r\n")[:-1]
    check(problems, len(resid_lines) == figures.optical,
          f"{name}: MILRESID.DAT has {len(resid_lines)} lines")
    check(problems, [int(line[:6]) for line in resid_lines] == list(range(4, figures.optical + 4)),
          f"{name}: MILRESID.DAT numbers do not run from 4")
    check(problems, [float(line[6:22]) < 0 for line in resid_lines] == figures.rejected_flags,
          f"{name}: MILRESID.DAT rejected observations differ from the selection digits, "
          "accuracies and observers")
    for place, line in HAND_WORKED_RESIDUALS.items():
        check(problems, resid_lines[place - 1] == line,
              f"{name}: MILRESID.DAT line {place}: {resid_lines[place - 1]!r}, expected {line!r}")

    labels = ["RMS in RA =   ", "RMS in DEC =  ", "Angular RMS = "]
    want = [label + "%6.3f" % value for label, value in zip(labels, figures.rms)]
    transcript = result.stdout.decode("latin-1").splitlines()
    check(problems, transcript[-3:] == want, f"{name}: report {transcript[-3:]}, expected {want}")

    warnings = [SPACECRAFT_WARNING]
    if not sites:
        table = "..\\CFG\\OBSCODES.DIS" if windows else "../CFG/OBSCODES.DIS"
        warnings += [f"obsconvt: 448 observations from 1 code not in {table} (270 448) placed at "
                     "the geocentre",
                     "obsconvt: 448 roving observations without a position line keep their "
                     "code's site"]
    got = result.stderr.decode("latin-1").replace("\r\n", "\n").split("\n")[:-1]
    check(problems, got == warnings, f"{name}: standard error {got}, expected {warnings}")


def check_cut_short(problems, program, userdata, windows):
    """The file cut after 200,000 bytes, inside a line: the run ends there."""
    data = read(os.path.join(userdata, "433.neo"))[:200000]
    write(os.path.join(userdata, "433-cut.neo"), data)
    lines = data.decode("latin-1").split("\r\n")
    observations = len(lines) - 1 - HEADER_LINES  # the whole lines after the header
    result = run_program(program, userdata, b"433-cut.neo\ncut\nYT", timeout=600)
    check(problems, result.returncode == 255, f"cut short: exit status {result.returncode}")
    check(problems, b"Input past end of file in module OBSCONVT at address " in result.stdout,
          f"cut short: console {result.stdout[-200:]!r}")
    want = (f"obsconvt: '433-cut.neo' is cut short: line {len(lines)} ends at column "
            f"{len(lines[-1])} of 193").encode()
    check(problems, result.stderr.rstrip(b"\r\n") == want,
          f"cut short: standard error {result.stderr!r}, expected {want!r}")
    residuals = read(os.path.join(userdata, "MILRESID.DAT")).decode("latin-1").split("\r\n")[:-1]
    check(problems, [int(line[:6]) for line in residuals] == list(range(4, observations + 4)),
          f"cut short: MILRESID.DAT has {len(residuals)} lines, expected {observations}")
    check(problems, not os.path.exists(os.path.join(userdata, "cut.POS")), "cut short: .POS made")


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION]))
    problems = []
    stderr = []
    with tempfile.TemporaryDirectory(prefix="eros-") as work:
        suite = os.path.join(work, "suite")
        shutil.copytree(args.suite, suite)
        userdata = os.path.join(suite, "USERDATA")
        for name in COLUMNS:
            result = run_program(args.program, userdata, f"{name}\n433\nYT".encode(), timeout=600)
            stderr.append(result.stderr.decode("latin-1"))
            for temporary in ("433.TMP", "433.TP2"):
                check(problems, not os.path.exists(os.path.join(userdata, temporary)),
                      f"{name}: {temporary} left")
            pos = read(os.path.join(userdata, "433.POS")).decode("latin-1")
            residuals = read(os.path.join(userdata, "MILRESID.DAT")).decode("latin-1")
            check_conversion(problems, name, export_lines(read(os.path.join(userdata, name))),
                             result, pos, residuals, args.windows)
        check_cut_short(problems, args.program, userdata, args.windows)

    report_problems(problems, f"{0 if problems else 1} passed, {1 if problems else 0} failed",
                    detail="".join(stderr)[:2000])


if __name__ == "__main__":
    main()
