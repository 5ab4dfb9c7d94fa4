#!/usr/bin/env python3
"""Checks that a run-time error report names the failing step: OBSCONVT's
input ending at each of its four questions gives four different addresses,
and the same failure gives the same address again."""

import os
import re
import shutil
import subprocess
import tempfile

from script_support import (SUITE_OPTION, program_arguments, program_parser, report_problems,
                            run_program)

ADDRESS = re.compile(
    rb"Input past end of file in module OBSCONVT at address ([0-9A-F]{4}:[0-9A-F]{4})")
# Standard input that ends at the first, second, third and fourth question.
ENDINGS = [b"", b"433.neo\n", b"433.neo\nx\n", b"433.neo\nx\nY"]


def address(program, cwd, stdin):
    result = run_program(program, cwd, stdin, stderr=subprocess.DEVNULL)
    found = ADDRESS.search(result.stdout)
    return (result.returncode, found.group(1).decode() if found else None)


def main():
    args = program_arguments(program_parser(__doc__, [SUITE_OPTION],
                                            program_help="command that starts OBSCONVT"))
    with tempfile.TemporaryDirectory(prefix="address-") as work:
        shutil.copytree(args.suite, os.path.join(work, "suite"))
        cwd = os.path.join(work, "suite", "USERDATA")
        seen = [address(args.program, cwd, stdin) for stdin in ENDINGS]
        again = address(args.program, cwd, ENDINGS[2])
    problems = []
    if any(status != 255 or where is None for status, where in seen):
        problems.append(f"not every run ended with the report: {seen}")
    if len({where for _, where in seen}) != len(ENDINGS):
        problems.append(f"addresses not all different: {seen}")
    if again != seen[2]:
        problems.append(f"the same failure gave {again}, before {seen[2]}")
    report_problems(problems, f"{len(problems)} problems" if problems else "addresses checked")


if __name__ == "__main__":
    main()
