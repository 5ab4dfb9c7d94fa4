#!/usr/bin/env python3
"""Converts observation files in today's layouts and checks them against their classic forms.

Every export sample must give the console report, .POS file and MILRESID.DAT of the same
observations written in the classic layout (its .as-v1.rwo), with LF line ends as with CR LF, in
both dialogues (discarding with TT, keeping all with UT). The whole (433) Eros file as served in
December 2025 must give what the classic 433.neo gives, with the RMS figures of that data. The
one difference: the classic forms have no position lines, so there a roving observer keeps the
site of its code, where the file as served gives the site that this script works out from its
position line. Tables and classic files with LF line ends must give the bytes of their CR LF
forms. The files of the MPC and JPL (MPC 80-column lines, ADES in PSV and XML, the JPL radar
service's JSON) must give what their classic forms give wherever those come from the file (the
hand-made edge files too, whose classic forms hold the accuracies the default weights give); where
the file has no residuals the report is "n/a", and where it has no accuracies the classic form's
are not compared. Files in other formats (Horizons tables, TrackStar files, binary data), also
where they show it past a blank line or a header, must be refused with one line on standard
error, the run-time error report and exit status 255, with nothing written.

Usage: formats_test.py --suite examples/suite --formats tests/testdata/formats [--windows] PROGRAM...
"""

import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (FORMATS_OPTION, SUITE_OPTION,  # noqa: E402
                            disguised_foreign_files, geodetic_site, hide_address,
                            program_arguments, program_parser, read, report_problems,
                            roving_sites, run_program, site_text, write)

DIALOGUES = {"YT": "discarding, TT", "NU": "keeping all, UT"}
OUTPUTS = ("out.POS", "MILRESID.DAT")

# The RMS figures of the whole 433 file (RA, declination, angular): discarding, without the
# 1,790 observations from spacecraft and the poor ones (13,220 left); keeping, all 17,023.
EROS_REPORTS = {
    "YT": ["RMS in RA =    0.879", "RMS in DEC =   0.740", "Angular RMS =  1.149"],
    "NU": ["RMS in RA =    9.192", "RMS in DEC =  28.517", "Angular RMS = 29.962"],
}

# What each foreign sample is, by its name.
FOREIGN_KINDS = [
    (re.compile(r"^horizons-"), "a JPL Horizons table"),
    (re.compile(r"^trackstar-"), "a TrackStar file"),
]

# The files of the MPC and JPL and their classic forms, and whether the file has residuals
# (without them the report is "n/a").
MPC_SAMPLES = [
    ("ades/2023MQ5.psv", "ades/2023MQ5.as-v1.rwo", False),
    ("ades/2023MQ5.xml", "ades/2023MQ5.as-v1.rwo", False),
    ("ades/433-extract-with-residuals.psv", "ades/433-extract-with-residuals.as-v1.rwo", True),
    ("ades/433-extract-with-residuals.xml", "ades/433-extract-with-residuals.as-v1.rwo", True),
    ("ades/a4179-radar-extract.psv", "ades/a4179-radar-extract.as-v1.rwo", True),
    ("ades/a4179-radar-extract.xml", "ades/a4179-radar-extract.as-v1.rwo", True),
    ("ades/433-jplradar-api.json", "ades/433-jplradar-api.as-v1.rwo", True),
    ("edge/edge.psv", "edge/edge.as-v1.rwo", True),
    ("edge/edge.xml", "edge/edge.as-v1.rwo", True),
    ("edge/edge-obs80.txt", "edge/edge-obs80.as-v1.rwo", False),
    ("edge/edge-jplradar.json", "edge/edge-jplradar.as-v1.rwo", True),
]
NO_RESIDUALS_REPORT = ["RMS in RA =      n/a", "RMS in DEC =     n/a", "Angular RMS =    n/a"]

# What the edge files warn of, discarding poor observations (the table is ../CFG/OBSCODES.DIS).
EDGE_WARNINGS = {
    "edge/edge-obs80.txt": [
        "1 observation from spacecraft (C51 1) rejected: a .POS line has no place for an observer "
        "off the Earth",
        "1 observation from 1 code not in ../CFG/OBSCODES.DIS (QQ1 1) placed at the geocentre",
        "16 observations without residuals in the file: MILRESID.DAT gives them 0, and the RMS "
        "leaves them out",
        "2 observations that no default weight fits (B72 1, 802 1) weighted 1 arcsec",
    ],
    "edge/edge.psv": [
        "1 observation from 1 code not in ../CFG/OBSCODES.DIS (QQ1 1) placed at the geocentre",
        "1 observation weighted by the observer's rmsRA and rmsDec: the file gives no sigRA and "
        "sigDec",
        "1 observation that no default weight fits (J95 1) weighted 1 arcsec",
        "2 observations that give no position of their own skipped (offset 1, occultation 1)",
    ],
    "edge/edge-jplradar.json": [
        "1 observation from 1 code not in ../CFG/OBSCODES.DIS (-99 1) placed at the geocentre",
        "1 record that holds no observation skipped",
    ],
}
EDGE_WARNINGS["edge/edge.xml"] = EDGE_WARNINGS["edge/edge.psv"]

# The disguised forms of the MPC's and JPL's samples, which read as the samples themselves.
DISGUISED_SOURCES = {
    "2023MQ5-no-version.psv": "ades/2023MQ5.psv",
    "2023MQ5-unspaced-version.psv": "ades/2023MQ5.psv",
    "2023MQ5-leading-blank.psv": "ades/2023MQ5.psv",
    "2023MQ5-blank-first-line.psv": "ades/2023MQ5.psv",
    "a4179-radar-no-version.psv": "ades/a4179-radar-extract.psv",
    "433-jplradar-blank-first-line.json": "ades/433-jplradar-api.json",
    "433-obs80-with-header.txt": "obs80/433-obs80-extract.txt",
}


def to_lf(data):
    return data.replace(b"\r\n", b"\n")


def to_crlf(data):
    return to_lf(data).replace(b"\n", b"\r\n")


class Installation:
    """A copy of the sample installation in which the program runs."""

    def __init__(self, work, suite, program, windows):
        self.root = os.path.join(work, "suite")
        shutil.copytree(os.path.join(suite, "CFG"), os.path.join(self.root, "CFG"))
        self.userdata = os.path.join(self.root, "USERDATA")
        os.mkdir(self.userdata)
        self.program = program
        self.windows = windows

    def put(self, name, data):
        write(os.path.join(self.userdata, name), data)

    def set_table(self, name, data):
        write(os.path.join(self.root, "CFG", name), data)

    def files(self):
        return {name: read(os.path.join(self.userdata, name))
                for name in sorted(os.listdir(self.userdata))}

    def run(self, name, answers):
        """Runs the dialogue on `name`, leaving every file where it is; returns
        the console (after the echoed file name), standard error and status."""
        stdin = (name + "\nout\n" + answers).encode("latin-1")
        result = run_program(self.program, self.userdata, stdin, timeout=600)
        console = hide_address(result.stdout)
        console = console.split(b"\n", 1)[1] if b"\n" in console else console
        return console, result.stderr, result.returncode

    def take_outputs(self):
        """The output files, which it takes away."""
        outputs = {}
        for output in OUTPUTS:
            path = os.path.join(self.userdata, output)
            if os.path.exists(path):
                outputs[output] = read(path)
                os.remove(path)
        return outputs

    def convert(self, name, answers):
        """Runs the dialogue on `name`; returns the console, the status and the
        output files, which it takes away."""
        console, _, status = self.run(name, answers)
        return console, status, self.take_outputs()


def compare(problems, what, got, want):
    for part, a, b in zip(("console", "status", "outputs"), got, want):
        if a != b:
            detail = (sorted(a), sorted(b)) if part == "outputs" and sorted(a) != sorted(b) else ""
            if part == "outputs" and not detail:
                detail = [name for name in a if a[name] != b[name]]
            problems.append(f"{what}: {part} differs {detail if detail else (a, b)}"[:1500])


def compare_with_own_sites(problems, what, got, want, sites):
    """As compare, where `got` comes from a file with position lines and `want` from its classic
    form without them: the .POS lines of the roving observers may differ in their site constants
    alone (columns 47-75), and those of `got` must be `sites`, in any order."""
    console, status, outputs = got
    pos = outputs.get("out.POS", b"").split(b"\r\n")
    want_pos = want[2].get("out.POS", b"").split(b"\r\n")
    own = []
    if len(pos) == len(want_pos):
        for i, (line, want_line) in enumerate(zip(pos, want_pos)):
            if line != want_line and line[:46] == want_line[:46]:
                own.append(line[46:].decode("latin-1"))
                pos[i] = want_line
    if sorted(own) != sorted(sites):
        problems.append(f"{what}: {len(own)} lines with their own site, expected {len(sites)}: "
                        f"{sorted(set(own) ^ set(sites))[:6]}")
    compare(problems, what, (console, status, dict(outputs, **{"out.POS": b"\r\n".join(pos)})),
            want)


def export_lines(data):
    return data.replace(b"\r\n", b"\n").decode("latin-1").split("\n")


def check_samples(inst, formats, problems):
    """Each export sample against its classic form, with CR LF and LF line ends."""
    folder = os.path.join(formats, "rwo")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".as-v1.rwo"):
            continue
        stem = name[: -len(".as-v1.rwo")]
        classic = read(os.path.join(folder, name))
        original = read(os.path.join(folder, stem + ".rwo"))
        inst.put("classic.rwo", classic)
        inst.put("crlf.rwo", to_crlf(original))
        inst.put("lf.rwo", to_lf(original))
        sites = roving_sites(export_lines(original), 3 if "-200col-" in stem else 0)
        for answers, dialogue in DIALOGUES.items():
            want = inst.convert("classic.rwo", answers)
            if want[1] != 0 or not want[2]:
                problems.append(f"{name} ({dialogue}): classic form did not convert")
            for copy in ("crlf.rwo", "lf.rwo"):
                got = inst.convert(copy, answers)
                compare_with_own_sites(problems, f"{stem}.rwo as {copy} ({dialogue})", got, want,
                                       sites)
    # The LF copy that came from the server is the same file as the CR LF one.
    served = read(os.path.join(folder, "v3-197col-433-2025-12-extract.lf.rwo"))
    if served != to_lf(read(os.path.join(folder, "v3-197col-433-2025-12-extract.rwo"))):
        problems.append("the served LF extract is not the CR LF extract with LF line ends")


def check_classic_samples(inst, formats, problems):
    """Classic samples: LF as CR LF; a 6-line header loses no observation."""
    folder = os.path.join(formats, "rwo")
    xk3 = read(os.path.join(folder, "v1-orbfit-2004XK3-extract.rwo"))
    bh84 = read(os.path.join(folder, "v1-orbfit-2003BH84.rwo"))
    # The same observations behind the 7 header lines the classic reading expects.
    bh84_lines = bh84.split(b"\r\n")
    bh84_seven = b"\r\n".join(bh84_lines[:3] + [b"RMSmag  =   0.00000E+00"] + bh84_lines[3:])
    for answers, dialogue in DIALOGUES.items():
        inst.put("xk3.rwo", xk3)
        inst.put("xk3-lf.rwo", to_lf(xk3))
        want = inst.convert("xk3.rwo", answers)
        compare(problems, f"2004XK3 with LF ({dialogue})",
                inst.convert("xk3-lf.rwo", answers), want)
        inst.put("bh84-seven.rwo", bh84_seven)
        want = inst.convert("bh84-seven.rwo", answers)
        numbers = [line[:6] for line in want[2].get("MILRESID.DAT", b"").split(b"\r\n") if line]
        if numbers != [b"     4", b"     5", b"     6", b"     7"]:
            problems.append(f"2003BH84 with 7 header lines: MILRESID.DAT numbers {numbers}")
        for copy, data in (("bh84.rwo", bh84), ("bh84-lf.rwo", to_lf(bh84))):
            inst.put(copy, data)
            compare(problems, f"2003BH84 as {copy} ({dialogue})",
                    inst.convert(copy, answers), want)


def check_whole_eros_file(inst, suite, problems):
    """The whole v3 file as served, against the classic 433.neo; LF tables."""
    userdata = os.path.join(suite, "USERDATA")
    served = read(os.path.join(userdata, "433-v3-2025-12.lf.rwo"))
    inst.put("433-v3-2025-12.lf.rwo", served)
    sites = roving_sites(export_lines(served))
    if len(sites) != 448:
        problems.append(f"433-v3-2025-12.lf.rwo: {len(sites)} roving observers, expected 448")
    neo = read(os.path.join(userdata, "433.neo"))
    inst.put("433.neo", neo)
    inst.put("433-lf.neo", to_lf(neo))
    for answers, dialogue in DIALOGUES.items():
        want = inst.convert("433.neo", answers)
        report = want[0].decode("latin-1").splitlines()[-3:]
        if report != EROS_REPORTS[answers]:
            problems.append(f"433.neo ({dialogue}): report {report}")
        compare_with_own_sites(problems, f"433-v3-2025-12.lf.rwo ({dialogue})",
                               inst.convert("433-v3-2025-12.lf.rwo", answers), want, sites)
        # Every table and the observation file with LF line ends.
        cfg = os.path.join(suite, "CFG")
        for table in sorted(os.listdir(cfg)):
            inst.set_table(table, to_lf(read(os.path.join(cfg, table))))
        compare(problems, f"433.neo and tables with LF ({dialogue})",
                inst.convert("433-lf.neo", answers), want)
        for table in sorted(os.listdir(cfg)):
            inst.set_table(table, read(os.path.join(cfg, table)))
    for name in ("433-v3-2025-12.lf.rwo", "433.neo", "433-lf.neo"):
        os.remove(os.path.join(inst.userdata, name))


def check_lf_leap_seconds(inst, formats, problems):
    """A leap-second table with LF line ends reads as its CR LF form."""
    table = read(os.path.join(formats, "tables", "LEAPSECS-27rows-LF-only.DAT"))
    inst.put("v3.rwo", read(os.path.join(formats, "rwo", "v3-197col-433-2025-12-extract.rwo")))
    inst.set_table("LEAPSECS.DAT", to_crlf(table))
    want = inst.convert("v3.rwo", "YT")
    inst.set_table("LEAPSECS.DAT", table)
    got = inst.convert("v3.rwo", "YT")
    compare(problems, "27-row LF LEAPSECS.DAT", got, want)
    # The 2019 radar epoch: 2019-01-08 10:50 UTC plus 37 + 32.184 s.
    pos = got[2].get("out.POS", b"").decode("latin-1")
    if " 2458491.952190 " not in pos:
        problems.append("27-row LF LEAPSECS.DAT: the 2019 radar epoch is not 2458491.952190")


def foreign_files(formats, suite, program):
    """(label, name, bytes, kind) of every file refused for its kind: the real samples, the
    sample installation's TrackStar files, the disguised forms and the program's own file."""
    files = []
    for name in sorted(os.listdir(os.path.join(formats, "vectors"))):
        kind = next((k for pattern, k in FOREIGN_KINDS if pattern.search(name)), None)
        files.append((f"vectors/{name}", name, read(os.path.join(formats, "vectors", name)), kind))
    for name in ("trackstar-flyby.txt", "trackstar-edge.txt"):
        files.append((name, name, read(os.path.join(suite, "USERDATA", name)), "a TrackStar file"))
    files += [(name, name, data, kind) for name, data, kind in disguised_foreign_files(formats)
              if name not in DISGUISED_SOURCES]
    files.append(("the program's own file", "program.bin", read(program), "a binary file"))
    return files


def with_report(console, report):
    """The console with its last three lines, the report, replaced."""
    lines = console.decode("latin-1").split("\n")
    end = len(lines) - 1 if lines and lines[-1] == "" else len(lines)
    line_end = "\r" if lines and lines[0].endswith("\r") else ""
    lines[end - 3:end] = [line + line_end for line in report]
    return "\n".join(lines).encode("latin-1")


def check_mpc_samples(inst, formats, problems):
    """The MPC's and JPL's files against their classic forms, with CR LF and LF line ends."""
    line_end = "\r\n" if inst.windows else "\n"
    for sample, classic_name, residuals in MPC_SAMPLES:
        data = read(os.path.join(formats, sample))
        inst.put("classic.rwo", read(os.path.join(formats, classic_name)))
        inst.put("crlf.in", to_crlf(data))
        inst.put("lf.in", to_lf(data))
        for answers, dialogue in DIALOGUES.items():
            want = inst.convert("classic.rwo", answers)
            if want[1] != 0 or not want[2]:
                problems.append(f"{classic_name} ({dialogue}): classic form did not convert")
            if not residuals:
                want = (with_report(want[0], NO_RESIDUALS_REPORT),) + want[1:]
            for copy in ("crlf.in", "lf.in"):
                console, stderr, status = inst.run(copy, answers)
                outputs = inst.take_outputs()
                compare(problems, f"{sample} as {copy} ({dialogue})", (console, status, outputs),
                        want)
                warnings = EDGE_WARNINGS.get(sample)
                if warnings and answers == "YT":
                    table = "..\\CFG\\" if inst.windows else "../CFG/"
                    want_stderr = "".join(f"obsconvt: {w.replace('../CFG/', table)}{line_end}"
                                          for w in warnings)
                    if stderr.decode("latin-1") != want_stderr:
                        problems.append(f"{sample} as {copy}: standard error {stderr!r}")


def pos_body(outputs):
    return outputs.get("out.POS", b"").decode("latin-1").split("\r\n")[3:-2]


def check_mpc_extract(inst, formats, problems):
    """The MPC 80-column extract against its classic form, which assumed accuracies the default
    weights do not give and has no position lines: the .POS lines must hold the same Julian Dates
    (in magnitude: a quality figure above 10 rejects), RA and declination and, but for the
    roving observers placed by their position lines, the same sites; MILRESID.DAT the same
    numbers, dates and residuals (zeros)."""
    folder = os.path.join(formats, "obs80")
    inst.put("classic.rwo", read(os.path.join(folder, "433-obs80-extract.as-v1.rwo")))
    mpc_lines = read(os.path.join(folder, "433-obs80-extract.txt")).decode("latin-1").split("\r\n")
    sites = [site_text(geodetic_site(float(v[34:44]), float(v[45:55]), float(v[55:61])))
             for v in mpc_lines if v[14:15] == "v"]
    for name in ("433-obs80-extract.txt", "433-obs80-extract.lf.txt"):
        inst.put(name, read(os.path.join(folder, name)))
        for answers, dialogue in DIALOGUES.items():
            want = inst.convert("classic.rwo", answers)[2]
            got = inst.convert(name, answers)[2]
            what = f"obs80/{name} ({dialogue})"
            want_pos, got_pos = pos_body(want), pos_body(got)
            if len(want_pos) != len(got_pos):
                problems.append(f"{what}: {len(got_pos)} .POS lines, expected {len(want_pos)}")
                continue
            own = []
            for mine, theirs in zip(got_pos, want_pos):
                if mine[1:38] != theirs[1:38]:
                    problems.append(f"{what}: {mine!r} against {theirs!r}")
                if mine[46:] != theirs[46:]:
                    own.append(mine[46:])
            if sorted(own) != sorted(sites):
                problems.append(f"{what}: own sites {own}, expected {sites}")
            strip = [line.replace("-", " ") for line in want["MILRESID.DAT"].decode().split("\r\n")]
            mine = [line.replace("-", " ") for line in got["MILRESID.DAT"].decode().split("\r\n")]
            if strip != mine:
                problems.append(f"{what}: MILRESID.DAT {mine[:3]} against {strip[:3]}")


def check_mpc_radar(inst, formats, problems):
    """The MPC 80-column radar extract: its Doppler row of 1992 December 5 is the first row of
    the ADES rendering, and gives the same .POS line."""
    inst.put("radar.txt", read(os.path.join(formats, "obs80", "a4179-radar-extract.obs80.txt")))
    inst.put("radar.psv", read(os.path.join(formats, "ades", "a4179-radar-extract.psv")))
    for answers, dialogue in DIALOGUES.items():
        mpc = pos_body(inst.convert("radar.txt", answers)[2])
        ades = pos_body(inst.convert("radar.psv", answers)[2])
        # Sorted by date, the Doppler row of December 5 comes first in the ADES rendering.
        if len(mpc) != 10 or not ades or ades[0] not in mpc:
            problems.append(f"a4179 radar ({dialogue}): the MPC lines {mpc} hold no "
                            f"{ades[:1]}")


def check_disguised(inst, formats, problems):
    """The MPC's and JPL's samples past a blank line or a header read as the samples."""
    for name, data, _ in disguised_foreign_files(formats):
        source = DISGUISED_SOURCES.get(name)
        if source is None:
            continue
        inst.put("source.in", read(os.path.join(formats, source)))
        inst.put(name, data)
        compare(problems, f"{name} as {source}", inst.convert(name, "YT"),
                inst.convert("source.in", "YT"))


def check_refusals(inst, files, problems):
    """Files in other formats: refused before anything is written or emptied."""
    for label, name, data, kind in files:
        if kind is None:
            problems.append(f"{label}: no kind known for this sample")
            continue
        for stale in ("out.TMP", "out.POS", "MILRESID.DAT"):
            inst.put(stale, b"left from before\r\n")
        inst.put(name, data)
        before = inst.files()
        console, stderr, status = inst.run(name, "YT")
        line_end = b"\r\n" if inst.windows else b"\n"
        want_stderr = f"obsconvt: '{name}' is {kind}, not an observation export".encode()
        if stderr != want_stderr + line_end:
            problems.append(f"{label}: standard error {stderr!r}")
        if status != 255:
            problems.append(f"{label}: exit status {status}")
        want_end = (line_end + b"Bad file mode in module OBSCONVT at address ????:????"
                    + line_end)
        if not console.endswith(want_end):
            problems.append(f"{label}: console {console[-200:]!r}")
        if inst.files() != before:
            problems.append(f"{label}: files were written")
        for leftover in inst.files():
            os.remove(os.path.join(inst.userdata, leftover))


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION, FORMATS_OPTION]))
    problems = []
    with tempfile.TemporaryDirectory(prefix="formats-") as work:
        inst = Installation(work, args.suite, args.program, args.windows)
        check_samples(inst, args.formats, problems)
        check_classic_samples(inst, args.formats, problems)
        check_whole_eros_file(inst, args.suite, problems)
        check_lf_leap_seconds(inst, args.formats, problems)
        check_mpc_samples(inst, args.formats, problems)
        check_mpc_extract(inst, args.formats, problems)
        check_mpc_radar(inst, args.formats, problems)
        check_disguised(inst, args.formats, problems)
        program = next(a for a in reversed(args.program) if os.path.isfile(a))
        check_refusals(inst, foreign_files(args.formats, args.suite, program), problems)
    report_problems(problems, f"{len(problems)} problems")


if __name__ == "__main__":
    main()
