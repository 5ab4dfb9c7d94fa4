#!/usr/bin/env python3
"""Checks that a run-time error report names the failing step: OBSCONVT's
input ending at each of its four questions gives four different addresses,
and the same failure gives the same address again."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ADDRESS = re.compile(
    rb"Input past end of file in module OBSCONVT at address ([0-9A-F]{4}:[0-9A-F]{4})")
# Standard input that ends at the first, second, third and fourth question.
ENDINGS = [b"", b"433.neo\n", b"433.neo\nx\n", b"433.neo\nx\nY"]


def address(program, cwd, stdin):
    result = subprocess.run(program, cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=120,
                            env=dict(os.environ, WINEDEBUG="-all"))
    found = ADDRESS.search(result.stdout)
    return (result.returncode, found.group(1).decode() if found else None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--suite", required=True, help="the sample installation")
    parser.add_argument("--windows", action="store_true", help="a Windows program under wine")
    parser.add_argument("program", nargs="+", help="command that starts OBSCONVT")
    args = parser.parse_args()
    program = [os.path.abspath(a) if os.path.isfile(a) else a for a in args.program]
    with tempfile.TemporaryDirectory(prefix="address-") as work:
        shutil.copytree(args.suite, os.path.join(work, "suite"))
        cwd = os.path.join(work, "suite", "USERDATA")
        seen = [address(program, cwd, stdin) for stdin in ENDINGS]
        again = address(program, cwd, ENDINGS[2])
    problems = []
    if any(status != 255 or where is None for status, where in seen):
        problems.append(f"not every run ended with the report: {seen}")
    if len({where for _, where in seen}) != len(ENDINGS):
        problems.append(f"addresses not all different: {seen}")
    if again != seen[2]:
        problems.append(f"the same failure gave {again}, before {seen[2]}")
    for problem in problems:
        print("FAIL " + problem)
    print("addresses checked" if not problems else f"{len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
