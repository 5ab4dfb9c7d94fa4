#!/usr/bin/env python3
"""End-to-end runs of the launchers in temporary installations.

Each run lays out an installation (DXT.EXE, a marker directory, USERDATA) under a fresh
temporary directory, starts a launcher there, and checks its exit code, its messages, the bytes
of the DXT.DXT it wrote and the record that the stand-in console host DXT.EXE leaves in DXT.RUN
(its current directory and how it was started).

  --posix   the POSIX programs; the host is a shell script; messages are read from standard
            error and the maximise question is answered on standard input.
  --wine    the Windows programs under wine, with no display, so a message box returns at once
            and the question counts as No. Wine puts WINEPATH in front of the Windows PATH and
            shows the Linux root as drive Z:. Messages, the calls' flags and the error-mode
            discipline are read from wine's relay trace of the launcher's thread. The programs'
            subsystem and icon resources are checked from their files.
"""

import argparse
import fcntl
import os
import pty
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import feed_endless_line  # noqa: E402

ARGS = None
HOST_WAIT_SECONDS = 60
RUN_TIMEOUT_SECONDS = 180

KALDUWIN = "kalduwin"
VERANWIN = "veranwin"
CAPTION = {KALDUWIN: "Kaldu7", VERANWIN: "Veran11"}
MARKER = {KALDUWIN: "KALDU7.EXE", VERANWIN: "VERAN11.EXE"}


def crlf(*lines):
    return b"".join(line.encode() + b"\r\n" for line in lines)


def font_lines(launcher, width, yes=False):
    """The two font lines for a screen width, from the launchers' width tables."""
    if launcher == VERANWIN and yes:
        return ["FONTTYPE: TT", "FONTSIZE: Max 60%"]
    if width < 720:
        return ["FONTTYPE: TT", "FONTSIZE: 7x11"]
    if width < 1000:
        return ["FONTTYPE: bitmap", "FONTSIZE: 7x12"]
    top = 1401 if launcher == KALDUWIN else 1501
    if width < top:
        return ["FONTTYPE: bitmap", "FONTSIZE: 10x18"]
    return ["FONTTYPE: TT" if launcher == KALDUWIN else "FONTTYPE: bitmap", "FONTSIZE: 14x24"]


def maximise_question(launcher):
    """The question a POSIX launcher asks on standard error: only VERANWIN asks one."""
    return b"Veran11: Set window to maximum size ?\n" if launcher == VERANWIN else b""


def config(launcher, install, work, font, sep):
    """The bytes of DXT.DXT that a launcher must write."""
    if launcher == KALDUWIN:
        lines = ["PROGNAME: " + install + sep + "KALDU70.EXE", "CMD_LINE: " + work,
                 "TITLEBAR: KALDU70"] + font + ["TOOL_BAR: Y", "QUICK_ED: No"]
    else:
        lines = ["PROGNAME: " + install + sep + "VERAN110.EXE", "CMD_LINE: " + work] + font + [
            "TOOL_BAR: Y", "QUICK_ED: No", "WINSTATE: Hidden"]
    return crlf(*lines)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data=b""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def wait_for_record(install):
    """The stand-in host's DXT.RUN as a list of (key, value), waiting for it to appear."""
    path = os.path.join(install, "DXT.RUN")
    deadline = time.monotonic() + HOST_WAIT_SECONDS
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise AssertionError("the host did not run: no " + path)
        time.sleep(0.05)
    return [tuple(line.split("=", 1)) for line in read(path).decode().splitlines()]


def assert_no_host_run(case, install):
    time.sleep(1.0)  # a host started by mistake would have written its record by now
    case.assertFalse(os.path.exists(os.path.join(install, "DXT.RUN")), "the host ran")


class Tree:
    """A temporary directory holding one or more installations."""

    def __init__(self, case):
        self.root = os.path.realpath(tempfile.mkdtemp(prefix="launcher-e2e-"))
        case.addCleanup(shutil.rmtree, self.root, True)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def installation(self, name, host=True, marker=None, user_data=True):
        """An installation directory with the stand-in host, a marker directory START holding
        `marker` (when given) and USERDATA (when asked)."""
        install = self.path(name)
        os.makedirs(install)
        if host:
            shutil.copy(ARGS.host, os.path.join(install, "DXT.EXE"))
            os.chmod(os.path.join(install, "DXT.EXE"), 0o755)
        if marker:
            write(os.path.join(install, "START", marker), b"marker")
        if user_data:
            os.makedirs(os.path.join(install, "USERDATA"))
        return install


# ---- POSIX ----

class PosixLaunchers(unittest.TestCase):
    def run_launcher(self, launcher, cwd, path="/usr/bin:/bin", stdin=b""):
        program = ARGS.kalduwin if launcher == KALDUWIN else ARGS.veranwin
        env = {"PATH": path, "HOME": os.environ.get("HOME", "/")}
        done = subprocess.run([program], cwd=cwd, env=env, input=stdin, capture_output=True,
                              timeout=RUN_TIMEOUT_SECONDS)
        self.assertEqual(0, done.returncode)
        self.assertEqual(b"", done.stdout)
        return done.stderr

    def check_host(self, install, work, path):
        record = wait_for_record(install)
        self.assertEqual([("program", os.path.join(install, "DXT.EXE")), ("cwd", work),
                          ("args", "0"), ("path", path),
                          ("config", str(len(read(os.path.join(install, "DXT.DXT")))))], record)

    def check_config(self, launcher, install, work, yes=False):
        """DXT.DXT as the launcher must write it for the screen the POSIX launchers assume,
        1024 pixels wide."""
        self.assertEqual(config(launcher, install, work, font_lines(launcher, 1024, yes), "/"),
                         read(os.path.join(install, "DXT.DXT")))

    def check_started(self, launcher, install, work, path="/usr/bin:/bin", yes=False):
        """DXT.DXT as the launcher must write it, and the host started on it."""
        self.check_config(launcher, install, work, yes)
        self.check_host(install, work, path)

    def test_beside_the_marker(self):
        for launcher in (KALDUWIN, VERANWIN):
            with self.subTest(launcher):
                tree = Tree(self)
                # Blanks in the names; PATH names another installation, which is not used.
                install = tree.installation("my suite", marker=MARKER[launcher])
                os.rename(os.path.join(install, "START"), os.path.join(install, "start here"))
                other = tree.installation("other/VERAN110")
                path = "/usr/bin:" + other + ":/bin"
                write(os.path.join(install, "DXT.DXT"), b"x" * 4000 + b"\r\nTITLEBAR: OLD\r\n")
                stderr = self.run_launcher(launcher, os.path.join(install, "start here"), path,
                                           b"n\n")
                self.assertEqual(maximise_question(launcher), stderr)
                self.check_started(launcher, install, os.path.join(install, "USERDATA"), path)
                self.assertEqual(["DXT.EXE", "USERDATA"], sorted(os.listdir(other)))

    def test_marker_without_user_data(self):
        tree = Tree(self)
        install = tree.installation("suite", marker="KALDU7.EXE", user_data=False)
        self.assertEqual(b"", self.run_launcher(KALDUWIN, os.path.join(install, "START")))
        self.check_started(KALDUWIN, install, install)

    def test_through_path(self):
        for launcher in (KALDUWIN, VERANWIN):
            with self.subTest(launcher):
                tree = Tree(self)
                install = tree.installation("apps/VERAN110", user_data=False)
                work = tree.path("work")
                os.makedirs(work)
                # The element goes on after the match: the installation ends with VERAN110.
                path = "/usr/bin:" + install + "/bin:/bin"
                self.run_launcher(launcher, work, path, b"n\n")
                self.check_started(launcher, install, work, path)
                self.assertEqual([], os.listdir(work))

    def test_maximise_answers(self):
        rows = [(b"y\n", True), (b"Y\n", True), (b"\n", True), (b"\r\n", True), (b"yes", True),
                (b"Yes please\n", True), (b"n\n", False), (b"N\n", False), (b"", False),
                (b"x\n", False), (b" y\n", False), (b"\n\n", True)]
        for stdin, yes in rows:
            with self.subTest(stdin=stdin):
                tree = Tree(self)
                install = tree.installation("suite", marker="VERAN11.EXE")
                stderr = self.run_launcher(VERANWIN, os.path.join(install, "START"), stdin=stdin)
                self.assertEqual(maximise_question(VERANWIN), stderr)
                self.check_started(VERANWIN, install, os.path.join(install, "USERDATA"), yes=yes)

    def test_no_installation(self):
        for launcher in (KALDUWIN, VERANWIN):
            for path in ("/usr/bin:/bin", "/usr/bin:suite/VERAN110:/bin", "/opt/veran110"):
                with self.subTest(launcher=launcher, path=path):
                    tree = Tree(self)
                    work = tree.path("work")
                    os.makedirs(work)
                    stderr = self.run_launcher(launcher, work, path, b"y\n")
                    self.assertEqual(CAPTION[launcher].encode() + b": Path not found!\n", stderr)
                    self.assertEqual([], os.listdir(work))

    def test_failures(self):
        def no_host(install):
            os.remove(os.path.join(install, "DXT.EXE"))

        def host_not_executable(install):
            os.chmod(os.path.join(install, "DXT.EXE"), stat.S_IRUSR | stat.S_IWUSR)

        def config_is_directory(install):
            os.makedirs(os.path.join(install, "DXT.DXT"))

        rows = [(KALDUWIN, no_host, "Error  53", True), (VERANWIN, no_host, "Error  53", True),
                (KALDUWIN, host_not_executable, "Error  70", True),
                (KALDUWIN, config_is_directory, "Error  70", False)]
        for launcher, damage, message, written in rows:
            with self.subTest(launcher=launcher, damage=damage.__name__):
                tree = Tree(self)
                install = tree.installation("suite", marker=MARKER[launcher])
                damage(install)
                stderr = self.run_launcher(launcher, os.path.join(install, "START"), stdin=b"n\n")
                self.assertEqual(maximise_question(launcher) + CAPTION[launcher].encode() + b": "
                                 + message.encode() + b"\n", stderr)
                if written:
                    self.check_config(launcher, install, os.path.join(install, "USERDATA"))
                assert_no_host_run(self, install)

    def test_missing_installation_directory(self):
        # PATH names an installation that is not there: the directory part of DXT.DXT is
        # missing, which is "Path not found" (76), as on Windows.
        for launcher in (KALDUWIN, VERANWIN):
            with self.subTest(launcher):
                tree = Tree(self)
                work = tree.path("work")
                os.makedirs(work)
                path = "/usr/bin:" + tree.path("gone", "VERAN110") + ":/bin"
                stderr = self.run_launcher(launcher, work, path, b"n\n")
                self.assertEqual(maximise_question(launcher) + CAPTION[launcher].encode()
                                 + b": Error  76\n", stderr)
                self.assertEqual([], os.listdir(work))

    def test_endless_answer_to_the_question(self):
        # The answer is read as it comes and only its start is kept.
        line_bytes = 64 * 1024 * 1024
        peak_limit_bytes = 32 * 1024 * 1024
        for first, yes in ((b"y", True), (b"n", False)):
            with self.subTest(first=first):
                tree = Tree(self)
                install = tree.installation("suite", marker="VERAN11.EXE")
                env = {"PATH": "/usr/bin:/bin", "HOME": os.environ.get("HOME", "/")}
                with tempfile.TemporaryFile() as err:
                    child = subprocess.Popen([ARGS.veranwin], cwd=os.path.join(install, "START"),
                                             env=env, stdin=subprocess.PIPE,
                                             stdout=subprocess.DEVNULL, stderr=err)

                    returncode, peak_bytes = feed_endless_line(child, first, first,
                                                               line_bytes, b"\n")
                    err.seek(0)
                    stderr = err.read()
                self.assertEqual(0, returncode)
                self.assertEqual(maximise_question(VERANWIN), stderr)
                self.assertLess(peak_bytes, peak_limit_bytes)
                self.check_started(VERANWIN, install, os.path.join(install, "USERDATA"), yes=yes)

    def test_host_outlives_a_launcher_that_leads_its_terminal_session(self):
        # As under "xterm -e kalduwin": the launcher leads the session of its terminal, and
        # its end hangs the terminal's foreground group up. The host waits until DXT.HOLD is
        # gone, which is after the launcher has ended.
        tree = Tree(self)
        install = tree.installation("suite", marker="KALDU7.EXE")
        write(os.path.join(install, "DXT.HOLD"))
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)

        def lead_the_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        env = {"PATH": "/usr/bin:/bin", "HOME": os.environ.get("HOME", "/")}
        child = subprocess.Popen([ARGS.kalduwin], cwd=os.path.join(install, "START"), env=env,
                                 stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
                                 preexec_fn=lead_the_terminal)
        os.close(slave)
        self.assertEqual(0, child.wait(timeout=RUN_TIMEOUT_SECONDS))
        os.remove(os.path.join(install, "DXT.HOLD"))
        self.check_host(install, os.path.join(install, "USERDATA"), "/usr/bin:/bin")

    def test_installation_path_longer_than_the_system_limit(self):
        # The installation lies deeper than a path the system takes in one piece (4096 bytes):
        # the launcher works from the directories themselves. The tree is made and read
        # through directory handles for the same reason.
        tree = Tree(self)
        folder = os.open(tree.root, os.O_DIRECTORY)
        names = ["d" * 200] * 21 + ["suite"]
        for name in names:
            os.mkdir(name, dir_fd=folder)
            inner = os.open(name, os.O_DIRECTORY, dir_fd=folder)
            os.close(folder)
            folder = inner
        install = os.path.join(tree.root, *names)
        self.assertGreater(len(install), 4096)
        for name in ("START", "USERDATA"):
            os.mkdir(name, dir_fd=folder)
        with open(ARGS.host, "rb") as source:
            host = source.read()
        for name, data, mode in (("DXT.EXE", host, 0o755), ("START/KALDU7.EXE", b"marker", 0o644)):
            out = os.open(name, os.O_WRONLY | os.O_CREAT, mode, dir_fd=folder)
            os.write(out, data)
            os.close(out)
        start = os.open("START", os.O_DIRECTORY, dir_fd=folder)
        self.addCleanup(os.close, folder)
        self.addCleanup(os.close, start)
        env = {"PATH": "/usr/bin:/bin", "HOME": os.environ.get("HOME", "/")}
        done = subprocess.run([ARGS.kalduwin], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, pass_fds=(start,),
                              preexec_fn=lambda: os.fchdir(start), timeout=RUN_TIMEOUT_SECONDS)
        self.assertEqual((0, b"", b""), (done.returncode, done.stdout, done.stderr))

        def read_inside(name):
            inside = os.open(name, os.O_RDONLY, dir_fd=folder)
            try:
                return os.read(inside, 1 << 20)
            finally:
                os.close(inside)

        work = os.path.join(install, "USERDATA")
        self.assertEqual(config(KALDUWIN, install, work, font_lines(KALDUWIN, 1024), "/"),
                         read_inside("DXT.DXT"))
        deadline = time.monotonic() + HOST_WAIT_SECONDS
        while "DXT.RUN" not in os.listdir(folder):
            self.assertLess(time.monotonic(), deadline, "the host did not run")
            time.sleep(0.05)
        record = dict(line.split("=", 1) for line in read_inside("DXT.RUN").decode().splitlines())
        self.assertTrue(record.pop("program").endswith("/DXT.EXE"))
        self.assertEqual({"cwd": work, "args": "0", "path": "/usr/bin:/bin",
                          "config": str(len(read_inside("DXT.DXT")))}, record)


# ---- Windows, under wine ----

def windows_path(path):
    return "Z:" + path.replace("/", "\\")


RELAY_CALL = re.compile(r"^([0-9a-f]+):Call ([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)\((.*)\) ret=([0-9a-f]+)$")
# Calls that must run with critical-error dialogs off: every file, directory and process call.
QUIET_CALLS = {"GetFileAttributesA", "SetCurrentDirectoryA", "GetCurrentDirectoryA",
               "CreateFileA", "SetFilePointer", "SetEndOfFile", "WriteFile", "CloseHandle",
               "CreateProcessA"}
QUIET_MODE = "00008001"  # SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX


def launcher_calls(relay, marker):
    """(function, arguments) of the calls the launcher's own code made, from wine's relay trace:
    the thread that looked for the marker, calls whose return address is in the program."""
    calls = [m.groups() for m in map(RELAY_CALL.match, relay.splitlines()) if m]
    thread = next((c[0] for c in calls
                   if c[2] == "GetFileAttributesA" and '"%s"' % marker in c[3]), None)
    if thread is None:
        raise AssertionError("no GetFileAttributesA of %s in the relay trace" % marker)
    first = next(c for c in calls if c[0] == thread and c[2] == "GetFileAttributesA")
    program_base = first[4][:-5]  # the program's image: return addresses share the high digits
    return [(c[2], c[3]) for c in calls if c[0] == thread and c[4].startswith(program_base)]


def pe_file(path):
    """(subsystem, resources) of a PE program: resources maps (type, name) to the bytes of the
    first language's data."""
    data = read(path)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", path
    sections_count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from(
        "<H", data, pe + 20)[0]
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    subsystem, = struct.unpack_from("<H", data, optional + 68)
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, = struct.unpack_from("<I", data, directories + 2 * 8)
    sections = []
    for i in range(sections_count):
        _, virtual_size, address, raw_size, raw = struct.unpack_from(
            "<8sIIII", data, optional + optional_size + 40 * i)
        sections.append((address, max(virtual_size, raw_size), raw))

    def offset(rva):
        for address, size, raw in sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError("RVA %x outside the sections" % rva)

    base = offset(resource_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        result = []
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length, = struct.unpack_from("<H", data, at)
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            result.append((name, target))
        return result

    def leaf(target):
        while target & 0x80000000:
            target = entries(target & 0x7FFFFFFF)[0][1]
        rva, size = struct.unpack_from("<II", data, base + target)
        return data[offset(rva):offset(rva) + size]

    resources = {}
    for kind, kind_target in entries(0):
        for name, target in entries(kind_target & 0x7FFFFFFF):
            resources[(kind, name)] = leaf(target)
    return subsystem, resources


RT_ICON = 3
RT_GROUP_ICON = 14
GUI_SUBSYSTEM = 2


class WineLaunchers(unittest.TestCase):
    def run_wine(self, launcher, cwd, winepath=None, relay=False):
        program = ARGS.kalduwin if launcher == KALDUWIN else ARGS.veranwin
        env = dict(os.environ, WINEDEBUG="-all,+relay" if relay else "-all")
        env.pop("WINEPATH", None)
        env.pop("DISPLAY", None)
        if winepath:
            env["WINEPATH"] = winepath
        # Wine's messages (and the relay trace) go to a file: a pipe would be held open by
        # wineserver and the host after the launcher has ended.
        with tempfile.TemporaryFile() as err:
            done = subprocess.run(["wine", program], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=err,
                                  timeout=RUN_TIMEOUT_SECONDS)
            err.seek(0)
            trace = err.read().decode("latin-1")
        self.assertEqual(0, done.returncode)
        return trace

    def check_host(self, install, work, launcher):
        """Checks the host's record and DXT.DXT; returns the width the host saw."""
        record = dict(wait_for_record(install))
        width = int(record["width"])
        expected = config(launcher, windows_path(install), windows_path(work),
                          font_lines(launcher, width), "\\")
        self.assertEqual(expected, read(os.path.join(install, "DXT.DXT")))
        self.assertEqual({"cwd": windows_path(work),
                          "cmdline": '"%s\\DXT.EXE"' % windows_path(install),
                          "width": record["width"], "config": str(len(expected))}, record)

    def check_quiet_calls(self, calls):
        """Every file, directory and process call sits between SetErrorMode(quiet) and the
        SetErrorMode that restores the mode found before."""
        quiet = False
        for name, arguments in calls:
            if name == "SetErrorMode":
                if not quiet:
                    self.assertEqual(QUIET_MODE, arguments)
                    quiet = True
                else:
                    self.assertEqual("00000000", arguments)  # wine's initial mode
                    quiet = False
            elif name in QUIET_CALLS:
                self.assertTrue(quiet, "%s(%s) with error dialogs on" % (name, arguments))
        self.assertFalse(quiet, "error mode not restored")
        self.assertTrue(any(name in QUIET_CALLS for name, _ in calls))

    def message_boxes(self, calls):
        return [arguments for name, arguments in calls if name == "MessageBoxA"]

    def test_programs_are_gui_with_their_icons(self):
        for launcher, program, bits, colours in ((KALDUWIN, ARGS.kalduwin, 8, 0),
                                                 (VERANWIN, ARGS.veranwin, 4, 16)):
            with self.subTest(launcher):
                subsystem, resources = pe_file(program)
                self.assertEqual(GUI_SUBSYSTEM, subsystem)
                group = resources[(RT_GROUP_ICON, "ICON1")]
                reserved, kind, count = struct.unpack_from("<HHH", group)
                self.assertEqual((0, 1, 1), (reserved, kind, count))
                width, height, colour_count, _, _, bit_count, _, icon_id = struct.unpack_from(
                    "<BBBBHHIH", group, 6)
                self.assertEqual((32, 32, colours, bits), (width, height, colour_count, bit_count))
                ico = read(os.path.join(ARGS.icons, launcher + ".ico"))
                self.assertEqual(ico[22:], resources[(RT_ICON, icon_id)])

    def test_kalduwin_beside_the_marker(self):
        tree = Tree(self)
        install = tree.installation("my suite", marker="KALDU7.EXE")
        write(os.path.join(install, "DXT.DXT"), b"x" * 4000 + b"\r\nWINSTATE: OLD\r\n")
        self.run_wine(KALDUWIN, os.path.join(install, "START"))
        self.check_host(install, os.path.join(install, "USERDATA"), KALDUWIN)

    def test_kalduwin_through_path(self):
        tree = Tree(self)
        install = tree.installation("apps/VERAN110", user_data=False)
        work = tree.path("work")
        os.makedirs(work)
        self.run_wine(KALDUWIN, work, winepath=windows_path(install))
        self.check_host(install, work, KALDUWIN)
        self.assertEqual([], os.listdir(work))

    def test_veranwin_beside_the_marker_question_counts_as_no(self):
        tree = Tree(self)
        install = tree.installation("suite", marker="VERAN11.EXE")
        trace = self.run_wine(VERANWIN, os.path.join(install, "START"), relay=True)
        self.check_host(install, os.path.join(install, "USERDATA"), VERANWIN)
        calls = launcher_calls(trace, "VERAN11.EXE")
        # Yes and No (4), Yes the default, no icon, no owner.
        self.assertEqual(['00000000,%s "Set window to maximum size ?",%s "Veran11",00000004'],
                         [re.sub(r"\b[0-9a-f]{8,} ", "%s ", a) for a in self.message_boxes(calls)])
        self.check_quiet_calls(calls)
        # DXT.DXT: GENERIC_WRITE, no sharing, OPEN_ALWAYS, normal attributes (the low 32 bits
        # of the register carry the DWORD argument).
        opens = [a for name, a in calls if name == "CreateFileA"]
        self.assertEqual(1, len(opens))
        fields = re.match(r'[0-9a-f]+ "(.*)",(\w+),(\w+),(\w+),(\w+),(\w+),(\w+)$', opens[0])
        config_name = (windows_path(install) + "\\DXT.DXT").replace("\\", "\\\\")
        self.assertEqual((config_name, "40000000", "00000000", "00000000", "00000004", "00000080",
                          "00000000"), fields.groups()[:5] + (fields.group(6)[-8:],
                                                              fields.group(7)))
        # Started by its full path; no inherited handles; NORMAL_PRIORITY_CLASS (0x20); the
        # launcher's environment and current directory.
        starts = [a for name, a in calls if name == "CreateProcessA"]
        self.assertEqual(1, len(starts))
        fields = re.match(r'[0-9a-f]+ "(.*)",[0-9a-f]+ "(.*)",(\w+),(\w+),(\w+),(\w+),(\w+),(\w+),',
                          starts[0])
        host = windows_path(install) + "\\DXT.EXE"
        # The relay trace shows whole registers: only the low 32 bits carry a BOOL or DWORD.
        dwords = tuple(f[-8:].rjust(8, "0") for f in fields.groups()[2:])
        self.assertEqual((host.replace("\\", "\\\\"), '\\"%s\\"' % host.replace("\\", "\\\\"),
                          "00000000", "00000000", "00000000", "00000020", "00000000", "00000000"),
                         fields.groups()[:2] + dwords)

    def test_kalduwin_without_host(self):
        tree = Tree(self)
        install = tree.installation("suite", marker="KALDU7.EXE", host=False)
        trace = self.run_wine(KALDUWIN, os.path.join(install, "START"), relay=True)
        work = os.path.join(install, "USERDATA")
        self.assertEqual(config(KALDUWIN, windows_path(install), windows_path(work),
                                font_lines(KALDUWIN, 1024), "\\"),
                         read(os.path.join(install, "DXT.DXT")))
        calls = launcher_calls(trace, "KALDU7.EXE")
        self.assertEqual(['00000000,%s "Error  53",%s "Kaldu7",00000000'],
                         [re.sub(r"\b[0-9a-f]{8,} ", "%s ", a) for a in self.message_boxes(calls)])
        self.check_quiet_calls(calls)
        assert_no_host_run(self, install)

    def test_kalduwin_missing_installation_directory(self):
        # PATH names an installation that is not there: 76, as the POSIX build shows too.
        tree = Tree(self)
        work = tree.path("work")
        os.makedirs(work)
        trace = self.run_wine(KALDUWIN, work, winepath=windows_path(tree.path("gone", "VERAN110")),
                              relay=True)
        calls = launcher_calls(trace, "KALDU7.EXE")
        self.assertEqual(['00000000,%s "Error  76",%s "Kaldu7",00000000'],
                         [re.sub(r"\b[0-9a-f]{8,} ", "%s ", a) for a in self.message_boxes(calls)])
        self.assertEqual([], os.listdir(work))


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--posix", action="store_true")
    mode.add_argument("--wine", action="store_true")
    parser.add_argument("--kalduwin", required=True)
    parser.add_argument("--veranwin", required=True)
    parser.add_argument("--host", required=True, help="the stand-in DXT.EXE")
    parser.add_argument("--icons", help="folder of the committed .ico files (--wine)")
    ARGS, rest = parser.parse_known_args()
    suite = unittest.TestLoader().loadTestsFromTestCase(
        PosixLaunchers if ARGS.posix else WineLaunchers)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
