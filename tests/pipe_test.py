#!/usr/bin/env python3
"""Gives both converters their input through a pipe, /dev/stdin and a FIFO.

The input is read once, so each way must give exactly what the same bytes give as a regular
file: the same console, standard error (with the input's name), exit status and output files,
for exports of both layouts, TrackStar files, an empty file and files refused for their kind.
A FIFO must not make the run wait for a second writer.

Usage: pipe_test.py --suite examples/suite --formats tests/testdata/formats
                    --obsconvt PROGRAM --stvconv PROGRAM
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import threading

from script_support import program_environment, read, report_problems, show, write

TIMEOUT = 60


def installation(work, suite, number):
    """A fresh copy of the sample installation's tables with an empty USERDATA."""
    root = os.path.join(work, f"run{number}")
    shutil.copytree(os.path.join(suite, "CFG"), os.path.join(root, "CFG"))
    userdata = os.path.join(root, "USERDATA")
    os.mkdir(userdata)
    return userdata


def outcome(result, userdata, name, skip):
    """What a run gave: console, standard error with the input's name as INPUT, status and the
    files it left (all but `skip`)."""
    files = {entry: read(os.path.join(userdata, entry)) for entry in sorted(os.listdir(userdata))
             if entry != skip}
    return (result.stdout, result.stderr.replace(name.encode(), b"INPUT"), result.returncode,
            files)


def run_regular(program, userdata, data):
    write(os.path.join(userdata, "input.dat"), data)
    result = subprocess.run([program, "input.dat", "out"], cwd=userdata, capture_output=True,
                            env=program_environment(), timeout=TIMEOUT)
    return outcome(result, userdata, "input.dat", "input.dat")


def run_pipe(program, userdata, data):
    # What `cat FILE | program /dev/stdin out` does; a refusal may end the run before the
    # writer is done, which communicate() takes as it comes.
    result = subprocess.run([program, "/dev/stdin", "out"], cwd=userdata, input=data,
                            capture_output=True, env=program_environment(), timeout=TIMEOUT)
    return outcome(result, userdata, "/dev/stdin", None)


def run_fifo(program, userdata, data):
    fifo = os.path.join(userdata, "input.fifo")
    os.mkfifo(fifo)
    child = subprocess.Popen([program, "input.fifo", "out"], cwd=userdata, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=program_environment())

    def feed():
        try:
            with open(fifo, "wb") as writer:
                writer.write(data)
        except BrokenPipeError:
            pass  # refused after the first bytes

    feeder = threading.Thread(target=feed, daemon=True)
    feeder.start()
    try:
        stdout, stderr = child.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        child.kill()
        child.communicate()
        return ("the run waited for more than the FIFO's one writer",)
    feeder.join(timeout=TIMEOUT)
    result = subprocess.CompletedProcess(child.args, child.returncode, stdout, stderr)
    return outcome(result, userdata, "input.fifo", "input.fifo")


def samples(args):
    userdata = os.path.join(args.suite, "USERDATA")
    formats = args.formats
    neo = read(os.path.join(userdata, "433.neo"))
    flyby = read(os.path.join(userdata, "trackstar-flyby.txt"))
    return [
        (args.obsconvt, "433.neo", neo),
        (args.obsconvt, "433-v3-2025-12.lf.rwo (version 3, its header past the first read)",
         read(os.path.join(userdata, "433-v3-2025-12.lf.rwo"))),
        (args.obsconvt, "433-small.neo", read(os.path.join(userdata, "433-small.neo"))),
        (args.obsconvt, "an ADES file", read(os.path.join(formats, "ades", "2023MQ5.psv"))),
        (args.obsconvt, "a TrackStar file", flyby),
        (args.obsconvt, "an empty file", b""),
        (args.stvconv, "trackstar-flyby.txt", flyby),
        (args.stvconv, "trackstar-edge.txt", read(os.path.join(userdata, "trackstar-edge.txt"))),
        (args.stvconv, "an export", neo),
        (args.stvconv, "an empty file", b""),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--suite", "--formats", "--obsconvt", "--stvconv"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    for name in ("suite", "formats", "obsconvt", "stvconv"):
        setattr(args, name, os.path.abspath(getattr(args, name)))

    problems = []
    with tempfile.TemporaryDirectory(prefix="pipes-") as work:
        number = 0
        for program, what, data in samples(args):
            results = {}
            for way, run in (("regular file", run_regular), ("pipe", run_pipe),
                             ("FIFO", run_fifo)):
                number += 1
                results[way] = run(program, installation(work, args.suite, number), data)
            want = results["regular file"]
            for way in ("pipe", "FIFO"):
                if results[way] != want:
                    problems.append(f"{os.path.basename(program)} {what} through a {way}: "
                                    f"{show(results[way], 600)}\n  as a file: {show(want, 600)}")
    report_problems(problems, f"{len(problems)} problems")


if __name__ == "__main__":
    main()
