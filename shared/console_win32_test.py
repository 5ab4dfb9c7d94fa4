#!/usr/bin/env python3
"""The Windows converters on a console: under wine, whose console on a pseudo-terminal stands
for the user's; keys are typed into it, and what the programs take, show and leave behind is
checked, the console's input mode included.

Usage: console_win32_test.py --suite DIR --obsconvt PROGRAM --stvconv PROGRAM --console-tool TOOL

--suite is the sample installation (CFG and USERDATA); the programs are Windows ones. TOOL runs
on the console: "TOOL mode [HEX]" sets the console's input mode to HEX, if given, and shows the
mode in force as "console input mode" and four hexadecimal digits; "TOOL keys HEX..." puts the
key presses of those character codes into the console's input, for the next program to read.

Wine's console on a pseudo-terminal takes two keys otherwise than a console window does, so the
tests give them as a console window would: Ctrl-Z, which it takes as "clear the line", through
TOOL keys; Ctrl-C, which it takes as a character, as wine does from a POSIX terminal: SIGINT to
the program's process, which wine turns into the console's Ctrl-C event.
"""

import os
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import (SuiteCopy, converter_test_arguments, program_environment,  # noqa: E402
                            run_unit_tests)
import terminal_test  # noqa: E402
from terminal_test import ENTER, HIT_ANY_KEY, LEFT, Terminal  # noqa: E402

ARGS = None
# Wine starts slowly when many tests run at once.
terminal_test.DEADLINE_SECONDS = 90
# How long a start may show nothing before it is tried again, and how often.
STARTUP_SECONDS = 40
STARTS = 2

CTRL_Z = b"\x1a"
STVCONV_INPUT = b"Input FileName  ? "
STVCONV_BASE = b"Output FileName, without ext ? "
OBSCONVT_INPUT = b"Input DataFile ? "
OBSCONVT_BASE = b"Output .POS File ? "
OBSCONVT_KEY_QUESTION = b"Discard poor observations ? (Y or N)"
OBSCONVT_TIME_QUESTION = b"Time as TT (T) or UT (U) ?"
SAMPLE_FILES = ["433-small.neo", "trackstar-flyby.txt"]

# Wine's console draws on the terminal with escape sequences: a run of blanks as "erase to the
# end of the line" and "cursor forward", the cursor hidden and shown around each change.
BLANKS = re.compile(rb"(?:\x1b\[K)?\x1b\[(\d*)C")
CONTROLS = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")
LINE_END = re.compile(rb"\r*\n")


def visible(shown):
    """The text that the terminal's escape sequences in `shown` draw, lines ending in LF."""
    text = BLANKS.sub(lambda blanks: b" " * int(blanks.group(1) or 1), shown)
    return LINE_END.sub(b"\n", CONTROLS.sub(b"", text))


def windows_name(path):
    """The name under which wine's programs see the file at `path`."""
    return "Z:" + path.replace("/", "\\")


class Work(SuiteCopy):
    """A copy of the sample installation's tables and two of its files, in USERDATA."""

    def __init__(self, case):
        super().__init__(case, ARGS.suite, "console-win32-", SAMPLE_FILES)


class Console(Terminal):
    """A Windows command under wine on a pseudo-terminal, in a session of its own: wine makes
    the terminal a console. Expectations are met by the text the terminal shows."""

    def __init__(self, case, command, cwd):
        super().__init__(case, ["wine"] + command, cwd, session=True,
                         env=program_environment(TERM="xterm"))

    def visible(self):
        with self.lock:
            return visible(self.shown)

    def expect(self, text):
        """Waits until `text` is shown after what was expected before; moves past it."""
        def found():
            at = self.visible().find(text, self.seen)
            if at < 0:
                return False
            self.seen = at + len(text)
            return True
        self.wait_for(found, repr(text))

    def press_ctrl_c(self, program):
        """Ctrl-C for the Windows program of the file `program` running on this console."""
        name = os.path.basename(program).upper().encode()

        def process():
            for entry in os.listdir("/proc"):
                try:
                    if not entry.isdigit() or os.getsid(int(entry)) != self.child.pid:
                        continue
                    with open(os.path.join("/proc", entry, "cmdline"), "rb") as f:
                        started = f.read().split(b"\0")[0]
                except OSError:
                    continue  # ended meanwhile
                if started.upper().replace(b"\\", b"/").split(b"/")[-1] == name:
                    return int(entry)
            return None

        pid = None

        def running():
            nonlocal pid
            pid = process()
            return pid is not None

        self.wait_for(running, "the process of %s" % name)
        os.kill(pid, signal.SIGINT)

    def close(self):
        # Every process of the command (the command interpreter's children too), when a
        # failed test leaves them running.
        if self.status is None:
            try:
                os.killpg(self.child.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.wait_exit()
        super().close()


def started_console(case, command, cwd):
    """`command` on a console of its own, once wine shows its console. Under a heavy load wine
    has been seen, rarely, to show nothing at all for minutes; as none of the command has run
    then, the start is tried again."""
    for _ in range(STARTS):
        console = Console(case, command, cwd)
        deadline = time.monotonic() + STARTUP_SECONDS
        while not console.shown and time.monotonic() < deadline:
            time.sleep(terminal_test.POLL_SECONDS)
        if console.shown:
            return console
        print("wine showed nothing in %d s; starting %s again" % (STARTUP_SECONDS, command),
              file=sys.stderr)
        console.close()
    raise AssertionError("wine showed nothing in %d starts of %s" % (STARTS, command))


def converter(case, work, program):
    """The converter `program` on a console of its own in `work`."""
    return started_console(case, [program], work.dir)


def on_console(case, work, *commands):
    """The command interpreter on a console of its own in `work`, running the Windows
    `commands` (each a list of the program's file and its arguments, or None for none) one
    after the other."""
    commands = [command for command in commands if command]
    line = " & ".join(" ".join([windows_name(command[0])] + command[1:]) for command in commands)
    return started_console(case, ["cmd", "/c", line], work.dir)


def keys_typed(text):
    """The console tool's command that types `text` (bytes) ahead; None for no text."""
    return [ARGS.console_tool, "keys"] + ["%02X" % c for c in text] if text else None


def found_mode(mode):
    """The console tool's command that sets the console's input mode `mode` (bytes)."""
    return [ARGS.console_tool, "mode", mode.decode()]


class InsertMode(unittest.TestCase):
    """A typed answer is edited in the console's insert mode, as the user has it."""

    def test_a_correction_is_inserted(self):
        work = Work(self)
        console = converter(self, work, ARGS.obsconvt)
        console.expect(OBSCONVT_INPUT)
        console.wait_reading_keys()
        console.type(b"433small.neo" + LEFT * 9 + b"-" + ENTER)  # 433-small.neo
        console.expect(OBSCONVT_BASE)
        console.type(b"small" + ENTER)
        console.expect(OBSCONVT_KEY_QUESTION)
        console.type(b"y")
        console.expect(OBSCONVT_TIME_QUESTION)
        console.type(b"t")
        self.assertEqual(0, console.wait_exit(), console.visible()[-300:])
        self.assertEqual(["433-small.neo", "MILRESID.DAT", "small.POS", "trackstar-flyby.txt"],
                         work.names())


class EndOfInput(unittest.TestCase):
    """Ctrl-Z then Enter at the start of a typed answer is the end of the input, as Ctrl-D is
    on a POSIX terminal: "Input past end of file", and nothing is written. Elsewhere in an
    answer Ctrl-Z is a character of it."""

    def test_ctrl_z_at_a_typed_answer(self):
        # (program, the keys typed ahead, the end of what is shown)
        rows = [(ARGS.stvconv, CTRL_Z + ENTER,
                 STVCONV_INPUT + b"^Z\n\nInput past end of file in module STVCONV  at address "),
                (ARGS.stvconv, b"trackstar-flyby.txt" + ENTER + CTRL_Z + b"out" + ENTER,
                 STVCONV_BASE + b"^Zout\n\nInput past end of file in module STVCONV  at address "),
                (ARGS.obsconvt, b"433-small.neo" + ENTER + CTRL_Z + ENTER,
                 OBSCONVT_BASE + b"^Z\n\nInput past end of file in module OBSCONVT at address "),
                (ARGS.stvconv, b"x" + CTRL_Z + ENTER + b"out" + ENTER,
                 STVCONV_BASE + b"out\n\nFile not found in module STVCONV  at address ")]
        for program, keys, shown in rows:
            with self.subTest(program=os.path.basename(program), keys=keys):
                work = Work(self)
                console = on_console(self, work, keys_typed(keys), [program])
                console.expect(shown)
                console.expect(HIT_ANY_KEY)
                console.wait_reading_keys()
                self.assertEqual(255, console.press_until_exit(b"x"))  # the program's
                self.assertEqual(SAMPLE_FILES, work.names())


class ModeGivenBack(unittest.TestCase):
    """The console's input mode as the program found it is in force again after every way
    out. The mode found has key sequences on and Ctrl-C off, which the questions turn round."""

    FOUND_MODE = b"02A6"

    def test_every_way_out(self):
        # (what, program, the keys typed ahead, (prompt, keys) in turn, how it ends: at its
        # end, by a key, by Ctrl-C)
        stvconv_failure = [(STVCONV_INPUT, b"missing.txt" + ENTER), (STVCONV_BASE, b"out" + ENTER),
                           (HIT_ANY_KEY, b"")]
        rows = [("normal end", ARGS.stvconv, b"",
                 [(STVCONV_INPUT, b"trackstar-flyby.txt" + ENTER), (STVCONV_BASE, b"out" + ENTER)],
                 "end"),
                ("run-time error report", ARGS.stvconv, b"", stvconv_failure, "key"),
                ("end of input", ARGS.stvconv, CTRL_Z + ENTER, [(HIT_ANY_KEY, b"")], "key"),
                ("Ctrl-C at a typed answer", ARGS.stvconv, b"",
                 [(STVCONV_INPUT, b"track"), (b"track", b"")], "Ctrl-C"),
                ("Ctrl-C at a single-key question", ARGS.obsconvt, b"",
                 [(OBSCONVT_INPUT, b"433-small.neo" + ENTER), (OBSCONVT_BASE, b"small" + ENTER),
                  (OBSCONVT_KEY_QUESTION, b"x")], "Ctrl-C"),
                ("Ctrl-C while the report waits for a key", ARGS.stvconv, b"", stvconv_failure,
                 "Ctrl-C")]
        shown_mode = b"console input mode " + self.FOUND_MODE + b"\n"
        for what, program, typed_ahead, exchanges, ending in rows:
            with self.subTest(what):
                work = Work(self)
                console = on_console(self, work, found_mode(self.FOUND_MODE),
                                     keys_typed(typed_ahead), [program], [ARGS.console_tool, "mode"])
                console.expect(shown_mode)
                for prompt, keys in exchanges:
                    console.expect(prompt)
                    console.wait_reading_keys()
                    console.type(keys)
                if ending == "key":
                    console.press_until_exit(b"x")
                elif ending == "Ctrl-C":
                    console.press_ctrl_c(program)
                console.expect(shown_mode)
                self.assertEqual(0, console.wait_exit(), console.visible()[-300:])


def main():
    global ARGS
    ARGS = converter_test_arguments(__doc__, files=("--console-tool",))
    return run_unit_tests(sys.modules[__name__], ARGS.tests)


if __name__ == "__main__":
    sys.exit(main())
