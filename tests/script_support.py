"""Helpers that the test scripts share. A script in another folder imports it
after putting this folder on its path."""

import os
import shutil
import tempfile
import threading

CHUNK_BYTES = 1024 * 1024


class SuiteCopy:
    """The sample installation's CFG and a few of its USERDATA files, copied into a temporary
    directory that the test case removes when it ends."""

    def __init__(self, case, suite, prefix, names):
        self.root = tempfile.mkdtemp(prefix=prefix)
        case.addCleanup(shutil.rmtree, self.root, True)
        shutil.copytree(os.path.join(suite, "CFG"), os.path.join(self.root, "CFG"))
        self.dir = os.path.join(self.root, "USERDATA")
        os.mkdir(self.dir)
        for name in names:
            shutil.copy(os.path.join(suite, "USERDATA", name), self.dir)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def names(self):
        return sorted(os.listdir(self.dir))


def feed_endless_line(child, head, filler, line_bytes, tail):
    """Writes `head`, `line_bytes` bytes of `filler` and `tail` to the child's standard input
    from a thread, closes it, and waits for the child. A child that stops reading ends the
    feed. Returns the child's exit code and its peak memory in bytes."""

    def feed():
        try:
            child.stdin.write(head)
            chunk = filler * (CHUNK_BYTES // len(filler))
            for _ in range(line_bytes // len(chunk)):
                child.stdin.write(chunk)
            child.stdin.write(tail)
            child.stdin.close()
        except BrokenPipeError:
            pass

    feeder = threading.Thread(target=feed)
    feeder.start()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    feeder.join()
    return child.returncode, usage.ru_maxrss * 1024
