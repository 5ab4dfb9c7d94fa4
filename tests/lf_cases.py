#!/usr/bin/env python3
"""Runs a folder of end-to-end cases with LF line ends in every input file.

Each case's setup files (observation files, tables, TrackStar files) are rewritten with LF in
place of CR LF; answers on standard input and the expected output files stay as they are. The
cases must then pass unchanged: LF ends a line as CR LF does. Takes the arguments of
run_cases.py.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from script_support import read, write


def lf_copy(cases, copy):
    shutil.copytree(cases, copy, symlinks=True)
    for name in sorted(os.listdir(copy)):
        setup = os.path.join(copy, name, "setup")
        for folder, _, files in os.walk(setup):
            for file in files:
                path = os.path.join(folder, file)
                if os.path.islink(path):
                    continue
                write(path, read(path).replace(b"\r\n", b"\n"))


def main():
    args = sys.argv[1:]
    at = args.index("--cases") + 1
    with tempfile.TemporaryDirectory(prefix="lf-cases-") as work:
        copy = os.path.join(work, "cases")
        lf_copy(args[at], copy)
        args[at] = copy
        runner = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_cases.py")
        sys.exit(subprocess.run([sys.executable, runner] + args).returncode)


if __name__ == "__main__":
    main()
