#!/usr/bin/env python3
"""Checks the command line of every program: --help, --version and a table of
usage errors. Each run happens in an installation where the program would
otherwise do its work, and must leave that installation untouched. The
programs that write their --help and --version text only to standard output
(all but the launchers, which show it in a message box where no standard
output takes it) fail with status 2 when it cannot take the text."""

import argparse
import os
import subprocess
import tempfile

from script_support import program_environment, report_problems, run_program, write

CONVERTER_ERRORS = [
    (["--bogus"], "unknown option '--bogus'"),
    (["-x", "a", "b"], "unknown option '-x'"),
    (["433.neo"], "missing BASE"),
    (["--"], "missing INPUT"),
    (["a", "b", "c"], "unexpected argument 'c'"),
]
# Per program: the usage line and its own usage errors.
PROGRAMS = {
    "obsconvt": ("Usage: obsconvt [--discard|--keep] [--tt|--ut] [--strict] [--residuals FILE]"
                 " INPUT BASE",
                 CONVERTER_ERRORS + [
        (["--keep"], "missing INPUT"),
        (["--ut", "433.neo"], "missing BASE"),
        (["--keep", "--discard", "433.neo", "x"], "--keep and --discard exclude each other"),
        (["--tt", "--ut", "433.neo", "x"], "--tt and --ut exclude each other"),
        (["433.neo", "x", "--residuals"], "missing FILE after --residuals"),
        (["--residuals=", "433.neo", "x"], "missing FILE after --residuals"),
        (["--residuals", "a", "--residuals=b", "433.neo", "x"], "--residuals given twice"),
        (["--residualsx", "433.neo", "x"], "unknown option '--residualsx'"),
        (["--residuals", "r", "433.neo"], "missing BASE"),
        (["--strict"], "missing INPUT"),
    ]),
    "stvconv": ("Usage: stvconv [--strict] INPUT BASE", CONVERTER_ERRORS + [
        (["--keep", "a", "b"], "unknown option '--keep'"),
        (["--strict", "a"], "missing BASE"),
    ]),
    "kalduwin": ("Usage: kalduwin", [
        (["--bogus"], "unknown option '--bogus'"),
        (["x"], "unexpected argument 'x'"),
        (["--help", "x"], "unknown option '--help'"),
    ]),
    "veranwin": ("Usage: veranwin", [
        (["--bogus"], "unknown option '--bogus'"),
        (["--version", "--help"], "unknown option '--version'"),
    ]),
    "cfgtables": ("Usage: cfgtables update [DIR] [OPTIONS]\n"
                  "       cfgtables leapsecs|dut1|obscodes SOURCE [OPTIONS]\n"
                  "       cfgtables check [DIR]", [
        ([], "missing COMMAND"),
        (["bogus"], "unknown command 'bogus'"),
    ]),
}
# The programs whose --help and --version text goes to standard output alone.
TEXT_ON_STANDARD_OUTPUT = ("obsconvt", "stvconv", "cfgtables")
FULL_DEVICE = "/dev/full"


def installation(root):
    """A suite in which each program, run without arguments, would write files."""
    for folder in ("CFG", "USERDATA", "START"):
        os.makedirs(os.path.join(root, folder))
    for name in ("OBSCODES.DIS", "LEAPSECS.DAT", "DUT1.DAT"):
        write(os.path.join(root, "CFG", name), b"")
    for name in ("433.neo", "a", "b", "x"):
        write(os.path.join(root, "USERDATA", name), b"line\r\n")
    for name in ("KALDU7.EXE", "VERAN11.EXE", "DXT.EXE"):
        write(os.path.join(root, "START" if name != "DXT.EXE" else "", name), b"")


def snapshot(root):
    return sorted((os.path.relpath(os.path.join(d, n), root), os.path.getsize(os.path.join(d, n)))
                  for d, _, names in os.walk(root) for n in names)


def run(command, cwd):
    for _ in range(2):
        result = run_program(command, cwd, subprocess.DEVNULL,
                             env=program_environment(PATH=os.environ.get("PATH", "")))
        # Wine under a heavy load has once ended a start with 1 before the program ran
        # (nothing shown); no program here ends so, so such a start is tried again.
        if not (command[0] == "wine" and result.returncode == 1 and not result.stdout
                and not result.stderr):
            break
    return (result.returncode, result.stdout.replace(b"\r\n", b"\n").decode("latin-1"),
            result.stderr.replace(b"\r\n", b"\n").decode("latin-1"))


def run_into_full_device(command, cwd):
    """Runs `command` with standard output on a device that takes nothing (a full disk)."""
    with open(FULL_DEVICE, "wb") as full:
        result = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=full,
                                stderr=subprocess.PIPE, timeout=120,
                                env=program_environment(PATH=os.environ.get("PATH", "")))
    return result.returncode, result.stderr.replace(b"\r\n", b"\n").decode("latin-1")


def check(name, command, version):
    usage, errors = PROGRAMS[name]
    cases = [(["--help"], 0, usage + "\n", ""), (["--version"], 0, f"{name} {version}\n", "")]
    cases += [(args, 2, "", f"{name}: {reason}\n{usage}\n") for args, reason in errors]
    problems = []
    with tempfile.TemporaryDirectory(prefix="cli-") as root:
        installation(root)
        cwd = os.path.join(root, "START" if name.endswith("win") else "USERDATA")
        before = snapshot(root)
        for args, status, stdout_start, stderr_start in cases:
            got_status, stdout, stderr = run(command + args, cwd)
            where = f"{name} {' '.join(args)}"
            if got_status != status:
                problems.append(f"{where}: exit status {got_status}, expected {status}")
            if not stdout.startswith(stdout_start) or (not stdout_start and stdout):
                problems.append(f"{where}: stdout {stdout!r}, expected {stdout_start!r}...")
            if not stderr.startswith(stderr_start) or (not stderr_start and stderr):
                problems.append(f"{where}: stderr {stderr!r}, expected {stderr_start!r}...")
            if snapshot(root) != before:
                problems.append(f"{where}: the installation changed")
                before = snapshot(root)
        if name in TEXT_ON_STANDARD_OUTPUT:
            for args in (["--help"], ["--version"]):
                got = run_into_full_device(command + args, cwd)
                want = (2, f"{name}: cannot write to standard output: disk full\n")
                if got != want:
                    problems.append(f"{name} {args[0]} >{FULL_DEVICE}: {got!r}, expected {want!r}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True, help="the version the programs report")
    parser.add_argument("--wine", action="store_true", help="the programs are Windows programs")
    parser.add_argument("programs", nargs="+", help="NAME=PATH of each program to check")
    args = parser.parse_args()
    problems = []
    for named in args.programs:
        name, path = named.split("=", 1)
        problems += check(name, (["wine"] if args.wine else []) + [os.path.abspath(path)],
                          args.version)
    report_problems(problems, f"{len(args.programs)} programs checked, {len(problems)} problems")


if __name__ == "__main__":
    main()
