"""One run of one of our test tools, serving the cases of a Python check one after another
(the other side of tests/support/ToolBatch.h): starting the tool for every case cost the checks
more than the cases themselves.

The tool's run must end well, too: when the check ends, its standard input is closed, and a
tool that then fails (a sanitizer's report of a leak, a crash) fails the check.
"""
import atexit
import os
import subprocess
import sys
import tempfile


class Tool:
    def __init__(self, program):
        self._program = program
        self._process = subprocess.Popen([program, "--batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        handle, self._output = tempfile.mkstemp(prefix="tolvane_batch_")
        os.close(handle)
        atexit.register(self._finish)

    def run(self, *args):
        """Runs one case; gives what it wrote to standard output. A case that fails raises
        subprocess.CalledProcessError, as subprocess.run(..., check=True) does."""
        words = [self._output] + [str(a) for a in args]
        if any("\t" in w or "\n" in w for w in words):
            raise ValueError(f"a batch case's arguments hold no tab or line end: {words}")
        self._process.stdin.write(("\t".join(words) + "\n").encode())
        self._process.stdin.flush()
        status = self._process.stdout.readline()
        if not status:
            raise subprocess.CalledProcessError(self._process.wait(), [self._program, *args])
        if int(status) != 0:
            raise subprocess.CalledProcessError(int(status), [self._program, *args])
        with open(self._output, "rb") as f:
            return f.read()

    def _finish(self):
        self._process.stdin.close()
        status = self._process.wait()
        os.remove(self._output)
        if status != 0:
            print(f"{self._program} --batch ended with status {status}", file=sys.stderr)
            sys.stdout.flush()
            os._exit(1)
