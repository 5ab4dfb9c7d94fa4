#!/usr/bin/env python3
"""Runs cfgtables over the public files in testdata/ and checks what it does.

Each case lays out a fresh folder with its files, runs the program there with
its arguments, and then compares the exit status, standard output and standard
error (LF line ends; CR LF under --windows, where {sep} is a backslash) and
the whole folder: it must hold the case's files, overlaid by the files the case
expects to be written, and nothing else (no temporary file, no half table).
"""

import os
import re
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (SUITE_OPTION, compare_trees, program_arguments,  # noqa: E402
                            program_parser, read, report_cases, run_program, show, write)

TESTDATA = None
SUITE = None


def data(name):
    return read(os.path.join(TESTDATA, name))


def suite(name):
    return read(os.path.join(SUITE, name))


def lines(*texts):
    return "".join(text + "\n" for text in texts)


def usage(reason):
    return lines("cfgtables: " + reason,
                 "Usage: cfgtables update [DIR] [OPTIONS]",
                 "       cfgtables leapsecs|dut1|obscodes SOURCE [OPTIONS]",
                 "       cfgtables check [DIR]",
                 "Try 'cfgtables --help' for more information.")


def cases():
    sample_leapsecs = suite("CFG/LEAPSECS.DAT")
    sample_dut1 = suite("CFG/DUT1.DAT")
    codes = data("OBSCODES-extract.DIS")
    leap_second = data("Leap_Second.dat")
    expired = ("cfgtables: warning: Leap_Second.dat:7: the file expired on 2023-06-28: a newer "
               "one may list a later leap second")
    # Updated in July 2022, the file's last row is of 2017: true, and what a file cut short at
    # a line end would say as well.
    updated = ("cfgtables: warning: Leap_Second.dat:4: the file is updated through 2022-07, years "
               "after its last leap second (2017-01-01): right if none came since, else the file "
               "is cut short")
    stale = ("warning: ends 2022-10-01, more than 6 months before today: every later time takes "
             "its last row (cfgtables dut1 finals2000A.all makes a new one)")
    # 1978-01-01 0.6492998 s, 1978-04-01 0.3487807 s: the worst drift between two rows.
    gaps = ("warning: rows up to 92 days apart, and OBSCONVT takes a row's UT1-UTC up to the next "
            "row: 0.301 s off at the end of the gap from 1978-01-01 to 1978-04-01 (a daily table "
            "is off by 0.002 s at most: cfgtables dut1 finals2000A.all)")
    sample_report = [
        "LEAPSECS.DAT: 28 rows, 1972-01-01 to 2017-01-01, last leap second 2017-01-01 (TAI-UTC "
        "37 s)",
        "DUT1.DAT: 188 rows, 1976-01-01 to 2022-10-01, up to 92 days apart",
        "DUT1.DAT: " + gaps,
        "DUT1.DAT: " + stale,
    ]
    codes_line = "OBSCODES.DIS: 28 codes, 000 to X05"

    def tables(leapsecs=sample_leapsecs, dut1=sample_dut1, obscodes=codes):
        files = {}
        for name, content in (("LEAPSECS.DAT", leapsecs), ("DUT1.DAT", dut1),
                              ("OBSCODES.DIS", obscodes)):
            if content is not None:
                files["T/" + name] = content
        return files

    def report(*findings, prefix="T{sep}"):
        return lines(*[prefix + finding for finding in findings[:-1]], findings[-1])

    return [
        # ---- Making the tables from the public files ----
        dict(name="leapsecs from Leap_Second.dat is the sample table",
             files={"Leap_Second.dat": leap_second},
             args=["leapsecs", "Leap_Second.dat", "-o", "LEAPSECS.DAT"],
             stdout=lines("wrote LEAPSECS.DAT: 28 rows, 1972-01-01 to 2017-01-01, last leap second "
                          "2017-01-01 (TAI-UTC 37 s)"),
             stderr=lines(expired, updated), written={"LEAPSECS.DAT": sample_leapsecs}),
        dict(name="leapsecs from tai-utc.dat leaves out the rows before 1972",
             files={"tai-utc.dat": data("tai-utc.dat")},
             args=["leapsecs", "-o", "LEAPSECS.DAT", "tai-utc.dat"],
             stdout=lines("wrote LEAPSECS.DAT: 28 rows, 1972-01-01 to 2017-01-01, last leap second "
                          "2017-01-01 (TAI-UTC 37 s)"),
             stderr=lines("cfgtables: tai-utc.dat:1: left out lines 1 to 13, the rows before 1972: "
                          "TAI-UTC drifted then, and LEAPSECS.DAT holds steps only"),
             written={"LEAPSECS.DAT": sample_leapsecs}),
        dict(name="leapsecs replaces the table OBSCONVT reads from USERDATA",
             files={"suite/USERDATA/Leap_Second.dat": leap_second,
                    "suite/CFG/LEAPSECS.DAT": data("LEAPSECS-oldest-first.DAT")},
             cwd="suite/USERDATA", args=["leapsecs", "Leap_Second.dat"],
             stdout=lines("wrote ..{sep}CFG{sep}LEAPSECS.DAT: 28 rows, 1972-01-01 to 2017-01-01, "
                          "last leap second 2017-01-01 (TAI-UTC 37 s)"),
             stderr=None, written={"suite/CFG/LEAPSECS.DAT": sample_leapsecs,
                                   "suite/CFG/LEAPSECS.DAT.previous":
                                   data("LEAPSECS-oldest-first.DAT")}),
        dict(name="the table in a lower-case cfg folder keeps its name",
             files={"suite/USERDATA/Leap_Second.dat": leap_second,
                    "suite/cfg/leapsecs.dat": data("LEAPSECS-oldest-first.DAT")},
             cwd="suite/USERDATA", args=["leapsecs", "Leap_Second.dat"], only="posix",
             stdout=lines("wrote ../cfg/leapsecs.dat: 28 rows, 1972-01-01 to 2017-01-01, "
                          "last leap second 2017-01-01 (TAI-UTC 37 s)"),
             stderr=None, written={"suite/cfg/leapsecs.dat": sample_leapsecs,
                                   "suite/cfg/leapsecs.dat.previous":
                                   data("LEAPSECS-oldest-first.DAT")}),
        dict(name="dut1 quarterly from 1976 from C04 is the sample table",
             files={"c04.txt": data("eopc04_IAU2000.62-now.first-of-month")},
             args=["dut1", "c04.txt", "--quarterly", "--from", "1976", "-o", "DUT1.DAT"],
             stdout=lines("wrote DUT1.DAT: 188 rows, 1976-01-01 to 2022-10-01"),
             stderr=lines("cfgtables: warning: c04.txt:576: the rows end 2022-10-01, more than 6 "
                          "months before today (finals2000A.all runs a year ahead)"),
             written={"DUT1.DAT": sample_dut1}),
        dict(name="dut1 daily from C04 carries the leap second's jump",
             files={"c04.txt": data("eopc04_IAU2000.62-now.extract")},
             args=["dut1", "c04.txt", "-o", "DUT1.DAT"],
             stdout=lines("wrote DUT1.DAT: 10 rows, 2016-12-29 to 2022-11-29"),
             stderr=None, written={"DUT1.DAT": data("DUT1-daily-from-c04-extract.DAT")}),
        dict(name="dut1 from finals2000A.all takes final and predicted rows",
             files={"finals2000A.all": data("finals2000A.all.extract")},
             args=["dut1", "finals2000A.all", "-o", "DUT1.DAT"],
             stdout=lines("wrote DUT1.DAT: 30 rows, 1973-01-02 to 2026-09-20; left out 10 days "
                          "without UT1-UTC"),
             stderr=None, written={"DUT1.DAT": data("DUT1-daily-from-finals-extract.DAT")}),
        dict(name="dut1 with no row left from the year asked for",
             files={"c04.txt": data("eopc04_IAU2000.62-now.extract")},
             args=["dut1", "c04.txt", "--from", "2100", "-o", "DUT1.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: c04.txt: no row is left from 2100 (the rows run from "
                          "2016-12-29 to 2022-11-29)")),
        dict(name="obscodes from ObsCodes.html",
             files={"ObsCodes.html": data("ObsCodes-extract.html")},
             args=["obscodes", "ObsCodes.html", "-o", "OBSCODES.DIS"],
             stdout=lines("wrote OBSCODES.DIS: 28 codes (5 codes without constants, as space and "
                          "roving ones, with zeros)"),
             stderr="", written={"OBSCODES.DIS": codes}),
        dict(name="obscodes from the JSON gives the same table",
             files={"obscodes.json": data("obscodes-extract.json")},
             args=["obscodes", "obscodes.json", "-o", "OBSCODES.DIS"],
             stdout=lines("wrote OBSCODES.DIS: 28 codes (5 codes without constants, as space and "
                          "roving ones, with zeros)"),
             stderr="", written={"OBSCODES.DIS": codes}),

        # ---- Bad sources: exit 2, a message naming file and line, no table ----
        dict(name="a truncated Leap_Second.dat, cut inside its last row",
             files={"Leap_Second.dat": leap_second[:-3], "LEAPSECS.DAT": b"old table\r\n"},
             args=["leapsecs", "Leap_Second.dat", "-o", "LEAPSECS.DAT"], status=2, stdout="",
             stderr=lines('cfgtables: Leap_Second.dat:41: not a Leap_Second.dat row (MJD, day, '
                          'month, year, TAI-UTC): "    57754.0    1  1 2017       "')),
        dict(name="a truncated Leap_Second.dat, cut inside the last number",
             files={"Leap_Second.dat": leap_second[:-2]},
             args=["leapsecs", "Leap_Second.dat", "-o", "LEAPSECS.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: Leap_Second.dat:41: the file ends inside its last row, after "
                          "32 of the 33 columns of a row (truncated file?)")),
        dict(name="a truncated C04 file",
             files={"c04.txt": data("eopc04_IAU2000.62-now.first-of-month")[:-40]},
             args=["dut1", "c04.txt", "-o", "DUT1.DAT"], status=2, stdout="",
             stderr_pattern=r"cfgtables: c04\.txt:577: not a whole EOP C04 row of 16 numbers "
                            r"\(truncated file\?\): \"2022  11   1 .*\"\n"),
        dict(name="a truncated finals2000A.all",
             files={"finals2000A.all": b"\n".join(data("finals2000A.all.extract").split(b"\n")[:20])
                    + b"\n" + data("finals2000A.all.extract").split(b"\n")[20][:64]},
             args=["dut1", "finals2000A.all", "-o", "DUT1.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: finals2000A.all:21: the row ends inside UT1-UTC "
                          "(truncated file?)")),
        dict(name="a truncated JSON",
             files={"obscodes.json": data("obscodes-extract.json")[:5000]},
             args=["obscodes", "obscodes.json", "-o", "OBSCODES.DIS"], status=2, stdout="",
             stderr=lines("cfgtables: obscodes.json:176: the JSON ends too early (truncated "
                          "file?)")),
        dict(name="a JSON with a syntax error",
             files={"obscodes.json":
                    data("obscodes-extract.json").replace(b'"001": {', b'"001" {')},
             args=["obscodes", "obscodes.json", "-o", "OBSCODES.DIS"], status=2, stdout="",
             stderr_pattern=r"cfgtables: obscodes\.json:20: not valid JSON \(syntax error .*\)\n"),
        dict(name="a JSON of another shape",
             files={"obscodes.json": b'[{"obscode": "000"}]\n'},
             args=["obscodes", "obscodes.json", "-o", "OBSCODES.DIS"], status=2, stdout="",
             stderr=lines("cfgtables: obscodes.json:1: not the MPC's observatory-code JSON: it "
                          "must be an object of codes")),
        dict(name="a binary file",
             files={"Leap_Second.dat.gz": b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03"},
             args=["leapsecs", "Leap_Second.dat.gz", "-o", "LEAPSECS.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: Leap_Second.dat.gz:1: binary data (byte 0x1F), not a "
                          "text file")),
        dict(name="binary bytes after text lines",
             files={"finals2000A.all": data("finals2000A.all.extract")[:400] + b"\x00\x00"},
             args=["dut1", "finals2000A.all", "-o", "DUT1.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: finals2000A.all:3: binary data (byte 0x00), not a text "
                          "file")),
        dict(name="an empty file",
             files={"empty.html": b""},
             args=["obscodes", "empty.html", "-o", "OBSCODES.DIS"], status=2, stdout="",
             stderr=lines("cfgtables: empty.html:1: the file is empty")),
        dict(name="ObsCodes.html is not a leap-second file",
             files={"ObsCodes.html": data("ObsCodes-extract.html")},
             args=["leapsecs", "ObsCodes.html", "-o", "LEAPSECS.DAT"], status=2, stdout="",
             stderr=lines('cfgtables: ObsCodes.html:1: not a leap-second file (IERS '
                          'Leap_Second.dat '
                          'or USNO tai-utc.dat): "<pre>"')),
        dict(name="Leap_Second.dat is not an EOP series",
             files={"Leap_Second.dat": leap_second},
             args=["dut1", "Leap_Second.dat", "-o", "DUT1.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: Leap_Second.dat:1: not an IERS EOP 14 C04 or finals2000A.all "
                          "file: no row of either")),
        dict(name="tai-utc.dat is not an observatory list",
             files={"tai-utc.dat": data("tai-utc.dat")},
             args=["obscodes", "tai-utc.dat", "-o", "OBSCODES.DIS"], status=2, stdout="",
             stderr=lines('cfgtables: tai-utc.dat:1: not an MPC ObsCodes.html or JSON file: no '
                          'title line "Code  Long.   cos      sin    Name"')),
        dict(name="a missing source",
             args=["dut1", "finals2000A.all", "-o", "DUT1.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: finals2000A.all: no such file")),
        dict(name="a table into a folder that does not exist",
             files={"Leap_Second.dat": leap_second},
             args=["leapsecs", "Leap_Second.dat", "-o", "nowhere/LEAPSECS.DAT"], status=2,
             stdout="",
             stderr=lines(expired, updated,
                          "cfgtables: nowhere/LEAPSECS.DAT: cannot be written (does its directory "
                          "exist, and may it be written?)")),

        # ---- Bad use: the reason, the usage line, and nothing written ----
        dict(name="no command", args=[], status=2, stdout="", stderr=usage("missing COMMAND")),
        dict(name="an option of another command",
             files={"x.dat": b"x\n"}, args=["leapsecs", "x.dat", "--quarterly"], status=2,
             stdout="", stderr=usage("unknown option '--quarterly' for leapsecs")),
        dict(name="a year that is not one",
             files={"x.dat": b"x\n"}, args=["dut1", "x.dat", "--from", "76a"], status=2,
             stdout="", stderr=usage("--from needs a year such as 1976, not '76a'")),
        dict(name="version", args=["--version"], stderr="", stdout_pattern=r"cfgtables \S+\n"),
        dict(name="help", args=["check", "--help"], stderr="",
             stdout_pattern=r"Usage: cfgtables update \[DIR\] \[OPTIONS\]\n"
                            r"       cfgtables leapsecs\|dut1\|obscodes SOURCE \[OPTIONS\]\n"
                            r"       cfgtables check \[DIR\]\n"
                            r"(.*\n)+Exit status:\n  0    done; .*\n(.*\n)+"),

        # ---- Checking an installation ----
        dict(name="check passes the sample installation, the stale DUT1.DAT a warning",
             files={"suite/CFG/LEAPSECS.DAT": sample_leapsecs, "suite/CFG/DUT1.DAT": sample_dut1,
                    "suite/CFG/OBSCODES.DIS": suite("CFG/OBSCODES.DIS"),
                    "suite/USERDATA/433.neo": b""},
             cwd="suite/USERDATA", args=["check"],
             stdout=lines("tables in ..{sep}CFG{sep}, where OBSCONVT looks from here",
                          *["..{sep}CFG{sep}" + line for line in sample_report],
                          "..{sep}CFG{sep}OBSCODES.DIS: 2675 codes, 000 to Z99",
                          "no errors, 2 warnings: OBSCONVT reads these tables right"),
             stderr=""),
        dict(name="check finds a leap-second table oldest first",
             files=tables(leapsecs=data("LEAPSECS-oldest-first.DAT")), args=["check", "T"],
             status=1,
             stdout=report(sample_report[0],
                           "LEAPSECS.DAT:2: error: rows out of order: 1972-07-01 follows the older "
                           "1972-01-01 (so do 26 more rows); OBSCONVT needs the newest row first",
                           "LEAPSECS.DAT: error: for 2017-01-01 OBSCONVT takes TAI-UTC 10 s, "
                           "where the row of line 28 means 37 s; so for the dates of 26 more rows",
                           *sample_report[1:], codes_line,
                           "2 errors, 2 warnings: OBSCONVT would give wrong results or stop "
                           "with these tables"),
             stderr=""),
        dict(name="check reads LF line ends right, and warns of them",
             files=tables(leapsecs=data("LEAPSECS-27rows-LF-only.DAT")), args=["check", "T"],
             stdout=report(
                 "LEAPSECS.DAT: 27 rows, 1972-07-01 to 2017-01-01, last leap second 2017-01-01 "
                 "(TAI-UTC 37 s)",
                 "LEAPSECS.DAT: warning: LF line ends (27 lines): this OBSCONVT reads them, older "
                 "copies run the lines together",
                 *sample_report[1:], codes_line,
                 "no errors, 3 warnings: OBSCONVT reads these tables right"),
             stderr=""),
        dict(name="check warns of the drifting rows before 1972",
             files=tables(leapsecs=data("LEAPSECS-from-tai-utc-with-pre1972.DAT")),
             args=["check", "T"],
             stdout=report("LEAPSECS.DAT: 41 rows, 1961-01-01 to 2017-01-01, last leap second "
                           "2017-01-01 (TAI-UTC 37 s)",
                           "LEAPSECS.DAT:29: warning: 13 rows before 1972, when TAI-UTC "
                           "drifted: a table "
                           "of steps is only near it then",
                           *sample_report[1:], codes_line,
                           "no errors, 3 warnings: OBSCONVT reads these tables right"),
             stderr=""),
        dict(name="check finds an empty line at the end",
             files=tables(dut1=sample_dut1 + b"\r\n"), args=["check", "T"], status=1,
             stdout=report(*sample_report[:2],
                           'DUT1.DAT: error: OBSCONVT stops reading this table with "Input '
                           'past end of file"',
                           "DUT1.DAT:189: error: an empty line at the end, which OBSCONVT "
                           "reads as a row: "
                           "delete it",
                           *sample_report[2:], codes_line,
                           "2 errors, 2 warnings: OBSCONVT would give wrong results or stop "
                           "with these tables"),
             stderr=""),
        dict(name="check finds a line that does not parse, a duplicate code and no 500",
             files=tables(obscodes=b"000,   0.62411,    0.77873,     0.0000\r\n"
                                   b"G96,  0.845107,   0.533611,  249.2112x\r\n"
                                   b"001,   0.62992,    0.77411,     0.1542\r\n"
                                   b"000,   0.62411,    0.77873,     0.0001\r\n"),
             args=["check", "T"], status=1,
             stdout=report(*sample_report,
                           "OBSCODES.DIS: 3 codes, 000 to 001",
                           'OBSCODES.DIS:2: error: not a code, a comma and three numbers: '
                           '"G96,  0.845107,   0.533611,  249.2112x"',
                           "OBSCODES.DIS:4: error: the code 000 again (first on line 1), with "
                           "other constants: OBSCONVT uses only the first",
                           "OBSCODES.DIS: error: no code 500 (the geocentre): OBSCONVT gives a "
                           "code it does not know the constants of the first row, 000",
                           "3 errors, 2 warnings: OBSCONVT would give wrong results or stop "
                           "with these tables"),
             stderr=""),
        dict(name="check finds a missing table",
             files=tables(dut1=None), args=["check", "T"], status=1,
             stdout=report(sample_report[0],
                           'DUT1.DAT: error: missing: OBSCONVT stops with "File not found" '
                           'when times are to be in UT',
                           codes_line,
                           "1 error: OBSCONVT would give wrong results or stop with these tables"),
             stderr=""),
        dict(name="check of a folder named with a separator at its end",
             files=tables(), args=["check", "T/"],
             stdout=report(*sample_report, codes_line,
                           "no errors, 2 warnings: OBSCONVT reads these tables right", prefix="T/"),
             stderr=""),
        dict(name="check of a folder that does not exist", args=["check", "nowhere"], status=2,
             stdout="", stderr=lines("cfgtables: nowhere: no such directory")),
        dict(name="check of a table that is an endless device", only="posix",
             files=tables(), setup=lambda root: link(root, "T/DUT1.DAT", "/dev/zero", replace=True),
             args=["check", "T"], status=2, stdout="",
             stderr=lines("cfgtables: T/DUT1.DAT: larger than 64 MB: no table or table source is "
                          "that large")),
        dict(name="check warns of the gap of a table with nothing between 1973 and 2026",
             files=tables(dut1=data("DUT1-daily-from-finals-extract.DAT")), args=["check", "T"],
             # After the row of 1973-01-11 (0.7792 s), UT1-UTC may reach -0.9 s: 1.6792 s off.
             stdout=report(sample_report[0],
                           "DUT1.DAT: 30 rows, 1973-01-02 to 2026-09-20, up to 19469 days apart",
                           "DUT1.DAT: warning: rows up to 19469 days apart, and OBSCONVT takes a "
                           "row's UT1-UTC up to the next row: up to 1.679 s off in the gap from "
                           "1973-01-11 to 2026-05-02 (a daily table is off by 0.002 s at most: "
                           "cfgtables dut1 finals2000A.all)",
                           codes_line, "no errors, 1 warning: OBSCONVT reads these tables right"),
             stderr=""),
    ] + hazard_cases(sample_leapsecs, sample_dut1, codes, leap_second, expired, updated)


def link(root, name, target, replace=False):
    """Makes `name` (below `root`) a symbolic link to `target`; returns the entry that the tree
    of the folder then shows for it."""
    path = os.path.join(root, name)
    if replace:
        os.remove(path)
    os.symlink(target, path)
    return {name: ("link", target)}


def device(root, name):
    """Makes `name` a character device like /dev/null (mknod as root, else a link to it)."""
    path = os.path.join(root, name)
    try:
        os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        return {name: ("device",)}
    except PermissionError:
        return link(root, name, "/dev/null")


def fifo(root, name):
    os.mkfifo(os.path.join(root, name))
    return {name: ("fifo",)}


def hazard_cases(sample_leapsecs, sample_dut1, codes, leap_second, expired, updated):
    """The hazards of targets and sources, and the tables that would be worse than the ones they
    replace."""
    tai_utc = data("tai-utc.dat")
    oldest_first = data("LEAPSECS-oldest-first.DAT")
    left_out = ("cfgtables: tai-utc.dat:1: left out lines 1 to 13, the rows before 1972: TAI-UTC "
                "drifted then, and LEAPSECS.DAT holds steps only")
    wrote_leapsecs = ("28 rows, 1972-01-01 to 2017-01-01, last leap second 2017-01-01 (TAI-UTC "
                      "37 s)")
    sample_summary = "28 rows, 1972-01-01 to 2017-01-01, last leap second 2017-01-01 (TAI-UTC 37 s)"
    not_regular = "not a regular file: a table is only written into a file"
    # Leap_Second.dat cut at a line end after 20 of its 28 rows: a table 8 s short after 1994.
    cut_leap_second = b"\n".join(leap_second.split(b"\n")[:33]) + b"\n"
    finals = data("finals2000A.all.extract")
    dut1_before = ("cfgtables: ..{sep}CFG{sep}DUT1.DAT before: 188 rows, 1976-01-01 to "
                   "2022-10-01, up to 92 days apart")
    dut1_after = ("cfgtables: ..{sep}CFG{sep}DUT1.DAT after:  30 rows, 1973-01-02 to "
                  "2026-09-20, up to 19469 days apart")
    # All 188 rows of the sample table lie between the January rows of 1973 and the May rows of
    # 2026.
    dut1_lost = ("the new table lacks 188 rows between 1973-01-11 and 2026-05-02, where the new "
                 "rows are 19469 days apart")
    suite_files = {"suite/USERDATA/finals2000A.all": finals, "suite/CFG/DUT1.DAT": sample_dut1}
    return [
        # ---- Targets ----
        dict(name="a device as the target is refused", only="posix",
             files={"tai-utc.dat": tai_utc}, setup=lambda root: device(root, "mynull"),
             args=["leapsecs", "tai-utc.dat", "-o", "mynull"], status=2, stdout="",
             stderr=lines("cfgtables: mynull: is a device, " + not_regular)),
        dict(name="a FIFO as the target is refused", only="posix",
             files={"tai-utc.dat": tai_utc}, setup=lambda root: fifo(root, "myfifo"),
             args=["leapsecs", "tai-utc.dat", "-o", "myfifo"], status=2, stdout="",
             stderr=lines("cfgtables: myfifo: is a pipe (FIFO), " + not_regular)),
        dict(name="/dev/stdout on a pipe is refused, not replaced", only="posix",
             files={"tai-utc.dat": tai_utc}, args=["leapsecs", "tai-utc.dat", "-o", "/dev/stdout"],
             status=2, stdout="",
             stderr=lines("cfgtables: /dev/stdout: is a pipe (FIFO), " + not_regular)),
        dict(name="-o - writes the table to standard output",
             files={"tai-utc.dat": tai_utc}, args=["leapsecs", "tai-utc.dat", "-o", "-"],
             stdout_bytes=sample_leapsecs,
             stderr=lines(left_out, "cfgtables: wrote standard output: " + wrote_leapsecs)),
        dict(name="a link planted at a temporary name is not followed", only="posix",
             files={"suite/USERDATA/tai-utc.dat": tai_utc, "suite/CFG/LEAPSECS.DAT": oldest_first,
                    "suite/CFG/victim.txt": b"victim\n"},
             setup=lambda root: link(root, "suite/CFG/LEAPSECS.DAT.cfgtables-new", "victim.txt"),
             cwd="suite/USERDATA", args=["leapsecs", "tai-utc.dat"],
             stdout=lines("wrote ..{sep}CFG{sep}LEAPSECS.DAT: " + wrote_leapsecs), stderr=None,
             written={"suite/CFG/LEAPSECS.DAT": sample_leapsecs,
                      "suite/CFG/LEAPSECS.DAT.previous": oldest_first}),
        dict(name="a table that is a link to a shared copy is written through", only="posix",
             files={"suite/USERDATA/Leap_Second.dat": leap_second,
                    "shared/LEAPSECS.DAT": oldest_first, "suite/CFG/DUT1.DAT": sample_dut1},
             setup=lambda root: link(root, "suite/CFG/LEAPSECS.DAT", "../../shared/LEAPSECS.DAT"),
             cwd="suite/USERDATA", args=["leapsecs", "Leap_Second.dat"],
             stdout=lines("wrote ..{sep}CFG{sep}LEAPSECS.DAT: " + wrote_leapsecs),
             stderr=lines(expired, updated,
                          "cfgtables: ..{sep}CFG{sep}LEAPSECS.DAT before: " + sample_summary,
                          "cfgtables: ..{sep}CFG{sep}LEAPSECS.DAT after:  " + sample_summary),
             written={"shared/LEAPSECS.DAT": sample_leapsecs,
                      "shared/LEAPSECS.DAT.previous": oldest_first}),
        dict(name="the source as its own target is refused",
             files={"Leap_Second.dat": leap_second},
             args=["leapsecs", "Leap_Second.dat", "-o", "Leap_Second.dat"], status=2, stdout="",
             stderr=lines("cfgtables: Leap_Second.dat: is the source file itself: a table never "
                          "replaces its source")),
        dict(name="the source as its own target under another name is refused", only="posix",
             files={"Leap_Second.dat": leap_second},
             setup=lambda root: link(root, "LEAPSECS.DAT", "Leap_Second.dat"),
             args=["leapsecs", "Leap_Second.dat", "-o", "LEAPSECS.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: LEAPSECS.DAT: is the source file itself: a table never "
                          "replaces its source")),

        # ---- Sources ----
        dict(name="an endless device as the source is refused at 64 MB", only="posix",
             args=["leapsecs", "/dev/zero", "-o", "LEAPSECS.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: /dev/zero: larger than 64 MB: no table or table source is "
                          "that large")),
        dict(name="an endless pipe as the source is refused at 64 MB", only="posix",
             stdin_command=["yes"], args=["leapsecs", "-", "-o", "LEAPSECS.DAT"], status=2,
             stdout="",
             stderr=lines("cfgtables: standard input: larger than 64 MB: no table or table source "
                          "is that large")),
        dict(name="- reads the source from standard input",
             stdin=tai_utc, args=["leapsecs", "-", "-o", "LEAPSECS.DAT"],
             stdout=lines("wrote LEAPSECS.DAT: " + wrote_leapsecs),
             stderr=lines("cfgtables: standard input:1: left out lines 1 to 13, the rows before "
                          "1972: TAI-UTC drifted then, and LEAPSECS.DAT holds steps only"),
             written={"LEAPSECS.DAT": sample_leapsecs}),
        dict(name="finals2000A.all cut at 5,000 bytes inside a row is refused",
             files={"finals2000A.all": finals[:5000]},
             args=["dut1", "finals2000A.all", "-o", "DUT1.DAT"], status=2, stdout="",
             stderr=lines("cfgtables: finals2000A.all:27: the file ends inside its last row, "
                          "after 164 of the 185 columns of a row (truncated file?)")),

        # ---- Worse tables ----
        dict(name="Leap_Second.dat cut at a line end does not replace a table with later rows",
             files={"suite/USERDATA/Leap_Second.dat": cut_leap_second,
                    "suite/CFG/LEAPSECS.DAT": sample_leapsecs},
             cwd="suite/USERDATA", args=["leapsecs", "Leap_Second.dat", "--force"], status=2,
             stdout="",
             stderr=lines(expired,
                          "cfgtables: ..{sep}CFG{sep}LEAPSECS.DAT before: " + sample_summary,
                          "cfgtables: ..{sep}CFG{sep}LEAPSECS.DAT after:  20 rows, 1972-01-01 to "
                          "1994-07-01, last leap second 1994-07-01 (TAI-UTC 29 s)",
                          "cfgtables: ..{sep}CFG{sep}LEAPSECS.DAT: not replaced: "
                          "Leap_Second.dat:4: the file is updated through 2022-07, years after "
                          "its last leap second (1994-07-01), and the table in place holds a "
                          "later one (2017-01-01): the file is cut short")),
        dict(name="Leap_Second.dat cut at a line end is written where no table is, with a warning",
             files={"Leap_Second.dat": cut_leap_second},
             args=["leapsecs", "Leap_Second.dat", "-o", "LEAPSECS.DAT"],
             stdout=lines("wrote LEAPSECS.DAT: 20 rows, 1972-01-01 to 1994-07-01, last leap "
                          "second 1994-07-01 (TAI-UTC 29 s)"),
             stderr=lines(expired,
                          "cfgtables: warning: Leap_Second.dat:4: the file is updated through "
                          "2022-07, years after its last leap second (1994-07-01): right if none "
                          "came since, else the file is cut short"),
             written={"LEAPSECS.DAT": sample_leapsecs[-20 * 15:]}),
        dict(name="a finals extract with nothing from 1973 to 2026 does not replace DUT1.DAT",
             files=suite_files, cwd="suite/USERDATA", args=["dut1", "finals2000A.all"], status=2,
             stdout="",
             stderr=lines(dut1_before, dut1_after,
                          "cfgtables: ..{sep}CFG{sep}DUT1.DAT: not replaced: " + dut1_lost +
                          "; --force replaces it all the same")),
        dict(name="--dry-run says what would be refused and writes nothing",
             files=suite_files, cwd="suite/USERDATA",
             args=["dut1", "finals2000A.all", "--dry-run"], status=2, stdout="",
             stderr=lines(dut1_before, dut1_after,
                          "cfgtables: ..{sep}CFG{sep}DUT1.DAT: would not be replaced: " +
                          dut1_lost + "; --force replaces it all the same")),
        dict(name="--force replaces it, says what was lost and keeps the old table",
             files=suite_files, cwd="suite/USERDATA", args=["dut1", "--force", "finals2000A.all"],
             stdout=lines("wrote ..{sep}CFG{sep}DUT1.DAT: 30 rows, 1973-01-02 to 2026-09-20; "
                          "left out 10 days without UT1-UTC"),
             stderr=lines(dut1_before, dut1_after,
                          "cfgtables: warning: ..{sep}CFG{sep}DUT1.DAT: replaced with --force, "
                          "losing " + dut1_lost[len("the new table lacks "):]),
             written={"suite/CFG/DUT1.DAT": data("DUT1-daily-from-finals-extract.DAT"),
                      "suite/CFG/DUT1.DAT.previous": sample_dut1}),
        dict(name="--dry-run of a table that may be written",
             files={"tai-utc.dat": tai_utc, "LEAPSECS.DAT": oldest_first},
             args=["leapsecs", "tai-utc.dat", "-o", "LEAPSECS.DAT", "--dry-run"],
             stdout=lines("would write LEAPSECS.DAT: " + wrote_leapsecs),
             stderr=lines(left_out, "cfgtables: LEAPSECS.DAT before: " + sample_summary,
                          "cfgtables: LEAPSECS.DAT after:  " + sample_summary)),
        dict(name="a table the same as the one in place is left as it is",
             files={"tai-utc.dat": tai_utc, "LEAPSECS.DAT": sample_leapsecs,
                    "LEAPSECS.DAT.previous": oldest_first},
             args=["leapsecs", "tai-utc.dat", "-o", "LEAPSECS.DAT"],
             stdout=lines("unchanged LEAPSECS.DAT: " + wrote_leapsecs),
             stderr=lines(left_out, "cfgtables: LEAPSECS.DAT before: " + sample_summary,
                          "cfgtables: LEAPSECS.DAT after:  " + sample_summary)),
        dict(name="obscodes that lose a code are refused, and other constants are shown",
             files={"ObsCodes.html": data("ObsCodes-extract.html"),
                    "OBSCODES.DIS": codes.replace(b"  0.1542", b"  0.1543")
                    + b"Z99,  0.000000,   0.000000,    0.00000\r\n"},
             args=["obscodes", "ObsCodes.html", "-o", "OBSCODES.DIS"], status=2, stdout="",
             stderr=lines("cfgtables: OBSCODES.DIS before: 29 codes, 000 to Z99",
                          "cfgtables: OBSCODES.DIS after:  28 codes, 000 to X05",
                          "cfgtables: OBSCODES.DIS: 1 code removed: Z99",
                          "cfgtables: OBSCODES.DIS: 1 code with other constants: 001",
                          "cfgtables: OBSCODES.DIS: not replaced: the new table lacks 1 code of "
                          "the table in place: Z99; --force replaces it all the same")),
    ]


def tree(root):
    """Each file below `root` and its bytes; a link, a device and a FIFO as what they are."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                entry = ("link", os.readlink(path))
            elif stat.S_ISCHR(mode):
                entry = ("device",)
            elif stat.S_ISFIFO(mode):
                entry = ("fifo",)
            else:
                entry = read(path)
            files[os.path.relpath(path, root).replace(os.sep, "/")] = entry
    return files


def compare_text(what, got, want, pattern, problems):
    if pattern is not None:
        if not re.fullmatch(pattern, got):
            problems.append(f"{what}\n  got:     {show(got)}\n  pattern: {pattern}")
    elif want is not None and got != want:
        problems.append(f"{what}\n  got:  {show(got)}\n  want: {show(want)}")


def run_case(case, program, windows):
    problems = []
    if case.get("only") and case["only"] != ("windows" if windows else "posix"):
        return None
    with tempfile.TemporaryDirectory(prefix="cfgtables-") as root:
        for name, content in case.get("files", {}).items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            write(path, content)
        made = case["setup"](root) if "setup" in case else {}
        cwd = os.path.join(root, case.get("cwd", ""))
        os.makedirs(cwd, exist_ok=True)
        if "stdin_command" in case:
            feeder = subprocess.Popen(case["stdin_command"], stdout=subprocess.PIPE)
            result = run_program(program + case["args"], cwd, stdin=feeder.stdout)
            feeder.kill()
            feeder.wait()
            feeder.stdout.close()
        else:
            result = run_program(program + case["args"], cwd, stdin=case.get("stdin", b""))
        stdout = result.stdout.decode("latin-1")
        stderr = result.stderr.decode("latin-1")
        if windows:
            stdout = stdout.replace("\r\n", "\n")
            stderr = stderr.replace("\r\n", "\n")
        sep = "\\" if windows else "/"

        def fill(text):
            return None if text is None else text.replace("{sep}", sep)

        status = case.get("status", 0)
        if result.returncode != status:
            problems.append(f"exit status {result.returncode}, expected {status}")
        if "stdout_bytes" in case:
            if result.stdout != case["stdout_bytes"]:
                problems.append(f"stdout\n  got:  {show(result.stdout)}\n"
                                f"  want: {show(case['stdout_bytes'])}")
        else:
            compare_text("stdout", stdout, fill(case.get("stdout")), case.get("stdout_pattern"),
                         problems)
        compare_text("stderr", stderr, fill(case.get("stderr")), case.get("stderr_pattern"),
                     problems)

        want = dict(case.get("files", {}))
        want.update(made)
        want.update(case.get("written", {}))
        compare_trees(want, tree(root), problems)
        if problems:
            problems.append(f"stdout: {show(stdout, 800)}")
            problems.append(f"stderr: {show(stderr, 800)}")
    return problems


def main():
    global TESTDATA, SUITE
    folders = [("--testdata", "folder of the public files"), SUITE_OPTION]
    args = program_arguments(program_parser(__doc__, folders,
                                            program_help="command that starts cfgtables"))
    TESTDATA, SUITE = args.testdata, args.suite
    passed, failed = report_cases((case["name"], run_case(case, args.program, args.windows))
                                  for case in cases())
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
