#!/usr/bin/env python3
"""Runs a console program over a folder of end-to-end cases.

Each case is a folder:
  setup/      files copied into a fresh working tree before the run
              (symbolic links are copied as links)
  hardlinks   "NAME TARGET" lines: NAME is made a hard link of the setup file
              TARGET (both relative to the tree's root) before the run
  stdin       bytes given on standard input (none when missing)
  cwd         folder of the tree to run in, relative to its root (default: the root)
  env         NAME=VALUE lines added to the environment; {root} stands for the
              tree's root as the program sees it (Z:\\... under wine)
  transcript  expected standard output, with LF line ends (CR LF under --windows);
              the address in a run-time error report is not compared
  stderr      expected standard error, with LF line ends (CR LF under --windows);
              {root} stands for the tree's root as in env; stderr.windows, when
              present, takes its place under --windows. Without either file
              standard error is not compared.
  status      expected exit status (default 0)
  expected/   files the tree must hold afterwards, byte for byte
  gone        names (one a line) of setup files that must no longer exist
  only        "posix" or "windows": run the case only there
  options     command-line options (one a line) put before the answers in the
              command-line form; a case with options runs only with --batch
After the run the tree must hold exactly the setup files, overlaid by expected/,
less the gone ones: a file that should not have been written fails the case.

With --batch the same cases check the command-line form instead: the answers
that the dialogue would take from stdin are worked out by the answer rules and
given as arguments, and the run must leave the same files and status and print
what the dialogue prints after its last question, less a run-time error
report, which a batch run writes on standard error before the detail line.
Cases whose stdin does not answer every question are skipped.
"""

import os
import re
import shutil
import sys
import tempfile

from script_support import (compare_trees, hide_address, program_arguments,
                            program_environment, program_parser, read, read_optional,
                            report_cases, run_program, show)


def tree(root):
    """Relative path -> bytes (or link target) of every file below root."""
    files = {}
    for folder, dirs, names in os.walk(root):
        for name in names + [d for d in dirs if os.path.islink(os.path.join(folder, d))]:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if os.path.islink(path):
                files[rel] = ("link", os.readlink(path))
            else:
                files[rel] = ("file", read(path))
    return files


# The questions of each program, in order: a typed answer ("line") or one key
# of two, each turned into its option.
DIALOGUES = {
    "obsconvt": [("line", "Input DataFile ? "), ("line", "Output .POS File ? "),
                 ("key", {b"Y": "--discard", b"N": "--keep"}),
                 ("key", {b"T": "--tt", b"U": "--ut"}, "Time as TT (T) or UT (U) ?  ")],
    "stvconv": [("line", "Input FileName  ? "), ("line", "Output FileName, without ext ? ")],
}
ANSWER_BLANKS = b" \t\n"


def answer_item(line):
    """The text item of a typed line, or None when more than blanks follow it."""
    rest = line.lstrip(ANSWER_BLANKS)
    if rest.startswith(b'"'):
        close = rest.find(b'"', 1)
        if close < 0:
            return rest[1:]
        item, after = rest[1:close], rest[close + 1:]
    else:
        comma = rest.find(b",")
        item, after = (rest, b"") if comma < 0 else (rest[:comma], rest[comma:])
        item = item.rstrip(ANSWER_BLANKS)
    return item if not after.strip(ANSWER_BLANKS) else None


def batch_arguments(kind, stdin):
    """The arguments that answer the dialogue as stdin does, or None."""
    options, operands, pos = [], [], 0
    for question in DIALOGUES[kind]:
        if question[0] == "line":
            while True:
                if pos >= len(stdin):
                    return None
                end = stdin.find(b"\n", pos)
                line = stdin[pos:] if end < 0 else stdin[pos:end]
                pos = len(stdin) if end < 0 else end + 1
                if end >= 0 and line.endswith(b"\r"):
                    line = line[:-1]
                item = answer_item(line)
                if item is not None:
                    operands.append(item.decode("latin-1"))
                    break
        else:
            while pos < len(stdin) and stdin[pos:pos + 1].upper() not in question[1]:
                pos += 1
            if pos >= len(stdin):
                return None
            options.append(question[1][stdin[pos:pos + 1].upper()])
            pos += 1
    return options + ["--"] + operands


def after_dialogue(kind, transcript, line_end):
    """What the dialogue prints after its last question."""
    last = DIALOGUES[kind][-1]
    prompt = (last[2] if last[0] == "key" else last[1]).encode()
    at = transcript.rfind(prompt)
    if at < 0:
        return transcript
    end = transcript.find(line_end, at)
    return transcript[end + len(line_end):]


# A run-time error report at the end of a transcript: a line end, the report's line and its own
# line end.
REPORT_AT_END = re.compile(rb"\n[^\n]* in module [^\n]{8} at address [0-9A-F]{4}:[0-9A-F]{4}\n\Z")


def split_report(transcript):
    """The transcript (LF line ends) without the run-time error report that ends it, and that
    report, or b"" when there is none."""
    match = REPORT_AT_END.search(transcript)
    if not match:
        return transcript, b""
    return transcript[:match.start()], match.group(0)


def case_file(case_dir, name, default=None):
    """The bytes of the case's file `name`, or `default` where the case has none."""
    return read_optional(os.path.join(case_dir, name), default)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run_case(case_dir, program, windows, batch=None):
    problems = []
    only = (case_file(case_dir, "only", b"").decode().strip())
    if only and only != ("windows" if windows else "posix"):
        return None
    stdin = case_file(case_dir, "stdin", b"")
    options = case_file(case_dir, "options", b"").decode().split()
    if options and not batch:
        return None
    if batch:
        arguments = batch_arguments(batch, stdin)
        if arguments is None:
            return None
        program, stdin = program + options + arguments, b""
    with tempfile.TemporaryDirectory(prefix="case-") as work:
        root = os.path.join(work, "root")
        setup = os.path.join(case_dir, "setup")
        if os.path.isdir(setup):
            shutil.copytree(setup, root, symlinks=True)
        else:
            os.mkdir(root)
        for line in case_file(case_dir, "hardlinks", b"").decode().splitlines():
            if line.strip():
                name, target = line.split()
                os.link(os.path.join(root, target), os.path.join(root, name))
        before = tree(root)

        cwd = os.path.join(root, case_file(case_dir, "cwd", b"").decode().strip())
        env = program_environment()
        seen_root = windows_path(root) if windows else root
        for line in case_file(case_dir, "env", b"").decode().splitlines():
            if "=" in line:
                name, value = line.split("=", 1)
                env[name] = value.replace("{root}", seen_root)
        result = run_program(program, cwd, stdin, env=env)

        status = int(case_file(case_dir, "status", b"0").decode().strip())
        if result.returncode != status:
            problems.append(f"exit status {result.returncode}, expected {status}")
        transcript = case_file(case_dir, "transcript")
        report = b""
        if transcript is not None:
            if batch:
                transcript, report = split_report(after_dialogue(batch, transcript, b"\n"))
            if windows:
                transcript = transcript.replace(b"\n", b"\r\n")
            got = hide_address(result.stdout)
            want = hide_address(transcript)
            if got != want:
                problems.append(f"transcript\n  got:  {show(got)}\n  want: {show(want)}")

        want_stderr = case_file(case_dir, "stderr.windows") if windows else None
        if want_stderr is None:
            want_stderr = case_file(case_dir, "stderr")
        if want_stderr is not None or report:
            # Without a stderr file only the report is compared, as the start of standard error.
            whole = want_stderr is not None
            want_stderr = hide_address(report) + (want_stderr or b"")
            want_stderr = want_stderr.replace(b"{root}", seen_root.encode())
            if windows:
                want_stderr = want_stderr.replace(b"\n", b"\r\n")
            got_stderr = hide_address(result.stderr)
            if not whole:
                got_stderr = got_stderr[:len(want_stderr)]
            if got_stderr != want_stderr:
                problems.append(f"stderr\n  got:  {show(got_stderr)}\n  want: {show(want_stderr)}")

        want_tree = dict(before)
        expected = os.path.join(case_dir, "expected")
        if os.path.isdir(expected):
            want_tree.update(tree(expected))
        for name in case_file(case_dir, "gone", b"").decode().split():
            want_tree.pop(name, None)
        compare_trees(want_tree, tree(root), problems, content=lambda entry: entry[1])
        if problems and result.stderr:
            problems.append(f"stderr: {show(result.stderr, 600)}")
    return problems


def main():
    parser = program_parser(__doc__, [("--cases", "folder of case folders")])
    parser.add_argument("--batch", choices=sorted(DIALOGUES),
                        help="check the command-line form of this program's dialogue")
    args = program_arguments(parser)
    names = [name for name in sorted(os.listdir(args.cases))
             if os.path.isdir(os.path.join(args.cases, name))]
    _, failed = report_cases((name, run_case(os.path.join(args.cases, name), args.program,
                                             args.windows, args.batch)) for name in names)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
