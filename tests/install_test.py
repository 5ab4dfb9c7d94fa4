#!/usr/bin/env python3
"""Installs a build into a temporary prefix, checks the layout of the suite,
runs both converters there on the sample data, installs again over a changed
installation, and makes the release archives: the whole installation and the
programs alone."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

# The report of the sample observations of (433) Eros, in both files: those
# from spacecraft are rejected with the poor ones.
REPORT_DISCARDING = b"\nRMS in RA =    0.879\nRMS in DEC =   0.740\nAngular RMS =  1.149\n"
REPORT_KEEPING = b"\nRMS in RA =    9.192\nRMS in DEC =  28.517\nAngular RMS = 29.962\n"


PROGRAMS = {"USERDATA": ("obsconvt", "stvconv", "cfgtables"), "START": ("kalduwin", "veranwin")}
SAMPLES = ["CFG/OBSCODES.DIS", "CFG/LEAPSECS.DAT", "CFG/DUT1.DAT", "USERDATA/433.neo",
           "USERDATA/433-small.neo", "USERDATA/433-v3-2025-12.lf.rwo",
           "USERDATA/trackstar-edge.txt", "USERDATA/trackstar-flyby.txt"]


def program_files(windows):
    """The files every installation takes anew: the programs, their manual pages (Linux
    only: they are made by running the programs) and the installation's README.txt."""
    files = ["README.txt"]
    for folder, names in PROGRAMS.items():
        files += [f"{folder}/{name.upper()}.EXE" if windows else f"{folder}/{name}"
                  for name in names]
    if not windows:
        files += [f"man/man1/{name}.1" for names in PROGRAMS.values() for name in names]
    return sorted(files)


def layout(windows):
    return sorted(program_files(windows) + SAMPLES)


def installed_files(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                  for folder, _, names in os.walk(root) for name in names)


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


def install(build, prefix, *options):
    """Runs cmake --install into `prefix`; returns what it printed."""
    return subprocess.run(["cmake", "--install", build, "--prefix", prefix, *options], check=True,
                          stdout=subprocess.PIPE, text=True).stdout


def check_install_over_changed_installation(check, build, prefix):
    """A second install keeps what the user changed or made: refreshed tables (also under
    names in another case), and puts back what is missing and every program."""
    def path(name):
        return os.path.join(prefix, name)
    # A refreshed DUT1.DAT, an observatory table that the user keeps in cfg/obscodes.dis, a
    # sample the user has deleted, and a program that is not the one built.
    with open(path("CFG/DUT1.DAT"), "ab") as f:
        f.write(b"2461041.5 0.1\r\n")
    with open(path("CFG/DUT1.DAT"), "rb") as f:
        refreshed = f.read()
    os.rename(path("CFG"), path("cfg"))
    os.rename(path("cfg/OBSCODES.DIS"), path("cfg/obscodes.dis"))
    os.remove(path("cfg/LEAPSECS.DAT"))
    os.remove(path("USERDATA/433.neo"))
    program = program_files(check.windows)[1]  # the first program of USERDATA
    with open(path(program), "wb") as f:
        f.write(b"not the program")

    before = installed_files(prefix)
    said = install(build, prefix)
    # The missing table goes into the cfg/ the converters read; nothing else is added.
    check.expect("files after installing over the changed installation",
                 installed_files(prefix),
                 sorted(before + ["cfg/LEAPSECS.DAT", "USERDATA/433.neo"]))
    with open(path("cfg/DUT1.DAT"), "rb") as f:
        check.expect("the refreshed DUT1.DAT", f.read(), refreshed)
    with open(path(program), "rb") as f:
        check.expect(f"{program} put back", f.read() != b"not the program", True)
    kept = sorted(re.findall(r"^-- Kept: (\S+)", said, re.MULTILINE))
    check.expect("the files said to be kept", [os.path.relpath(k, prefix) for k in kept],
                 sorted(["cfg/DUT1.DAT", "cfg/obscodes.dis"] +
                        [n for n in SAMPLES if n.startswith("USERDATA/") and
                         n != "USERDATA/433.neo"]))


def check_runtime_needs(check, prefix, source):
    """The libraries the Linux programs load, and the versions of the C and C++ libraries
    they need, are those the README lists."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    listed = set(re.findall(r"`(lib[\w+.-]*\.so\.\d+)`", readme))
    glibc = re.search(r"GNU C library (\d+(?:\.\d+)+) or later", readme)
    glibcxx = re.search(r"GLIBCXX_(\d+(?:\.\d+)+)", readme)
    if not (listed and glibc and glibcxx):
        check.problems.append("README.md does not list the run-time needs of the Linux programs")
        return

    def version(text):
        return tuple(int(part) for part in text.split("."))
    for name in program_files(False):
        if name.startswith("man/") or name == "README.txt":
            continue
        program = os.path.join(prefix, name)
        dynamic = subprocess.run(["readelf", "-d", program], check=True, stdout=subprocess.PIPE,
                                 text=True).stdout
        needed = set(re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic))
        check.expect(f"{name}: libraries not in the README", sorted(needed - listed), [])
        symbols = subprocess.run(["objdump", "-T", program], check=True, stdout=subprocess.PIPE,
                                 text=True).stdout
        for prefix_text, stated in (("GLIBC_", glibc.group(1)), ("GLIBCXX_", glibcxx.group(1))):
            found = re.findall(prefix_text + r"(\d+(?:\.\d+)+)", symbols)
            newest = max(found, key=version, default="0")
            check.expect(f"{name}: needs {prefix_text}{newest}, the README says {stated}",
                         version(newest) <= version(stated), True)


def archive_names(path):
    """The files (not the folders) an archive holds."""
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            return sorted(name for name in archive.namelist() if not name.endswith("/"))
    with tarfile.open(path) as archive:
        return sorted(member.name for member in archive.getmembers() if not member.isdir())


def check_archives(check, build, work, windows):
    packages = os.path.join(work, "packages")
    subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"),
                    "-B", packages], check=True, stdout=subprocess.DEVNULL)
    extension = ".zip" if windows else ".tar.gz"
    archives = sorted(os.path.basename(p) for p in glob.glob(os.path.join(packages, "orbitkit-*")))
    whole = [a for a in archives if not a.endswith("-programs" + extension)]
    check.expect("release archives", len(archives), 2)
    check.expect("whole archives", len(whole), 1)
    if len(archives) != 2 or len(whole) != 1:
        return
    # Both hold one folder of the same name, so that either unpacks into one installation.
    top = whole[0][:-len(extension)]
    check.expect("archive names", archives, sorted([top + extension,
                                                    top + "-programs" + extension]))
    check.expect(whole[0], archive_names(os.path.join(packages, whole[0])),
                 [f"{top}/{name}" for name in layout(windows)])
    programs = top + "-programs" + extension
    if os.path.exists(os.path.join(packages, programs)):
        check.expect(programs, archive_names(os.path.join(packages, programs)),
                     [f"{top}/{name}" for name in program_files(windows)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--source", required=True, help="the source folder")
    parser.add_argument("--wine", action="store_true", help="a Windows build, run under wine")
    parser.add_argument("--libraries", action="store_true",
                        help="check the libraries the Linux programs need against the README")
    args = parser.parse_args()
    check = Checker(args.wine)
    with tempfile.TemporaryDirectory(prefix="install-") as work:
        prefix = os.path.join(work, "VERAN110")
        install(args.build, prefix)
        check.expect("installed files", installed_files(prefix), layout(args.wine))
        if not check.problems:
            check_converters(check, prefix, args.source)
            if args.libraries:
                check_runtime_needs(check, prefix, args.source)
            check_install_over_changed_installation(check, args.build, prefix)

        # The programs alone, as an existing installation takes them.
        programs_only = os.path.join(work, "programs")
        install(args.build, programs_only, "--component", "programs")
        check.expect("installed files of --component programs", installed_files(programs_only),
                     program_files(args.wine))
        shutil.rmtree(programs_only)

        check_archives(check, args.build, work, args.wine)
    for problem in check.problems:
        print("FAIL " + problem)
    print("install checked" if not check.problems else f"{len(check.problems)} problems")
    sys.exit(1 if check.problems else 0)


if __name__ == "__main__":
    main()
