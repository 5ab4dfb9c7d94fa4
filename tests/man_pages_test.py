#!/usr/bin/env python3
"""Renders each program's manual page with man -l, as a user reads it, and checks that it
renders without a warning and says what the program's own --help says: its name line, the
usage line as its synopsis, every option and the exit statuses.

Usage: man_pages_test.py --pages DIR NAME=PROGRAM...
"""

import argparse
import os
import re
import subprocess

from script_support import program_environment, report_problems

WIDTH = "80"


def flat(text):
    """The words of `text` with single blanks between them, as a filled paragraph has them."""
    return " ".join(text.split())


def rendered(page):
    """The page as man shows it (no hyphenation or justification, so that words stay whole),
    and what man and groff said on standard error."""
    done = subprocess.run(["man", "--warnings", "--nh", "--nj", "-P", "cat", "-l", page],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                          env=program_environment(MANWIDTH=WIDTH, LC_ALL="C.UTF-8"))
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def check_page(name, program, page):
    problems = []
    status, shown, said = rendered(page)
    if status != 0 or said:
        return [f"{name}: man -l ended with {status}, said {said!r}"]
    help_text = subprocess.run([program, "--help"], stdout=subprocess.PIPE, check=True,
                               timeout=60).stdout.decode()
    text = flat(shown)
    usage = help_text.splitlines()[0]
    wants = [(f"{name.upper()}(1)", "the header"),
             (f"NAME {name} - ", "the name line"),
             ("SYNOPSIS " + flat(usage[len("Usage: "):]), "the usage line as the synopsis"),
             ("SEE ALSO", "the programs to see also")]
    # Each option of --help, and each exit status with its meaning.
    wants += [(option, "an option") for option in
              re.findall(r"^ {2}(--\w[\w-]*(?: [A-Z]+)?)", help_text, re.MULTILINE)]
    if "Exit status:" in help_text:
        statuses = help_text.split("Exit status:", 1)[1]
        wants += [(flat(line), "an exit status") for line in
                  re.findall(r"^ {2}\d+ +.*$", statuses, re.MULTILINE)]
    for want, what in wants:
        if want not in text:
            problems.append(f"{name}: {what} {want!r} is not on the page")
    if problems:
        problems.append(f"{name}: the page shows {shown[:3000]!r}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pages", required=True, help="the folder of the pages (man1)")
    parser.add_argument("programs", nargs="+", help="NAME=PATH of each program")
    args = parser.parse_args()
    problems = []
    for named in args.programs:
        name, program = named.split("=", 1)
        page = os.path.join(args.pages, name + ".1")
        problems += (check_page(name, program, page) if os.path.isfile(page)
                     else [f"{name}: no page {page}"])
    report_problems(problems, f"{len(args.programs)} pages checked, {len(problems)} problems")


if __name__ == "__main__":
    main()
