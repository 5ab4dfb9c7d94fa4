#!/usr/bin/env python3
"""Converts the whole MPC 80-column file of (433) Eros and checks it against the export.

The program runs, discarding poor observations with TT, on 433-obs80-whole.txt (the MPC's
observations of (433) Eros) and on the December 2025 export of the same object,
433-v3-2025-12.lf.rwo. Every ground-based optical observation that is in both files (matched by
its date and code) must get the same Julian Date, RA, declination and site in both .POS files;
the one liberty is the export's own: where it writes a seconds field of 60 (a carry its
conversion did not make) the angle is the same as the next minute's, which this file writes.

The MPC's file has no accuracies: this script gives them by the default weights itself, from
the table tests/testdata/weights/default-weights.csv and the rules of its README (the first
fitting row of the station, then of all stations; never better than the written digits;
relaxed by sqrt(N/4) for N > 4 observations of a station in one night; 1 arcsec where no row
fits), and every .POS line of the MPC's file must hold the quality figure these give. Against
the export's weights, at least 75% of the ground-based observations must agree within 1%, and
no ground-based observation may change its rejection (quality above 10, or replaced: note 2 "X").
The figures are printed.

Usage: mpc_eros_test.py --suite examples/suite --formats tests/testdata/formats
                        --weights tests/testdata/weights [--windows] PROGRAM...
"""

import collections
import csv
import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (FORMATS_OPTION, SUITE_OPTION, fixed_text,  # noqa: E402
                            geodetic_site, program_arguments, program_parser, read,
                            report_problems, run_program, site_text, write)

WEIGHTS_OPTION = ("--weights", "the folder of the default weights")
MPC_FILE = "433-obs80-whole.txt"
EXPORT_FILE = "433-v3-2025-12.lf.rwo"
QUALITY_LIMIT = 10.0
NIGHT_GAP_DAYS = 8.0 / 24
AGREEMENT = 0.01      # within 1%
LEAST_AGREEING = 0.75  # of the ground-based observations
GEOCENTRE = (0.0, 0.0, 0.0)


def julian_date(year, month, day):
    """The converters' calendar date to Julian Date, in its order of evaluation."""
    y, m = year, month
    if month < 3:
        m, y = month + 12, y - 1
    b = 0
    julian = year < 1582 or (year == 1582 and (month < 10 or (month == 10 and day < 15)))
    if not julian:
        a = math.floor(y / 100)
        b = (2 - a) + math.floor(a / 4)
    r = (math.floor(y * 365.25 + 1722519) + math.floor(m * 30.6001 + 30.6001)) + (b - 1524.5)
    return day + r


class Table:
    """OBSCODES.DIS: the site constants of each code, the first entry of a code counting."""

    def __init__(self, path):
        self.sites = {}
        default = None
        for line in read(path).decode("latin-1").replace("\r\n", "\n").split("\n"):
            if not line.strip():
                continue
            code, *numbers = [field.strip() for field in line.split(",")]
            site = tuple(float(n) for n in numbers)
            self.sites.setdefault(code, site)
            if code == "500":
                default = site
        self.default = default or GEOCENTRE

    def site(self, code):
        return self.sites.get(code, self.default)


def sexagesimal(text):
    """The blank-separated fields of an MPC angle, and the place of its last written digit in
    seconds (of time or arc)."""
    parts = text.split()
    precision = 3600.0
    for unit, part in zip((3600, 60, 1), parts):
        decimals = len(part.split(".")[1]) if "." in part else 0
        precision = unit / 10 ** decimals
    return parts, precision


class MpcObservation:
    def __init__(self, line, site):
        self.note = line[14]
        self.code = line[77:80]
        self.date = (int(line[15:19]), int(line[20:22]), float(line[23:32]))
        self.jd = julian_date(*self.date)
        self.technique = "P" if self.note == " " else self.note
        self.catalogue = line[71]
        self.program = line[13]
        self.day = self.date[0] * 10000 + self.date[1] * 100 + int(self.date[2])
        _, ra_precision = sexagesimal(line[32:44])
        dec_parts, dec_precision = sexagesimal(line[45:56])
        self.ra_precision = ra_precision * 15
        self.dec_precision = dec_precision
        degrees = float(dec_parts[0]) if dec_parts else 0.0
        if len(dec_parts) > 1:
            degrees = degrees + float(dec_parts[1]) / 60
        if len(dec_parts) > 2:
            degrees = degrees + float(dec_parts[2]) / 3600
        self.dec_degrees = degrees
        self.site = site
        self.weights = None


def read_mpc(path, table):
    """The optical observations of the MPC's file in file order, roving observers placed by
    their "v" lines (east longitude 35-44, latitude 46-55, height 56-61)."""
    lines = read(path).decode("latin-1").replace("\r\n", "\n").split("\n")
    observations = []
    for line, after in zip(lines, lines[1:] + [""]):
        if len(line) < 80 or line[14] in "svrR":
            continue
        site = table.site(line[77:80])
        if line[14] == "V" and after[14:15] == "v":
            site = geodetic_site(float(after[34:44]), float(after[45:55]), float(after[55:61]))
        observations.append(MpcObservation(line, site))
    return observations


def read_export(path, table):
    """The optical observations of the export in file order: (date, code, technique, RA and
    declination accuracies, site)."""
    lines = read(path).decode("latin-1").split("\n")[7:]
    observations = []
    for line, after in zip(lines, lines[1:] + [""]):
        if line.startswith("!"):
            break
        if line[13] in "sv":
            continue
        code = line[180:183]
        site = table.site(code)
        if line[13] == "V" and after[13:14] == "v":
            site = geodetic_site(float(after[34:44]), float(after[45:55]), float(after[55:64]))
        date = (int(line[17:21]), int(line[22:24]), float(line[25:38]))
        observations.append((date, code, line[13], float(line[74:82]), float(line[127:135]),
                             site))
    return observations


def weigh(observations, rows):
    """The default weights of every observation, as the README of the table gives them."""
    def fits(row, obs):
        if row["techniques"] != "*" and obs.technique not in row["techniques"]:
            return False
        if row["catalogues"] != "*" and obs.catalogue not in row["catalogues"]:
            return False
        if row["programs"] and obs.program not in row["programs"]:
            return False
        if row["from"] and obs.day < int(row["from"].replace("-", "")):
            return False
        return not row["before"] or obs.day < int(row["before"].replace("-", ""))

    nights = [1] * len(observations)
    by_code = collections.defaultdict(list)
    for i, obs in enumerate(observations):
        by_code[obs.code].append(i)
    for indices in by_code.values():
        indices.sort(key=lambda i: observations[i].jd)
        start = 0
        for k in range(1, len(indices) + 1):
            if k == len(indices) or \
                    observations[indices[k]].jd - observations[indices[k - 1]].jd >= NIGHT_GAP_DAYS:
                for j in indices[start:k]:
                    nights[j] = k - start
                start = k
    unfitted = 0
    for obs, night in zip(observations, nights):
        candidates = [r for r in rows if r["station"] == obs.code] + \
                     [r for r in rows if r["station"] == "ALL"]
        row = next((r for r in candidates if fits(r, obs)), None)
        obs.fitted = row is not None
        sigma = (float(row["sigma_ra"]), float(row["sigma_dec"])) if row else (1.0, 1.0)
        unfitted += row is None
        ra = max(sigma[0], obs.ra_precision * math.cos(obs.dec_degrees * (math.pi / 180)))
        dec = max(sigma[1], obs.dec_precision)
        if night > 4:
            factor = math.sqrt(night / 4)
            ra, dec = ra * factor, dec * factor
        obs.weights = (ra, dec)
    return unfitted


def quality(ra, dec):
    return math.sqrt((ra * ra + dec * dec) / 2)


def same_angle(mine, theirs):
    """Packed angle texts (hh.mmsssss, dd.mmssss): equal, or `theirs` with 60 seconds where
    `mine` carried them into the next minute."""
    if mine == theirs:
        return True
    sign = -1 if theirs.startswith("-") else 1
    whole, fraction = theirs.lstrip("+-").split(".")
    minutes, seconds = int(fraction[:2]), int(fraction[2:])
    places = len(fraction) - 2
    if seconds < 60 * 10 ** (places - 2):
        return False
    seconds -= 60 * 10 ** (places - 2)
    minutes += 1
    degrees = int(whole)
    if minutes == 60:
        minutes, degrees = 0, degrees + 1
    carried = f"{degrees}.{minutes:02d}{seconds:0{places}d}"
    return mine.lstrip("+-") == carried and (mine.startswith("-") == (sign < 0))


def pos_lines(path):
    """(Julian Date text, site text) -> the .POS lines with them."""
    lines = collections.defaultdict(list)
    for line in read(path).decode("latin-1").split("\r\n")[3:-2]:
        lines[(line[:15].strip(), line[46:])].append(line)
    return lines


def residual_dates(path):
    return [line[7:22].strip() for line in read(path).decode("latin-1").split("\r\n") if line]


def run(program, userdata, name, base, windows):
    result = run_program(program, userdata, f"{name}\n{base}\nYT".encode(), timeout=600)
    if result.returncode != 0:
        return None
    dates = residual_dates(os.path.join(userdata, "MILRESID.DAT"))
    return pos_lines(os.path.join(userdata, base + ".POS")), dates


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION, FORMATS_OPTION,
                                                      WEIGHTS_OPTION]))
    problems = []
    rows = list(csv.DictReader(open(os.path.join(args.weights, "default-weights.csv"))))
    with tempfile.TemporaryDirectory(prefix="mpc-eros-") as work:
        shutil.copytree(os.path.join(args.suite, "CFG"), os.path.join(work, "CFG"))
        userdata = os.path.join(work, "USERDATA")
        os.mkdir(userdata)
        write(os.path.join(userdata, MPC_FILE), read(os.path.join(args.formats, "obs80", MPC_FILE)))
        shutil.copy(os.path.join(args.suite, "USERDATA", EXPORT_FILE), userdata)
        table = Table(os.path.join(work, "CFG", "OBSCODES.DIS"))
        mpc = read_mpc(os.path.join(userdata, MPC_FILE), table)
        export = read_export(os.path.join(userdata, EXPORT_FILE), table)
        unfitted = weigh(mpc, rows)
        mpc_run = run(args.program, userdata, MPC_FILE, "mpc", args.windows)
        export_run = run(args.program, userdata, EXPORT_FILE, "export", args.windows)
    if mpc_run is None or export_run is None:
        report_problems(["a conversion failed"], "1 problem")
        return
    mpc_pos, mpc_dates = mpc_run
    export_pos, export_dates = export_run
    if len(mpc_dates) != len(mpc) or len(export_dates) != len(export):
        report_problems([f"MILRESID.DAT: {len(mpc_dates)} and {len(export_dates)} lines for "
                         f"{len(mpc)} and {len(export)} observations"], "1 problem")
        return

    # Every .POS line of the MPC's file holds the quality figure of this script's weights.
    wanted = collections.defaultdict(list)
    for obs, date in zip(mpc, mpc_dates):
        wanted[(date, site_text(obs.site))].append(fixed_text(quality(*obs.weights), 6, 2))
    for key, qualities in wanted.items():
        got = sorted(line[39:45] for line in mpc_pos.get(key, []))
        if got != sorted(qualities):
            problems.append(f"{MPC_FILE}: .POS lines at {key} have qualities {got}, "
                            f"expected {sorted(qualities)}")

    exported = {}
    for index, (date, code, *_) in enumerate(export):
        exported.setdefault((date, code), index)
    matched = exact = carried = within = fitted = fitted_within = changed = 0
    for obs, date in zip(mpc, mpc_dates):
        index = exported.get((obs.date, obs.code))
        if index is None or obs.technique == "S":
            continue
        matched += 1
        _, _, _, ra_weight, dec_weight, export_site = export[index]
        export_date = export_dates[index]
        site = site_text(obs.site)
        if date.lstrip("-") != export_date.lstrip("-") or site != site_text(export_site):
            problems.append(f"{obs.date} {obs.code}: date {date} site {site}, export "
                            f"{export_date} {site_text(export_site)}")
            continue
        mine = [(line[16:27], line[28:38]) for line in mpc_pos[(date, site)]]
        theirs = [(line[16:27], line[28:38]) for line in export_pos[(export_date, site)]]
        if any(m == t for m in mine for t in theirs):
            exact += 1
        elif any(same_angle(m[0].strip(), t[0].strip()) and same_angle(m[1].strip(), t[1].strip())
                 for m in mine for t in theirs):
            carried += 1
        else:
            problems.append(f"{obs.date} {obs.code}: RA and declination {mine}, export {theirs}")
        agree = all(abs(mine_w - their_w) <= AGREEMENT * their_w
                    for mine_w, their_w in zip(obs.weights, (ra_weight, dec_weight)))
        within += agree
        fitted += obs.fitted
        fitted_within += obs.fitted and agree
        rejected = date.startswith("-")
        if rejected != (quality(ra_weight, dec_weight) > QUALITY_LIMIT):
            changed += 1
            problems.append(f"{obs.date} {obs.code}: rejected {rejected} against the export's "
                            f"weights {ra_weight}, {dec_weight}")
    print(f"{len(mpc)} optical observations, {unfitted} fitting no row of the table; "
          f"{matched} ground-based ones also in the export: {exact} alike to the last digit, "
          f"{carried} where the export writes 60 seconds; weights within 1% for {within} "
          f"({100 * within / matched:.1f}%), for {fitted_within} of the {fitted} that fit a row "
          f"({100 * fitted_within / fitted:.1f}%); {changed} rejections changed")
    if within < LEAST_AGREEING * matched:
        problems.append(f"only {within} of {matched} weights within 1%")
    report_problems(problems, f"{len(problems)} problems")


if __name__ == "__main__":
    main()
