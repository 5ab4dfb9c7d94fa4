"""Helpers that the test scripts share. A script in another folder imports it
after putting this folder on its path."""

import argparse
import decimal
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

CHUNK_BYTES = 1024 * 1024
ADDRESS = re.compile(rb"at address [0-9A-F]{4}:[0-9A-F]{4}")


# ---- Files ----

def read(path):
    with open(path, "rb") as f:
        return f.read()


def read_optional(path, default=None):
    """The bytes of the file at `path`, or `default` where there is no such file."""
    return read(path) if os.path.exists(path) else default


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def show(data, limit=2000):
    """`data` as a problem shows it: its repr, cut after `limit` characters."""
    text = repr(data)
    return text if len(text) <= limit else text[:limit] + "..."


def compare_trees(want, got, problems, content=lambda entry: entry):
    """Adds a problem for each file of `want` missing from `got`, each file of `got` that `want`
    does not hold and each whose entry differs. Both map a file's name to its entry; `content`
    gives what a problem shows of an entry."""
    for name in sorted(set(want) | set(got)):
        if name not in got:
            problems.append(f"{name}: missing")
        elif name not in want:
            problems.append(f"{name}: should not exist, holds {show(content(got[name]), 300)}")
        elif got[name] != want[name]:
            problems.append(f"{name}\n  got:  {show(content(got[name]))}\n"
                            f"  want: {show(content(want[name]))}")


# ---- Numbers as the output files write them ----

def fixed_text(value, width, decimals):
    """`value` with `decimals` decimals, right-aligned in `width` characters, as a picture mask
    writes a value that fits its field: its exact binary value rounded to 16 significant digits,
    then to the decimals, each time half up; a "0" before the point."""
    exact = decimal.Decimal(value)
    if exact != 0:
        exact = exact.quantize(decimal.Decimal(1).scaleb(exact.adjusted() - 15),
                               rounding=decimal.ROUND_HALF_UP)
    rounded = exact.quantize(decimal.Decimal(1).scaleb(-decimals), rounding=decimal.ROUND_HALF_UP)
    return f"{rounded:.{decimals}f}".rjust(width)


WGS84_RADIUS_KM = 6378.137
WGS84_FLATTENING = 1 / 298.257223563


def geodetic_site(longitude, latitude, height_m):
    """The site constants of a place on the WGS84 ellipsoid (east longitude and geodetic
    latitude in degrees, height in metres): rho cos phi', rho sin phi' in Earth radii and the
    longitude in [0, 360), by C = 1 / sqrt(cos^2 phi + (1 - f)^2 sin^2 phi), S = (1 - f)^2 C."""
    phi = latitude * math.pi / 180
    cos_phi, sin_phi = math.cos(phi), math.sin(phi)
    ratio2 = (1 - WGS84_FLATTENING) * (1 - WGS84_FLATTENING)
    c = 1 / math.sqrt(cos_phi * cos_phi + ratio2 * (sin_phi * sin_phi))
    s = ratio2 * c
    h = height_m / 1000 / WGS84_RADIUS_KM
    return (c + h) * cos_phi, (s + h) * sin_phi, longitude % 360


def site_text(site):
    """Columns 47-75 of a .POS line: the three site constants with 6, 6 and 5 decimals."""
    return " ".join((fixed_text(site[0], 9, 6), fixed_text(site[1], 9, 6),
                     fixed_text(site[2], 9, 5)))


def roving_sites(lines, shift=0):
    """The .POS site text of every roving observation ("V" in the technique column, 14 + shift)
    of an export's `lines` that has its position line ("v") right after it, in file order;
    longitude, latitude and height stand at 35, 46 and 56 (+ shift)."""
    sites = []
    for line, after in zip(lines, lines[1:]):
        if line[13 + shift:14 + shift] == "V" and after[13 + shift:14 + shift] == "v":
            numbers = [float(after[c - 1 + shift:c - 1 + shift + w]) for c, w in
                       ((35, 10), (46, 10), (56, 9))]
            sites.append(site_text(geodetic_site(*numbers)))
    return sites


# ---- Running a program ----

def program_environment(**names):
    """This environment, with wine's own messages off and `names` set."""
    return dict(os.environ, WINEDEBUG="-all", **names)


def run_program(command, cwd, stdin=None, timeout=120, env=None, stderr=subprocess.PIPE):
    """Runs `command` in `cwd` and waits for its end, at most `timeout` seconds. `stdin` is the
    bytes its standard input holds, or a standard input as subprocess takes one (None: this
    script's own); `env` its whole environment (default: program_environment()). Returns the
    finished process, its standard output and error (unless `stderr` sends it elsewhere) as
    bytes."""
    given = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=stderr,
                          env=program_environment() if env is None else env, timeout=timeout,
                          **given)


def feed_endless_line(child, head, filler, line_bytes, tail):
    """Writes `head`, `line_bytes` bytes of `filler` and `tail` to the child's standard input
    from a thread, closes it, and waits for the child. A child that stops reading ends the
    feed. Returns the child's exit code and its peak memory in bytes."""

    def feed():
        try:
            child.stdin.write(head)
            chunk = filler * (CHUNK_BYTES // len(filler))
            for _ in range(line_bytes // len(chunk)):
                child.stdin.write(chunk)
            child.stdin.write(tail)
            child.stdin.close()
        except BrokenPipeError:
            pass

    feeder = threading.Thread(target=feed)
    feeder.start()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    feeder.join()
    return child.returncode, usage.ru_maxrss * 1024


def hide_address(console):
    """The console bytes with the address of a run-time error report, which is not compared,
    as ????:????."""
    return ADDRESS.sub(b"at address ????:????", console)


# ---- Arguments ----

SUITE_OPTION = ("--suite", "the sample installation")
FORMATS_OPTION = ("--formats", "the folder of format samples")


def program_parser(doc, folders=(), program_help="command that starts the program"):
    """A parser of a script's arguments that name the folders it reads (required options, given
    as (option, help) pairs), --windows and the command that starts the program under test. Its
    description is the first line of the script's `doc`; the script may add options."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    for option, text in folders:
        parser.add_argument(option, required=True, help=text)
    parser.add_argument("--windows", action="store_true", help="the program runs under wine")
    parser.add_argument("program", nargs="+", help=program_help)
    return parser


def program_arguments(parser):
    """The arguments `parser` reads. The program runs in another directory: its files are named
    absolutely."""
    args = parser.parse_args()
    args.program = [os.path.abspath(a) if os.path.isfile(a) else a for a in args.program]
    return args


def converter_test_arguments(doc, wine_option=False, files=()):
    """The arguments of a unit-test script over both converters: --suite, --obsconvt and
    --stvconv, and the options that `files` names (such as "--mode-tool"), each named
    absolutely; --wine where `wine_option` asks for it, and the names of the tests to run."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    options = ("--suite", "--obsconvt", "--stvconv") + tuple(files)
    for option in options:
        parser.add_argument(option, required=True)
    if wine_option:
        parser.add_argument("--wine", action="store_true")
    parser.add_argument("tests", nargs="*", help="names of tests to run (default: all)")
    args = parser.parse_args()
    for option in options:
        name = option[2:].replace("-", "_")
        setattr(args, name, os.path.abspath(getattr(args, name)))
    return args


# ---- Reports ----

def run_unit_tests(module, names, cases=None):
    """Runs the tests of `module` that `names` names or, without names, the test case classes
    `cases` (default: every test of the module). Returns the exit status: 0 when all passed."""
    loader = unittest.defaultTestLoader
    if names:
        suite = loader.loadTestsFromNames(names, module)
    elif cases is None:
        suite = loader.loadTestsFromModule(module)
    else:
        suite = unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


def report_problems(problems, summary, detail=None):
    """Prints a FAIL line for each problem, `detail` after them where there are any, and then
    `summary`; ends the script with status 1 where there are problems, else 0."""
    for problem in problems:
        print("FAIL " + problem)
    if problems and detail is not None:
        print(detail)
    print(summary)
    sys.exit(1 if problems else 0)


def report_cases(results):
    """Prints a line for each (name, problems) of `results` as it comes: "skip" where the
    problems are None (a case for the other system), "FAIL" and the problems where there are
    any, else "ok". Returns the numbers of cases passed and failed."""
    passed = failed = 0
    for name, problems in results:
        if problems is None:
            print(f"skip {name}")
        elif problems:
            failed += 1
            print(f"FAIL {name}")
            for problem in problems:
                print("  " + problem)
        else:
            passed += 1
            print(f"ok   {name}")
    return passed, failed


# ---- Foreign files ----

# The header of an MPC submission, as observers send it before their 80-column lines.
MPC_HEADER = (b"COD 802\r\nCON A. Observer, Observatory Road 1, Town\r\nOBS A. Observer\r\n"
              b"MEA B. Measurer\r\nTEL 0.41-m f/6.3 Schmidt-Cassegrain + CCD\r\nNET Gaia-DR2\r\n"
              b"ACK Batch 12 of 433\r\nAC2 observer@example.org\r\n")


def disguised_foreign_files(formats):
    """Foreign files made from the real samples of the folder `formats` as users meet them, in
    forms that a look at the first line alone misses: ADES PSV without its version line, with
    `#version=2017`, behind a leading blank or after a blank first line; JSON after a blank line;
    MPC 80-column lines behind a submission header; a Horizons table with a header line that
    begins with a digit; NUL bytes. Each as (name, bytes, what the refusal calls it)."""
    def sample(*parts):
        return read(os.path.join(formats, *parts))

    psv = sample("ades", "2023MQ5.psv")
    radar_psv = sample("ades", "a4179-radar-extract.psv")
    horizons = sample("vectors", "horizons-earth-ssb-2018.csv").split(b"\n")
    horizons.insert(7, b"433 Eros (A898 PA)                            {source: JPL#659}")
    return [
        ("2023MQ5-no-version.psv", psv.split(b"\n", 1)[1], "an ADES file"),
        ("2023MQ5-unspaced-version.psv", psv.replace(b"# version=", b"#version=", 1), "an ADES file"),
        ("2023MQ5-leading-blank.psv", b" " + psv, "an ADES file"),
        ("2023MQ5-blank-first-line.psv", b"\n" + psv, "an ADES file"),
        ("a4179-radar-no-version.psv", radar_psv.split(b"\n", 1)[1], "an ADES file"),
        ("433-jplradar-blank-first-line.json", b"\r\n" + sample("ades", "433-jplradar-api.json"),
         "a JSON file"),
        ("433-obs80-with-header.txt", MPC_HEADER + sample("obs80", "433-obs80-extract.txt"),
         "an MPC 80-column file"),
        ("horizons-digit-header-line.csv", b"\n".join(horizons), "a JPL Horizons table"),
        ("nul-bytes.dat", bytes(4096), "a binary file"),
    ]


# ---- Installations ----


class SuiteCopy:
    """The sample installation's CFG and a few of its USERDATA files, copied into a temporary
    directory that the test case removes when it ends."""

    def __init__(self, case, suite, prefix, names):
        self.root = tempfile.mkdtemp(prefix=prefix)
        case.addCleanup(shutil.rmtree, self.root, True)
        shutil.copytree(os.path.join(suite, "CFG"), os.path.join(self.root, "CFG"))
        self.dir = os.path.join(self.root, "USERDATA")
        os.mkdir(self.dir)
        for name in names:
            shutil.copy(os.path.join(suite, "USERDATA", name), self.dir)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def names(self):
        return sorted(os.listdir(self.dir))
