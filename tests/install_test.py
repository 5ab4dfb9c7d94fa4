#!/usr/bin/env python3
"""Installs a build into a temporary prefix, checks the layout of the suite,
runs both converters there on the sample data, and makes the release archive."""

import argparse
import glob
import os
import subprocess
import sys
import tarfile
import tempfile
import zipfile

# The report of the sample observations of (433) Eros, in both files: those
# from spacecraft are rejected with the poor ones.
REPORT_DISCARDING = b"\nRMS in RA =    0.879\nRMS in DEC =   0.740\nAngular RMS =  1.149\n"
REPORT_KEEPING = b"\nRMS in RA =    9.192\nRMS in DEC =  28.517\nAngular RMS = 29.962\n"


def layout(windows):
    def program(name):
        return name.upper() + ".EXE" if windows else name
    return ["README.txt", "CFG/OBSCODES.DIS", "CFG/LEAPSECS.DAT", "CFG/DUT1.DAT",
            "USERDATA/433.neo", "USERDATA/433-v3-2025-12.lf.rwo", "USERDATA/trackstar-edge.txt",
            "USERDATA/" + program("obsconvt"), "USERDATA/" + program("stvconv"),
            "USERDATA/" + program("cfgtables"),
            "START/" + program("kalduwin"), "START/" + program("veranwin")]


class Checker:
    def __init__(self, windows):
        self.windows = windows
        self.problems = []

    def expect(self, what, got, want):
        if got != want:
            self.problems.append(f"{what}\n  got:  {got!r}\n  want: {want!r}")

    def run(self, program, arguments, cwd, stdin=b""):
        command = (["wine"] if self.windows else []) + [program] + arguments
        result = subprocess.run(command, cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=300,
                                env=dict(os.environ, WINEDEBUG="-all"))
        stdout = result.stdout.replace(b"\r\n", b"\n") if self.windows else result.stdout
        return result.returncode, stdout


def check_converters(check, prefix, source):
    userdata = os.path.join(prefix, "USERDATA")
    suffix = ".EXE" if check.windows else ""
    obsconvt = os.path.join(userdata, ("OBSCONVT" if check.windows else "obsconvt") + suffix)
    stvconv = os.path.join(userdata, ("STVCONV" if check.windows else "stvconv") + suffix)

    check.expect("obsconvt 433.neo batch", check.run(obsconvt, ["433.neo", "batch"], userdata),
                 (0, REPORT_DISCARDING))
    check.expect("obsconvt --keep --ut", check.run(obsconvt, ["--keep", "--ut", "433.neo", "kept"],
                                                   userdata), (0, REPORT_KEEPING))
    check.expect("obsconvt 433-v3-2025-12.lf.rwo",
                 check.run(obsconvt, ["433-v3-2025-12.lf.rwo", "v3"], userdata),
                 (0, REPORT_DISCARDING))
    status, stdout = check.run(obsconvt, [], userdata, b"433.neo\ndialogue\nYT")
    check.expect("obsconvt dialogue", (status, stdout.endswith(REPORT_DISCARDING)), (0, True))
    with open(os.path.join(userdata, "batch.POS"), "rb") as f:
        batch = f.read()
    with open(os.path.join(userdata, "dialogue.POS"), "rb") as f:
        dialogue = f.read()
    check.expect("433 .POS of batch and dialogue", batch.replace(b"batch", b"dialogue", 1),
                 dialogue)
    check.expect("433 .POS end", batch[-3:], b"0\r\n")

    check.expect("stvconv", check.run(stvconv, ["trackstar-edge.txt", "edge"], userdata), (0, b""))
    cfgtables = os.path.join(userdata, ("CFGTABLES" if check.windows else "cfgtables") + suffix)
    status, stdout = check.run(cfgtables, ["check"], userdata)
    check.expect("cfgtables check of the installation", status, 0)
    expected = os.path.join(source, "stvconv", "cases", "trackstar_edge", "expected")
    for name in ("edge.POS", "edge.ST"):
        with open(os.path.join(userdata, name), "rb") as got, \
             open(os.path.join(expected, name), "rb") as want:
            check.expect(name, got.read(), want.read())


def archive_names(path):
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            return set(archive.namelist())
    with tarfile.open(path) as archive:
        return {member.name for member in archive.getmembers()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--source", required=True, help="the source folder")
    parser.add_argument("--wine", action="store_true", help="a Windows build, run under wine")
    args = parser.parse_args()
    check = Checker(args.wine)
    with tempfile.TemporaryDirectory(prefix="install-") as work:
        prefix = os.path.join(work, "VERAN110")
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        for name in layout(args.wine):
            if not os.path.isfile(os.path.join(prefix, name)):
                check.problems.append(f"not installed: {name}")
        if not check.problems:
            check_converters(check, prefix, args.source)

        packages = os.path.join(work, "packages")
        subprocess.run(["cpack", "--config", os.path.join(args.build, "CPackConfig.cmake"),
                        "-B", packages], check=True, stdout=subprocess.DEVNULL)
        archives = glob.glob(os.path.join(packages, "orbitkit-*.zip" if args.wine
                                          else "orbitkit-*.tar.gz"))
        check.expect("release archives", len(archives), 1)
        for path in archives:
            top = os.path.basename(path).rsplit(".zip" if args.wine else ".tar.gz", 1)[0]
            names = archive_names(path)
            for name in layout(args.wine):
                if f"{top}/{name}" not in names:
                    check.problems.append(f"{os.path.basename(path)} lacks {top}/{name}")
    for problem in check.problems:
        print("FAIL " + problem)
    print("install checked" if not check.problems else f"{len(check.problems)} problems")
    sys.exit(1 if check.problems else 0)


if __name__ == "__main__":
    main()
