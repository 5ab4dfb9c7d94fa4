#!/usr/bin/env python3
"""Converts the real observation file of (433) Eros and checks the result.

The program runs in a copy of the sample installation with the answers
433.neo, 433, Y (discard poor observations) and T (TT). What it wrote is
checked against figures this script works out from the input file itself,
with its own reading of the columns: the number of lines of the .POS file,
their order by the magnitude of the Julian Date, the rejected observations
(selection digit 0 or quality figure above 10), the three RMS figures of the
accepted residuals, and a few lines worked out by hand.

Usage: real_data_test.py --suite examples/suite [--windows] PROGRAM...
"""

import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (SUITE_OPTION, program_arguments, program_parser, read,  # noqa: E402
                            report_problems, run_program)

QUALITY_LIMIT = 10.0
HEADER_LINES = 7

# Lines of 433.POS worked out by hand from the input lines and the tables
# (TT: TAI - UTC + 32.184 s, and only 32.184 s before 1972).
HAND_WORKED_POS = {
    # 1893 10 29.4132 at 802: 2412765.9132 + 32.184 s.
    " 2412765.913573   6.0859320 +53.390420   5.00  0.739802  0.670574 288.87164",
    # 1894 04 17.0924 at 802, selection digit 0: rejected.
    "-2412935.592773   9.2258340 -14.055290   5.00  0.739802  0.670574 288.87164",
    # 2025 12 13.777591 at 270, not in the table: the geocentre; 37 + 32.184 s.
    " 2461023.278392   0.4424520 +36.245480   1.00  0.000000  0.000000   0.00000",
    # Range rate of 1975 01 23 04:25:00 at Arecibo (251): 14 + 32.184 s.
    " 2442435.684562   -0.000453175  1        3.5340  0.949577  0.312734 293.24692"
    "  0.94958  0.31273 293.2469",
}
# MILRESID.DAT lines by the place of their optical line in the input.
HAND_WORKED_RESIDUALS = {
    1: "     4  2412765.913573   -0.346   1.002",
    13: "    16 -2412935.592773    8.788  17.583",
}


def field(line, column, width):
    """The number in columns column..column+width-1; blanks count for nothing."""
    text = line[column - 1:column - 1 + width].replace(" ", "")
    return float(text) if text else 0.0


def expected_figures(neo_path):
    lines = read(neo_path).decode("latin-1").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    body = lines[HEADER_LINES:]
    bang = next(i for i, line in enumerate(body) if line.startswith("!"))
    optical = body[:bang]
    radar = body[bang + 2:]
    rejected = 0
    sum_ra = sum_dec = sum_both = 0.0
    count = 0
    rejected_flags = []
    for line in optical:
        ra_accuracy = abs(field(line, 76, 7))
        dec_accuracy = abs(field(line, 129, 7))
        quality = math.sqrt((ra_accuracy ** 2 + dec_accuracy ** 2) / 2)
        is_rejected = field(line, 191, 1) == 0 or quality > QUALITY_LIMIT
        rejected_flags.append(is_rejected)
        if is_rejected:
            rejected += 1
            continue
        ra_residual = field(line, 95, 8)
        dec_residual = field(line, 148, 8)
        sum_ra += ra_residual * ra_residual
        sum_dec += dec_residual * dec_residual
        sum_both = (sum_both + ra_residual * ra_residual) + dec_residual * dec_residual
        count += 1
    rms = [math.sqrt(s / count) for s in (sum_ra, sum_dec, sum_both)]
    return len(optical), len(radar), rejected, rejected_flags, rms


def check(problems, condition, message):
    if not condition:
        problems.append(message)


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION]))
    problems = []
    with tempfile.TemporaryDirectory(prefix="eros-") as work:
        suite = os.path.join(work, "suite")
        shutil.copytree(args.suite, suite)
        userdata = os.path.join(suite, "USERDATA")
        result = run_program(args.program, userdata, b"433.neo\n433\nYT", timeout=600)
        console_end = b"\r\n" if args.windows else b"\n"
        check(problems, result.stdout.endswith(console_end) and
              result.stdout.count(b"\n") == result.stdout.count(console_end),
              "console lines do not end with the console line end")
        transcript = result.stdout.decode("latin-1").splitlines()
        check(problems, result.returncode == 0, f"exit status {result.returncode}")

        optical, radar, rejected, rejected_flags, rms = expected_figures(
            os.path.join(userdata, "433.neo"))
        # The known figures of the data's description, as a check on this script.
        check(problems, (optical, radar, rejected) == (17023, 6, 2014),
              f"script reads {optical} optical, {radar} radar, {rejected} rejected lines")

        for name in ("433.TMP", "433.TP2"):
            check(problems, not os.path.exists(os.path.join(userdata, name)), f"{name} left")
        pos = read(os.path.join(userdata, "433.POS")).decode("latin-1")
        residuals = read(os.path.join(userdata, "MILRESID.DAT")).decode("latin-1")

    check(problems, pos.endswith("\r\n") and "\n" not in pos.replace("\r\n", ""),
          ".POS lines do not all end with CR LF")
    pos_lines = pos.split("\r\n")[:-1]
    check(problems, len(pos_lines) == 3 + optical + radar + 1,
          f".POS has {len(pos_lines)} lines, expected {3 + optical + radar + 1}")
    check(problems, pos_lines[:3] == ["Topocentric Observations of 433",
                                      "-1 from NeoDys Database (Time is TT)",
                                      "2 in the format hh.mmsssss dd.mmssss"],
          f".POS header {pos_lines[:3]}")
    check(problems, pos_lines[-1] == "0", f".POS end line {pos_lines[-1]!r}")
    body = pos_lines[3:-1]
    dates = [float(line[:15]) for line in body]
    check(problems, all(abs(a) <= abs(b) for a, b in zip(dates, dates[1:])),
          ".POS body is not in order of the magnitude of the Julian Date")
    check(problems, sum(1 for d in dates if d < 0) == rejected,
          f"{sum(1 for d in dates if d < 0)} negative dates in .POS, expected {rejected}")
    # The second field tells them apart: a radar line's is negative.
    radar_lines = [line for line in body if line.split()[1].startswith("-")]
    check(problems, len(radar_lines) == radar, f"{len(radar_lines)} radar lines in .POS")
    check(problems, all(len(line) == 104 for line in radar_lines), "radar lines not 104 long")
    for line in HAND_WORKED_POS:
        check(problems, line in body, f"line not in .POS: {line!r}")

    resid_lines = residuals.split("\r\n")[:-1]
    check(problems, len(resid_lines) == optical, f"MILRESID.DAT has {len(resid_lines)} lines")
    check(problems, [int(line[:6]) for line in resid_lines] == list(range(4, optical + 4)),
          "MILRESID.DAT numbers do not run from 4")
    check(problems, [float(line[6:22]) < 0 for line in resid_lines] == rejected_flags,
          "MILRESID.DAT rejected observations differ from the selection digits and accuracies")
    for place, line in HAND_WORKED_RESIDUALS.items():
        check(problems, resid_lines[place - 1] == line,
              f"MILRESID.DAT line {place}: {resid_lines[place - 1]!r}, expected {line!r}")

    labels = ["RMS in RA =   ", "RMS in DEC =  ", "Angular RMS = "]
    want = [label + "%6.3f" % value for label, value in zip(labels, rms)]
    check(problems, transcript[-3:] == want, f"report {transcript[-3:]}, expected {want}")

    # A status other than 0 is among the problems: standard error is shown with them.
    report_problems(problems, f"{0 if problems else 1} passed, {1 if problems else 0} failed",
                    detail=result.stderr.decode("latin-1")[:2000])


if __name__ == "__main__":
    main()
