#!/usr/bin/env python3
"""Runs cfgtables update against HTTP and HTTPS servers that this script starts on 127.0.0.1.

The servers hold the public files the tests are made from, and fail in the ways a download
fails: a port where nothing listens, 404, a body cut short, a server that stops sending. update
must rebuild the sample installation's three tables byte for byte as the single commands make
them, and after every failure leave the tables byte-identical and name the URL and the reason.
"""

import http.server
import json
import os
import re
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (SUITE_OPTION, compare_trees, program_arguments,  # noqa: E402
                            program_environment, program_parser, read, report_problems,
                            run_program, show, write)

CUT_BYTES = 5000       # what a body cut short holds
SLOW_BYTES = 100       # what a server that stops sending sends first
SLOW_SECONDS = 20      # how long it then waits, far beyond the timeout the tests set
TIMEOUT_SECONDS = "1"  # the timeout of the failing downloads, so that the tests stay fast
HUGE_BYTES = (64 << 20) + 1  # what a file larger than any source announces
NO_TABLE = "cfgtables: no table was replaced\n"
TABLES = ("LEAPSECS.DAT", "DUT1.DAT", "OBSCODES.DIS")


def obscodes_json(table):
    """The MPC's JSON of the codes of OBSCODES.DIS `table`, each constant as the table writes it:
    the source that gives this very table back."""
    codes = {}
    for line in table.decode("ascii").splitlines():
        code, cos, sin, longitude = (field.strip() for field in line.split(","))
        codes[code] = {"longitude": longitude, "rhocosphi": cos, "rhosinphi": sin,
                       "name": "Observatory " + code}
    return json.dumps(codes, indent=1).encode("ascii") + b"\n"


class Handler(http.server.BaseHTTPRequestHandler):
    """Serves the server's routes: /PATH as ("file" | "cut" | "slow", bytes); 404 elsewhere."""
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        route = self.server.routes.get(self.path)
        if route is None:
            self.send_error(404)
            return
        kind, body = route
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(HUGE_BYTES if kind == "huge" else len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if kind == "file":
            self.wfile.write(body)
        elif kind == "cut":
            self.wfile.write(body[:CUT_BYTES])
        elif kind == "huge":
            pass  # announced larger than any table source: refused before any byte comes
        elif kind == "slow":
            self.wfile.write(body[:SLOW_BYTES])
            self.wfile.flush()
            self.server.stopping.wait(SLOW_SECONDS)
        self.close_connection = True

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def __init__(self, routes, context=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.routes = routes
        self.stopping = threading.Event()
        if context is not None:
            self.socket = context.wrap_socket(self.socket, server_side=True)
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path, scheme="http", host="127.0.0.1"):
        return f"{scheme}://{host}:{self.server_address[1]}{path}"

    def stop(self):
        self.stopping.set()
        self.shutdown()
        self.server_close()


def closed_port():
    """A port of 127.0.0.1 where nothing listens."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def make_certificates(folder):
    """A certificate authority of the test's own and a server certificate it signs for the IP
    address 127.0.0.1 (not for the name localhost). Returns the CA's file and an SSL context that
    serves the server certificate."""
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=cfgtables test authority", "-keyout", "ca.key", "-out", "ca.pem")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
            "server.key", "-out", "server.csr")
    write(os.path.join(folder, "server.ext"), b"subjectAltName=IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.pem")
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    return os.path.join(folder, "ca.pem"), context


def environment():
    """This environment without proxies, so that the client talks to 127.0.0.1 itself."""
    return {name: value for name, value in program_environment().items()
            if not name.lower().endswith("_proxy")}


def tree(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, root).replace(os.sep, "/")] = read(path)
    return files


class Check:
    """Runs the program in fresh folders and gathers the problems."""

    def __init__(self, program, windows):
        self.program = program
        self.windows = windows
        self.sep = "\\" if windows else "/"
        self.problems = []

    def run(self, args, cwd):
        result = run_program(self.program + args, cwd, env=environment())
        out, err = (text.decode("latin-1") for text in (result.stdout, result.stderr))
        if self.windows:
            out, err = out.replace("\r\n", "\n"), err.replace("\r\n", "\n")
        return result.returncode, out, err

    def expect(self, what, got, want):
        if got != want:
            self.problems.append(f"{what}\n  got:  {show(got)}\n  want: {show(want)}")

    def expect_match(self, what, got, pattern):
        if not re.fullmatch(pattern, got, re.DOTALL):
            self.problems.append(f"{what}\n  got:     {show(got)}\n  pattern: {pattern}")


def rebuild(check, server, testdata, suite, sources):
    """update into an empty folder, from the test sources, against the single commands."""
    with tempfile.TemporaryDirectory(prefix="cfgtables-update-") as root:
        os.mkdir(os.path.join(root, "CFG"))
        leapsecs_url = server.url("/mirror/Leap_Second.dat")
        eop_url = server.url("/mirror/finals2000A.all")
        obscodes_url = server.url("/codes/obscodes.json")
        options = ["--mirror", server.url("/mirror"), "--obscodes-url", obscodes_url,
                   "--quarterly", "--from", "1976"]
        status, out, err = check.run(["update", "CFG"] + options, root)
        check.expect("rebuild: status", status, 0)
        prefix = "CFG" + check.sep
        check.expect("rebuild: stdout", out,
                     f"wrote {prefix}LEAPSECS.DAT: 28 rows, 1972-01-01 to 2017-01-01, last leap "
                     f"second 2017-01-01 (TAI-UTC 37 s)\n"
                     f"wrote {prefix}DUT1.DAT: 188 rows, 1976-01-01 to 2022-10-01\n"
                     f"wrote {prefix}OBSCODES.DIS: 2675 codes\n")
        check.expect("rebuild: stderr", err,
                     f"cfgtables: warning: {leapsecs_url}:7: the file expired on 2023-06-28: a "
                     f"newer one may list a later leap second\n"
                     f"cfgtables: warning: {leapsecs_url}:4: the file is updated through 2022-07, "
                     f"years after its last leap second (2017-01-01): right if none came since, "
                     f"else the file is cut short\n"
                     f"cfgtables: warning: {eop_url}:576: the rows end 2022-10-01, more than 6 "
                     f"months before today (finals2000A.all runs a year ahead)\n")
        sample = {"CFG/" + name: read(os.path.join(suite, "CFG", name)) for name in TABLES}
        problems = []
        compare_trees(sample, tree(root), problems)
        check.problems += ["rebuild: " + problem for problem in problems]

        # The single commands make the same tables from the same files.
        single = os.path.join(root, "single")
        os.mkdir(single)
        for name, content in sources.items():
            write(os.path.join(single, name), content)
        for args in (["leapsecs", "Leap_Second.dat", "-o", "LEAPSECS.DAT"],
                     ["dut1", "finals2000A.all", "--quarterly", "--from", "1976", "-o",
                      "DUT1.DAT"],
                     ["obscodes", "obscodes.json", "-o", "OBSCODES.DIS"]):
            status, _, _ = check.run(args, single)
            check.expect(f"{args[0]}: status", status, 0)
            check.expect(f"{args[0]}: the table of update", read(os.path.join(single, args[-1])),
                         read(os.path.join(root, "CFG", args[-1])))

        # A second run finds the tables up to date and leaves them (and no .previous) alone.
        status, out, _ = check.run(["update", "CFG"] + options, root)
        check.expect("second run: status", status, 0)
        check.expect("second run: stdout", out,
                     f"unchanged {prefix}LEAPSECS.DAT: 28 rows, 1972-01-01 to 2017-01-01, last "
                     f"leap second 2017-01-01 (TAI-UTC 37 s)\n"
                     f"unchanged {prefix}DUT1.DAT: 188 rows, 1976-01-01 to 2022-10-01\n"
                     f"unchanged {prefix}OBSCODES.DIS: 2675 codes\n")
        problems = []
        compare_trees(sample, {name: entry for name, entry in tree(root).items()
                               if name.startswith("CFG/")}, problems)
        check.problems += ["second run: " + problem for problem in problems]


def failures(check, server, suite):
    """Each failed download, and a table refused, leaves the installation's tables as they were.
    """
    refused_port = closed_port()
    base = ["update", "CFG", "--mirror", server.url("/mirror"), "--obscodes-url",
            server.url("/codes/obscodes.json"), "--quarterly", "--from", "1976",
            "--timeout", TIMEOUT_SECONDS]
    cases = [
        ("connection refused", "--leapsecs-url",
         f"http://127.0.0.1:{refused_port}/Leap_Second.dat",
         "cannot connect to the server (no network, or the server is down?)"),
        ("404", "--eop-url", server.url("/missing/finals2000A.all"),
         "the server answered with status 404 instead of the file"),
        ("a body cut short", "--obscodes-url", server.url("/cut/obscodes.json"),
         f"the file came cut short: {CUT_BYTES} of {len(server.routes['/cut/obscodes.json'][1])} "
         f"bytes"),
        ("a server that stops sending", "--eop-url", server.url("/slow/finals2000A.all"),
         "no answer from the server for 1 s (timed out)"),
        ("a file larger than 64 MB", "--obscodes-url", server.url("/huge/obscodes.json"),
         "larger than 64 MB: no table or table source is that large"),
        ("a wrong kind of file", "--leapsecs-url", server.url("/mirror/ObsCodes.html"),
         ':1: not a leap-second file (IERS Leap_Second.dat or USNO tai-utc.dat): "<pre>"'),
    ]
    for name, option, url, reason in cases:
        with tempfile.TemporaryDirectory(prefix="cfgtables-update-") as root:
            shutil.copytree(os.path.join(suite, "CFG"), os.path.join(root, "CFG"))
            before = tree(root)
            started = time.monotonic()
            status, out, err = check.run(base + [option, url], root)
            seconds = time.monotonic() - started
            check.expect(f"{name}: status", status, 2)
            check.expect(f"{name}: stdout", out, "")
            tail = f"cfgtables: {url}{'' if reason.startswith(':') else ': '}{reason}\n" + NO_TABLE
            check.expect(f"{name}: stderr ends", err[-len(tail):], tail)
            problems = []
            compare_trees(before, tree(root), problems)
            check.problems += [f"{name}: {problem}" for problem in problems]
            if seconds > 10:
                check.problems.append(f"{name}: took {seconds:.1f} s")

    # A table that would lose rows of the one in place is refused, and so are the other two.
    with tempfile.TemporaryDirectory(prefix="cfgtables-update-") as root:
        shutil.copytree(os.path.join(suite, "CFG"), os.path.join(root, "CFG"))
        before = tree(root)
        daily = [arg for arg in base if arg not in ("--quarterly", "--from", "1976")]
        status, out, err = check.run(daily + ["--eop-url", server.url("/extract/finals2000A.all")],
                                     root)
        check.expect("a table refused: status", status, 2)
        check.expect_match("a table refused: stderr", err,
                           r".*cfgtables: CFG.DUT1\.DAT: not replaced: the new table lacks 188 "
                           r"rows between 1973-01-11 and 2026-05-02, where the new rows are 19469 "
                           r"days apart; --force replaces it all the same\n" + NO_TABLE)
        problems = []
        compare_trees(before, tree(root), problems)
        check.problems += ["a table refused: " + problem for problem in problems]


def https(check, routes, suite):
    """Over HTTPS the server's certificate is checked: trusted through --ca-file, refused
    without it and for a name it was not made for."""
    with tempfile.TemporaryDirectory(prefix="cfgtables-https-") as folder:
        ca_file, context = make_certificates(folder)
        server = Server(routes, context)
        try:
            mirror = server.url("/mirror", "https")
            codes = server.url("/codes/obscodes.json", "https")
            with tempfile.TemporaryDirectory(prefix="cfgtables-update-") as root:
                shutil.copytree(os.path.join(suite, "CFG"), os.path.join(root, "CFG"))
                before = tree(root)
                base = ["update", "CFG", "--mirror", mirror, "--obscodes-url", codes,
                        "--quarterly", "--from", "1976", "--timeout", TIMEOUT_SECONDS]
                status, out, _ = check.run(base + ["--ca-file", ca_file], root)
                check.expect("https: status", status, 0)
                check.expect_match("https: stdout", out, r"(unchanged CFG/\S+: [^\n]*\n){3}")
                for what, args, url in (
                        ("an authority not trusted", [], mirror + "/Leap_Second.dat"),
                        ("another name", ["--ca-file", ca_file, "--leapsecs-url",
                                          server.url("/mirror/Leap_Second.dat", "https",
                                                     "localhost")],
                         server.url("/mirror/Leap_Second.dat", "https", "localhost"))):
                    status, out, err = check.run(base + args, root)
                    check.expect(f"https, {what}: status", status, 2)
                    check.expect(f"https, {what}: stderr", err,
                                 f"cfgtables: {url}: the server's certificate is not one of a "
                                 f"trusted authority for this name: refused\n" + NO_TABLE)
                problems = []
                compare_trees(before, tree(root), problems)
                check.problems += ["https: " + problem for problem in problems]
        finally:
            server.stop()


def progress(check, server, suite):
    """On a terminal each download shows a line of its progress; on a pipe nothing (the other
    cases compare standard error whole)."""
    import pty
    with tempfile.TemporaryDirectory(prefix="cfgtables-update-") as root:
        shutil.copytree(os.path.join(suite, "CFG"), os.path.join(root, "CFG"))
        controller, terminal = pty.openpty()
        child = subprocess.Popen(
            check.program + ["update", "CFG", "--mirror", server.url("/mirror"),
                             "--obscodes-url", server.url("/codes/obscodes.json"),
                             "--quarterly", "--from", "1976"],
            cwd=root, stdout=subprocess.PIPE, stderr=terminal, env=environment())
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        child.communicate()
        os.close(controller)
        check.expect("progress: status", child.returncode, 0)
        url = re.escape(server.url("/mirror/Leap_Second.dat"))
        check.expect_match("progress: terminal", shown.decode("latin-1"),
                           r"(\rcfgtables: " + url + r": \d+ kB( of \d+ kB)? *)+\r?\n.*")


def main():
    parser = program_parser(__doc__, [("--testdata", "folder of the public files"), SUITE_OPTION],
                            program_help="command that starts cfgtables")
    args = program_arguments(parser)
    sample_codes = read(os.path.join(args.suite, "CFG", "OBSCODES.DIS"))
    sources = {
        "Leap_Second.dat": read(os.path.join(args.testdata, "Leap_Second.dat")),
        # The C04 series reduced to the first of each month: what the sample DUT1.DAT is made of.
        "finals2000A.all": read(os.path.join(args.testdata,
                                             "eopc04_IAU2000.62-now.first-of-month")),
        "obscodes.json": obscodes_json(sample_codes),
    }
    routes = {
        "/mirror/Leap_Second.dat": ("file", sources["Leap_Second.dat"]),
        "/mirror/finals2000A.all": ("file", sources["finals2000A.all"]),
        "/mirror/ObsCodes.html": ("file", read(os.path.join(args.testdata,
                                                            "ObsCodes-extract.html"))),
        "/codes/obscodes.json": ("file", sources["obscodes.json"]),
        "/extract/finals2000A.all": ("file", read(os.path.join(args.testdata,
                                                               "finals2000A.all.extract"))),
        "/cut/obscodes.json": ("cut", sources["obscodes.json"]),
        "/slow/finals2000A.all": ("slow", sources["finals2000A.all"]),
        "/huge/obscodes.json": ("huge", b""),
    }
    check = Check(args.program, args.windows)
    server = Server(routes)
    try:
        rebuild(check, server, args.testdata, args.suite, sources)
        failures(check, server, args.suite)
        if not args.windows:
            # The Windows client takes the system's certificate store only, and wine gives
            # the program no terminal.
            https(check, routes, args.suite)
            progress(check, server, args.suite)
    finally:
        server.stop()
    report_problems(check.problems, "update: " + ("failed" if check.problems else "all passed"))


if __name__ == "__main__":
    main()
