#!/usr/bin/env python3
"""Checks the command line of every program: --help, --version and a table of
usage errors. Each run happens in an installation where the program would
otherwise do its work, and must leave that installation untouched."""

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
    "obsconvt": ("Usage: obsconvt [--discard|--keep] [--tt|--ut] [--strict] INPUT BASE",
                 CONVERTER_ERRORS + [
        (["--keep"], "missing INPUT"),
        (["--ut", "433.neo"], "missing BASE"),
        (["--keep", "--discard", "433.neo", "x"], "--keep and --discard exclude each other"),
        (["--tt", "--ut", "433.neo", "x"], "--tt and --ut exclude each other"),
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
}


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
    result = run_program(command, cwd, subprocess.DEVNULL,
                         env=program_environment(PATH=os.environ.get("PATH", "")))
    return (result.returncode, result.stdout.replace(b"\r\n", b"\n").decode("latin-1"),
            result.stderr.replace(b"\r\n", b"\n").decode("latin-1"))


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
