#!/usr/bin/env python3
"""Converts the sample flyby file with the built stvconv and checks the whole result.

Usage: flyby_test.py [--windows] COMMAND...
COMMAND starts the program: the path of stvconv, or a prefix and the program,
such as "wine /path/to/STVCONV.EXE". --windows, for a Windows program, changes
nothing here: the results are the same on both systems.

The expected values come from the input text itself and from values worked out
by hand; nothing here shares code with the program. The same file cut short after
1,000 bytes, inside a line, must end the run at that line: its .POS file holds
the whole lines before it and no end line, and standard error says where.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from decimal import Decimal
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
INPUT = os.path.join(HERE, "testdata", "trackstar-flyby.txt")
INPUT_LINES = 289  # one state every 10 minutes for 2 days, both ends included
BASE = "flyby"

HEADER = [b"Geoc. Equat. Orthog. Coord. ", b"Mean Equinox of Date ",
          b"Converted from TrackStar's Data"]
FIRST_JD = b"2456338.31250000"  # 2013 Feb 14 19:30:00
LAST_JD = b"2456340.31250000"  # 2013 Feb 16 19:30:00
FEB_14_0H = Fraction(24563375, 10)  # Julian Date of 2013 Feb 14 0 h
JD_TOLERANCE = Fraction(1, 10**8)  # one unit of the 8th decimal, in days
START_STATE = (b" 92456338.3125 \r\n"
               b"0 0 20 0 flyby\r\n"
               b" .17427314  -.12441639  -.65649257 \r\n"
               b"-2.346415   1.465729   7.371598 \r\n"
               b"0 0 0 0.111\r\n")
TRANSCRIPT = (b"Input FileName  ? trackstar-flyby.txt\n"
              b"Output FileName, without ext ? flyby\n")
BODY = re.compile(rb"(\d{7}\.\d{8}) ([-0]\.\d{10}) ([-0]\.\d{10}) ([-0]\.\d{10})")


def position_text(field):
    """The body-line text of a position field in km: km / 1000000 with 10 decimals,
    "0." before a positive value, "-." before a negative one (|value| < 1 here)."""
    value = Decimal(field.decode().strip()) / 1000000
    digits = f"{abs(value):.10f}"
    assert digits.startswith("0."), field
    return ("-" + digits[1:] if value < 0 else digits).encode()


def epoch_jd(line):
    """Julian Date of a February 2013 line, exactly, from its day and time fields."""
    day, hour, minute, second = (int(line[c:c + 2]) for c in (9, 13, 16, 19))
    assert line[5:8] == b"Feb" and line[0:4] == b"2013", line
    return FEB_14_0H + (day - 14) + Fraction(hour, 24) + Fraction(minute, 1440) + Fraction(second, 86400)


def read(path):
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {name}" + (f": {detail}" if detail else ""))
        return ok


def main():
    args = sys.argv[1:]
    if args[:1] == ["--windows"]:
        args = args[1:]
    if not args:
        sys.exit(__doc__)
    command = [os.path.abspath(arg) if os.path.exists(arg) else arg for arg in args]
    with open(INPUT, "rb") as f:
        source = f.read()
    inputLines = source.split(b"\r\n")
    assert inputLines[-1] == b"", "the sample file ends with a line end"
    inputLines = inputLines[:-1]

    checks = Checks()
    checks.check("input line count", len(inputLines) == INPUT_LINES, str(len(inputLines)))
    with tempfile.TemporaryDirectory(prefix="flyby-") as work:
        shutil.copy(INPUT, os.path.join(work, "trackstar-flyby.txt"))
        env = dict(os.environ, WINEDEBUG="-all")
        result = subprocess.run(command, cwd=work, input=b"trackstar-flyby.txt\nflyby\n",
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                timeout=120)
        checks.check("exit status", result.returncode == 0,
                     f"{result.returncode}, stderr {result.stderr[:300]!r}")
        checks.check("transcript", result.stdout.replace(b"\r\n", b"\n") == TRANSCRIPT,
                     repr(result.stdout[:300]))
        names = sorted(os.listdir(work))
        checks.check("files written", names == ["flyby.POS", "flyby.ST", "trackstar-flyby.txt"],
                     str(names))
        pos = read(os.path.join(work, BASE + ".POS"))
        st = read(os.path.join(work, BASE + ".ST"))

    checks.check(".ST file", st == START_STATE, repr(st))

    checks.check(".POS ends with a line end", pos.endswith(b"\r\n"), repr(pos[-20:]))
    lines = pos.split(b"\r\n")[:-1]
    checks.check(".POS has no other line end",
                 all(b"\r" not in line and b"\n" not in line for line in lines))
    checks.check(".POS line count", len(lines) == 3 + len(inputLines) + 1, str(len(lines)))
    checks.check(".POS header", lines[:3] == HEADER, repr(lines[:3]))
    checks.check(".POS end line", lines[-1:] == [b"0"], repr(lines[-1:]))
    body = lines[3:-1]
    checks.check("first Julian Date", body[:1] and body[0][:16] == FIRST_JD, repr(body[:1]))
    checks.check("last Julian Date", body[-1:] and body[-1][:16] == LAST_JD, repr(body[-1:]))

    badLength = [i + 1 for i, line in enumerate(body) if len(line) != 55]
    checks.check("every body line is 55 characters", not badLength, f"lines {badLength[:10]}")

    # Each body line against its own input line: the three positions exactly,
    # the Julian Date to the 8th decimal within one unit.
    mismatches = []
    for number, (line, text) in enumerate(zip(inputLines, body), start=1):
        match = BODY.fullmatch(text)
        if not match:
            mismatches.append(f"line {number}: layout {text!r}")
            continue
        for field, got, column in zip(("x", "y", "z"), match.groups()[1:], (22, 33, 44)):
            want = position_text(line[column:column + 10])
            if got != want:
                mismatches.append(f"line {number}: {field} {got!r}, expected {want!r}")
        jd = Fraction(Decimal(match.group(1).decode()))
        if abs(jd - epoch_jd(line)) > JD_TOLERANCE:
            mismatches.append(f"line {number}: Julian Date {match.group(1)!r}, "
                              f"expected {float(epoch_jd(line)):.8f}")
    checks.check("every body line matches its input line", not mismatches,
                 "\n  " + "\n  ".join(mismatches[:20]))

    # Cut short: the whole lines before the cut are converted as above, the cut one is not.
    cut = source[:1000]
    cutLines = cut.split(b"\r\n")
    with tempfile.TemporaryDirectory(prefix="flyby-cut-") as work:
        with open(os.path.join(work, "cut.txt"), "wb") as f:
            f.write(cut)
        env = dict(os.environ, WINEDEBUG="-all")
        result = subprocess.run(command, cwd=work, input=b"cut.txt\ncut\n",
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                timeout=120)
        cutPos = read(os.path.join(work, "cut.POS"))
        cutSt = read(os.path.join(work, "cut.ST"))
    checks.check("cut short: exit status", result.returncode == 255, str(result.returncode))
    want = (f"stvconv: 'cut.txt' is cut short: line {len(cutLines)} ends at column "
            f"{len(cutLines[-1])} of 87").encode()
    checks.check("cut short: standard error", result.stderr.rstrip(b"\r\n") == want,
                 f"{result.stderr!r}, expected {want!r}")
    checks.check("cut short: console", b"Input past end of file in module STVCONV " in
                 result.stdout, repr(result.stdout))
    checks.check("cut short: .POS", cutPos == b"\r\n".join(lines[:3 + len(cutLines) - 1]) + b"\r\n",
                 repr(cutPos[-120:]))
    checks.check("cut short: .ST", cutSt == START_STATE.replace(b"flyby", b"cut"), repr(cutSt))

    print(f"flyby: {checks.passed} passed, {checks.failed} failed")
    sys.exit(1 if checks.failed else 0)


if __name__ == "__main__":
    main()
