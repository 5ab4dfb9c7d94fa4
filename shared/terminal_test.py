#!/usr/bin/env python3
"""The converters on a terminal: a pseudo-terminal stands for the user's, keys are typed into
it, and what the programs take, show and leave behind is checked.

Usage: terminal_test.py --suite DIR --obsconvt PROGRAM --stvconv PROGRAM

--suite is the sample installation (CFG and USERDATA). POSIX only.

Each run waits for what the program shows, and for the terminal's mode, before it types:
typed keys then reach the program in the mode it reads them in. Every wait has a deadline, so
a program that hangs fails the test instead of stopping the suite.
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from script_support import SuiteCopy, converter_test_arguments, run_unit_tests  # noqa: E402

ARGS = None
DEADLINE_SECONDS = 30
POLL_SECONDS = 0.01
PRESS_AGAIN_SECONDS = 0.1
ROWS, COLUMNS = 24, 80

LEFT, RIGHT, UP = b"\x1b[D", b"\x1b[C", b"\x1b[A"
BACKSPACE, CTRL_D, TAB, ENTER = b"\x7f", b"\x04", b"\t", b"\r"

OBSCONVT_KEY_QUESTION = b"Discard poor observations ? (Y or N)  "
HIT_ANY_KEY = b"Hit any key to return to system"


class Work(SuiteCopy):
    """A copy of the sample installation's tables and a few of its files, in USERDATA."""

    def __init__(self, case):
        super().__init__(case, ARGS.suite, "terminal-",
                         ("433-small.neo", "trackstar-flyby.txt", "trackstar-edge.txt"))


class Terminal:
    """A program running on a pseudo-terminal: its standard input and error, and its standard
    output unless `output` names a file. `program` is the program's file, or a whole command as
    a list; `arguments` follow it, and `env` is its environment (default: a terminal's few
    variables). The program leads its own process group, as a shell job does; with `session` it
    has a session of its own, with no controlling terminal, so that no hang-up signal reaches
    it."""

    def __init__(self, case, program, cwd, session=False, output=None, arguments=(), env=None):
        self.master, slave = pty.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.found = termios.tcgetattr(self.master)
        out = open(output, "wb") if output else None
        command = program if isinstance(program, list) else [program]
        if env is None:
            env = {"TERM": "xterm", "PATH": "/usr/bin:/bin", "HOME": cwd}
        self.child = subprocess.Popen(
            [*command, *arguments], cwd=cwd, stdin=slave, stdout=out or slave, stderr=slave,
            env=env, start_new_session=session, preexec_fn=None if session else os.setpgrp)
        os.close(slave)
        if out:
            out.close()
        self.status = None
        self.shown = b""
        self.seen = 0  # how much of `shown` the expectations have passed
        self.lock = threading.Lock()
        self.hanging_up = threading.Event()
        self.reader = threading.Thread(target=self.read_all, daemon=True)
        self.reader.start()
        case.addCleanup(self.close)

    def read_all(self):
        # Never blocked in a read, so that hang_up can close the terminal for good.
        while not self.hanging_up.is_set():
            ready, _, _ = select.select([self.master], [], [], POLL_SECONDS)
            if not ready:
                continue
            try:
                data = os.read(self.master, 4096)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.shown += data

    def wait_for(self, condition, what):
        deadline = time.monotonic() + DEADLINE_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("waited in vain for %s; the terminal shows %r"
                                     % (what, self.shown[-300:]))
            time.sleep(POLL_SECONDS)

    def expect(self, text):
        """Waits until `text` is shown after what was expected before; moves past it."""
        def found():
            with self.lock:
                at = self.shown.find(text, self.seen)
            if at < 0:
                return False
            self.seen = at + len(text)
            return True
        self.wait_for(found, repr(text))

    def expect_next(self, text):
        """Waits until as much as `text` is shown after what was expected before; that must be
        `text`. Moves past it."""
        self.wait_for(lambda: len(self.shown) >= self.seen + len(text), repr(text))
        with self.lock:
            shown = self.shown[self.seen:self.seen + len(text)]
        if shown != text:
            raise AssertionError("%r shown instead of %r" % (shown, text))
        self.seen += len(text)

    def local_modes(self):
        return termios.tcgetattr(self.master)[3]

    def reading_keys(self):
        """Whether the program reads unbuffered keys (a line editor does as well)."""
        return not self.local_modes() & termios.ICANON

    def wait_reading_keys(self):
        self.wait_for(self.reading_keys, "the terminal in single-key mode")

    def ask(self, prompt, keys):
        """Waits for a typed-answer question and its line editor, then types `keys`."""
        self.expect(prompt)
        self.wait_reading_keys()
        self.type(keys)

    def press(self, prompt, keys):
        """Waits for a single-key question, then presses `keys`."""
        self.expect(prompt)
        self.wait_reading_keys()
        self.type(keys)

    def type(self, keys):
        try:
            os.write(self.master, keys)
        except OSError:
            pass  # the program has ended meanwhile

    def signal(self, number):
        os.killpg(self.child.pid, number)

    def keep_exit(self, status):
        self.status = os.waitstatus_to_exitcode(status)
        self.child.returncode = self.status

    def wait_stopped(self):
        _, status = os.waitpid(self.child.pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            self.keep_exit(status)
            raise AssertionError("the program ended (%d) instead of stopping" % self.status)

    def ended(self, deadline):
        """Whether the program has ended, keeping its exit status; fails past `deadline`."""
        pid, status = os.waitpid(self.child.pid, os.WNOHANG)
        if pid:
            self.keep_exit(status)
            return True
        if time.monotonic() > deadline:
            raise AssertionError("the program did not end; the terminal shows %r"
                                 % self.shown[-300:])
        return False

    def wait_exit(self):
        """The exit status, waiting at most the deadline; then all it has shown."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        while self.status is None and not self.ended(deadline):
            time.sleep(POLL_SECONDS)
        self.reader.join(DEADLINE_SECONDS)
        return self.status

    def press_until_exit(self, keys):
        """Presses `keys` again and again until the program ends, as a user would while it
        discards the keys pressed too early; returns the exit status."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        while self.status is None:
            self.type(keys)
            time.sleep(PRESS_AGAIN_SECONDS)
            self.ended(deadline)
        return self.wait_exit()

    def hang_up(self):
        self.hanging_up.set()
        self.reader.join()
        os.close(self.master)
        self.master = None

    def close(self):
        if self.status is None:
            self.child.kill()
            self.wait_exit()
        if self.master is not None:
            os.close(self.master)
            self.master = None


def stvconv(case, work, input_keys, base_keys=None, **options):
    """STVCONV on the terminal in `work`, `input_keys` typed at its first question and
    `base_keys`, when given, at its second."""
    terminal = Terminal(case, ARGS.stvconv, work.dir, **options)
    terminal.ask(b"Input FileName  ? ", input_keys)
    if base_keys is not None:
        terminal.ask(b"Output FileName, without ext ? ", base_keys)
    return terminal


def obsconvt_at_key_question(case, work, **options):
    """OBSCONVT on the terminal in `work`, given 433-small.neo and the base name small, once it
    reads single keys at its first single-key question."""
    terminal = Terminal(case, ARGS.obsconvt, work.dir, **options)
    terminal.ask(b"Input DataFile ? ", b"433-small.neo" + ENTER)
    terminal.ask(b"Output .POS File ? ", b"small" + ENTER)
    terminal.expect(OBSCONVT_KEY_QUESTION)
    terminal.wait_reading_keys()
    return terminal


class LineEditing(unittest.TestCase):
    """Typed answers are edited on the terminal; the answer taken is the edited text."""

    def assert_converted(self, work, terminal, base):
        self.assertEqual(0, terminal.wait_exit(), terminal.shown[-300:])
        self.assertIn(base + ".POS", work.names())
        self.assertIn(base + ".ST", work.names())

    def assert_converted_to_out(self, work, terminal):
        """Answers the second question with the base name out: the run must convert."""
        terminal.ask(b"Output FileName, without ext ? ", b"out" + ENTER)
        self.assert_converted(work, terminal, "out")

    def test_editing_keys(self):
        # (what the keys do, the keys typed at the second question, the answer they make)
        rows = [("left", b"ac" + LEFT + b"b", "abc"),
                ("right", b"ac" + LEFT + LEFT + RIGHT + b"b", "abc"),
                ("home", b"bc\x1b[Ha", "abc"),
                ("home, application mode", b"bc\x1bOHa", "abc"),
                ("home, vt220", b"bc\x1b[1~a", "abc"),
                ("home, rxvt", b"bc\x1b[7~a", "abc"),
                ("end", b"ab\x1b[H\x1b[Fc", "abc"),
                ("end, application mode", b"ab\x1b[H\x1bOFc", "abc"),
                ("end, vt220", b"ab\x1b[H\x1b[4~c", "abc"),
                ("end, rxvt", b"ab\x1b[H\x1b[8~c", "abc"),
                ("delete", b"abXc" + LEFT + LEFT + b"\x1b[3~", "abc"),
                ("backspace", b"abX" + BACKSPACE + b"c", "abc"),
                ("word left", b"ab cd\x1b[1;5DX", "ab Xcd"),
                ("insert does nothing", b"ab\x1b[2~c", "abc"),
                ("page up does nothing", b"ab\x1b[5~c", "abc")]
        for what, keys, answer in rows:
            with self.subTest(what):
                work = Work(self)
                terminal = stvconv(self, work, b"trackstar-flyby.txt" + ENTER, keys + ENTER)
                self.assert_converted(work, terminal, answer)

    def test_tab_completes_file_names(self):
        # (keys typed at the first question, the name they complete to)
        # The folder "inner" holds the only file named flyby-copy.txt: the run converts only
        # when the completed name is the right one.
        rows = [b"trackstar-f" + TAB,
                b"track" + TAB + b"f" + TAB,
                b"in" + TAB + b"f" + TAB,
                b"./in" + TAB + b"fl" + TAB,
                b"  \"trackstar-f" + TAB + b"\""]
        for keys in rows:
            with self.subTest(keys=keys):
                work = Work(self)
                os.mkdir(work.path("inner"))
                shutil.copy(work.path("trackstar-flyby.txt"), work.path("inner", "flyby-copy.txt"))
                terminal = stvconv(self, work, keys + ENTER, b"out" + ENTER)
                self.assert_converted(work, terminal, "out")

    def test_tab_lists_the_choices(self):
        work = Work(self)
        terminal = stvconv(self, work, b"trackstar-" + TAB)
        # Columns as wide as the longest name and two blanks.
        terminal.expect(b"trackstar-edge.txt   trackstar-flyby.txt\r\n")
        terminal.expect(b"Input FileName  ? trackstar-")
        terminal.type(b"f" + TAB + ENTER)
        self.assert_converted_to_out(work, terminal)

    def test_up_recalls_the_earlier_answers(self):
        work = Work(self)
        # The base name is the input name, recalled, less its ".txt".
        terminal = stvconv(self, work, b"trackstar-flyby.txt" + ENTER, UP + BACKSPACE * 4 + ENTER)
        self.assert_converted(work, terminal, "trackstar-flyby")

    def test_redo_from_start_keeps_the_line_for_editing(self):
        work = Work(self)
        terminal = stvconv(self, work, b"trackstar-flyby.txt,x" + ENTER)
        terminal.expect(b"Redo from start\r\n")
        terminal.ask(b"Input FileName  ? ", UP + BACKSPACE * 2 + ENTER)
        self.assert_converted_to_out(work, terminal)

    def test_single_key_questions_stay(self):
        work = Work(self)
        terminal = obsconvt_at_key_question(self, work)
        # Keys that are not an answer show nothing; the answer shows as a capital.
        terminal.type(b"x1" + LEFT + b"y")
        terminal.expect_next(b"Y\r\n\r\n")
        terminal.press(b"Time as TT (T) or UT (U) ?  ", b"t")
        terminal.expect_next(b"T\r\n")
        self.assertEqual(0, terminal.wait_exit(), terminal.shown[-300:])
        self.assertEqual(["433-small.neo", "MILRESID.DAT", "small.POS", "trackstar-edge.txt",
                          "trackstar-flyby.txt"], work.names())


class HangUp(unittest.TestCase):
    """A terminal that hangs up, with no signal to say so, is the end of the input."""

    def test_at_a_single_key_question(self):
        work = Work(self)
        terminal = obsconvt_at_key_question(self, work, session=True)
        terminal.hang_up()
        self.assertEqual(255, terminal.wait_exit())
        self.assertEqual(["433-small.neo", "trackstar-edge.txt", "trackstar-flyby.txt"],
                         work.names())


class StopAndContinue(unittest.TestCase):
    """Ctrl-Z gives the terminal back as it was found; after the program is continued, the
    question is shown again and read as before."""

    def stop_and_continue(self, terminal):
        terminal.signal(signal.SIGTSTP)
        terminal.wait_stopped()
        modes = terminal.local_modes()
        self.assertEqual(termios.ICANON | termios.ECHO, modes & (termios.ICANON | termios.ECHO))
        terminal.signal(signal.SIGCONT)
        return modes

    def test_at_a_single_key_question(self):
        work = Work(self)
        terminal = obsconvt_at_key_question(self, work)
        terminal.signal(signal.SIGTSTP)
        terminal.wait_stopped()
        self.assertEqual(terminal.found, termios.tcgetattr(terminal.master))
        terminal.signal(signal.SIGCONT)
        terminal.press(b"\r" + OBSCONVT_KEY_QUESTION, b"y")
        terminal.expect(b"Y\r\n")
        terminal.press(b"Time as TT (T) or UT (U) ?  ", b"t")
        self.assertEqual(0, terminal.wait_exit(), terminal.shown[-300:])
        self.assertIn("small.POS", work.names())

    def test_while_an_answer_is_typed(self):
        work = Work(self)
        terminal = stvconv(self, work, b"trackstar-fl")
        terminal.expect(b"trackstar-fl")
        self.stop_and_continue(terminal)
        terminal.wait_reading_keys()
        terminal.type(b"yby.txt" + ENTER)
        terminal.ask(b"Output FileName, without ext ? ", b"out" + ENTER)
        self.assertEqual(0, terminal.wait_exit(), terminal.shown[-300:])
        self.assertIn("out.POS", work.names())

    def test_while_hit_any_key_waits(self):
        work = Work(self)
        terminal = stvconv(self, work, b"missing.txt" + ENTER, b"out" + ENTER)
        terminal.expect(HIT_ANY_KEY)
        terminal.wait_reading_keys()
        self.stop_and_continue(terminal)
        terminal.expect(b"\r" + HIT_ANY_KEY)
        terminal.wait_reading_keys()
        self.assertEqual(255, terminal.press_until_exit(b"x"))


class BatchRuns(unittest.TestCase):
    """Started with arguments on a terminal, the converters ask nothing and wait for no key:
    the run-time error report goes to standard error and the run ends at once."""

    def test_a_failed_run_does_not_wait_for_a_key(self):
        # As in a shell loop over files: the first is missing, the second converts.
        work = Work(self)
        rows = [(ARGS.obsconvt, ["--keep", "nosuch1.neo", "out"], 255,
                 b"\r\nFile not found in module OBSCONVT at address "),
                (ARGS.obsconvt, ["--keep", "433-small.neo", "out"], 0, b"\r\nRMS in RA = "),
                (ARGS.stvconv, ["missing.txt", "out"], 255,
                 b"\r\nFile not found in module STVCONV  at address ")]
        for program, arguments, status, shown in rows:
            with self.subTest(arguments=arguments):
                terminal = Terminal(self, program, work.dir, arguments=arguments)
                self.assertEqual(status, terminal.wait_exit(), terminal.shown[-300:])
                self.assertIn(shown, terminal.shown)
                self.assertNotIn(HIT_ANY_KEY, terminal.shown)
                self.assertEqual(terminal.found, termios.tcgetattr(terminal.master))
        self.assertIn("out.POS", work.names())


class LineEnds(unittest.TestCase):
    """Every answer and the last key leave the cursor at the start of a line."""

    def test_after_the_key_that_ends_hit_any_key(self):
        for keys in (b"x", ENTER, LEFT):
            with self.subTest(keys=keys):
                work = Work(self)
                terminal = stvconv(self, work, b"missing.txt" + ENTER, b"out" + ENTER)
                terminal.expect(HIT_ANY_KEY)
                terminal.wait_reading_keys()
                self.assertEqual(255, terminal.press_until_exit(keys))
                self.assertTrue(terminal.shown.endswith(HIT_ANY_KEY + b"\r\n"),
                                terminal.shown[-100:])

    def test_after_an_answer_ended_with_ctrl_d(self):
        # Standard output is a file, so the terminal's own line editing takes the answers; two
        # Ctrl-D end a line that has no line end.
        work = Work(self)
        transcript = os.path.join(work.root, "transcript")
        terminal = Terminal(self, ARGS.stvconv, work.dir, output=transcript)
        terminal.type(b"trackstar-flyby.txt" + CTRL_D + CTRL_D)
        terminal.expect(b"trackstar-flyby.txt")
        terminal.wait_for(lambda: os.path.getsize(transcript) > len(b"Input FileName  ? "),
                          "the second question")
        terminal.type(b"out\n")
        self.assertEqual(0, terminal.wait_exit())
        with open(transcript, "rb") as f:
            self.assertEqual(b"Input FileName  ? \nOutput FileName, without ext ? ", f.read())
        self.assertIn("out.POS", work.names())


def main():
    global ARGS
    ARGS = converter_test_arguments(__doc__)
    return run_unit_tests(sys.modules[__name__], ARGS.tests)


if __name__ == "__main__":
    sys.exit(main())
