#!/usr/bin/env python3
"""A signal that comes while zynexport moves its finished files over the old ones: the
run leaves every old file or every new one, never a mix. strace delivers the signal
as the first rename starts, which is the moment a mix could arise.

Usage: signal_between_renames_test.py PROGRAM SOURCE_DIR
Exits 77 (skipped) when strace is not installed.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.path.abspath(sys.argv[1])
SOURCE_DIR = os.path.abspath(sys.argv[2])
del sys.argv[1:]

SAMPLE = os.path.join(SOURCE_DIR, "samples", "backup")
STRACE = shutil.which("strace")
SKIPPED = 77
OUTPUTS = ["out.csv", "out.qif", "out.ofx"]
ARGUMENTS = ["-l", SAMPLE, "-b", "-o", "out.csv", "-q", "out.qif", "--ofx", "out.ofx"]
# The system calls that can move a file over another; glibc picks one of them.
RENAMES = "rename,renameat,renameat2"


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=300, env=dict(os.environ, TZ="UTC"))


def contents(folder):
    result = {}
    for name in OUTPUTS:
        with open(os.path.join(folder, name), "rb") as file:
            result[name] = file.read()
    return result


class SignalBetweenRenamesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="zynexport-renames-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        # What the run writes when nothing stops it.
        self.new = os.path.join(self.work, "new")
        os.mkdir(self.new)
        completed = run([PROGRAM] + ARGUMENTS, self.new)
        self.assertEqual(completed.returncode, 0, completed.stderr)

    def old_files(self, folder):
        os.mkdir(folder)
        for name in OUTPUTS:
            with open(os.path.join(folder, name), "wb") as file:
                file.write(b"old " + name.encode() + b"\r\n")
        return contents(folder)

    def test_a_signal_at_the_first_rename_leaves_every_new_file(self):
        # Each row: the signal, and the exit code a shell reports for it.
        rows = [(signal.SIGTERM, 143), (signal.SIGINT, 130), (signal.SIGHUP, 129)]
        for number, shell_code in rows:
            with self.subTest(signal=number.name):
                folder = os.path.join(self.work, number.name)
                old = self.old_files(folder)
                # -f: the sanitizers may start a helper process; the signal is injected
                # into the program's first rename only.
                completed = run([STRACE, "-f", "-qq", "-o", os.devnull, "-e", "trace=" + RENAMES,
                                 "-e", f"inject={RENAMES}:signal={number.name[3:]}:when=1",
                                 PROGRAM] + ARGUMENTS, folder)
                # strace ends itself with the signal that ended the program.
                self.assertIn(completed.returncode, (-number, shell_code), completed.stderr)
                now = contents(folder)
                # The signal was held from the first rename to the last: every file is
                # new. A mix (the CSV new, the others old) is the fault.
                self.assertNotEqual(now, old)
                self.assertEqual(now, contents(self.new))
                self.assertEqual(sorted(os.listdir(folder)), sorted(OUTPUTS))


if __name__ == "__main__":
    if STRACE is None:
        print("strace is not installed: skipped")
        sys.exit(SKIPPED)
    unittest.main(verbosity=2)
