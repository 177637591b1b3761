#!/usr/bin/env python3
"""Runs the built zynexport as a user would and checks its exit codes, its
messages and what it writes.

Usage: program_test.py PROGRAM SOURCE_DIR [EMULATOR...]
"""
import contextlib
import csv
import io
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv[1]
SOURCE_DIR = sys.argv[2]
EMULATOR = sys.argv[3:]
del sys.argv[1:]

SAMPLE = os.path.join(SOURCE_DIR, "samples", "backup")
GOLDEN = os.path.join(SOURCE_DIR, "tests", "cli", "golden")
WINDOWS = PROGRAM.lower().endswith(".exe")
SEPARATOR = "\\" if WINDOWS else "/"
# The options that the golden files were written with, in the zone they were written
# in (the OFX dates name it).
GOLDEN_OPTIONS = ["-b", "-t", "Visa", "ccard"]
# A program built with the address sanitizer reserves more address space than any
# memory limit leaves.
with open(PROGRAM, "rb") as program_file:
    SANITIZED = b"__asan_init" in program_file.read()
os.environ["TZ"] = "UTC"


def run(arguments, cwd=None, stdout=None, file_size_limit=None, memory_limit=None):
    """Runs the program; returns its exit code, standard output and standard error.

    The outputs go through files rather than pipes: helper processes that Wine
    starts may keep a pipe open long after the program has ended. With a file-size
    limit, writes past it fail (File too large) instead of ending the program.
    """
    def set_limits():
        if file_size_limit:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, resource.RLIM_INFINITY))
        if memory_limit:
            resource.setrlimit(resource.RLIMIT_AS, (memory_limit, resource.RLIM_INFINITY))

    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        completed = subprocess.run(EMULATOR + [PROGRAM] + arguments, cwd=cwd,
                                   stdin=subprocess.DEVNULL, stdout=stdout or out, stderr=err,
                                   preexec_fn=set_limits, timeout=300)
        out.seek(0)
        err.seek(0)
        errors = err.read().replace(b"\r\n", b"\n").decode("utf-8", "replace")
        return completed.returncode, out.read(), errors


def console_text(raw):
    """Standard output text as written on this platform, with LF line ends."""
    if WINDOWS:
        assert b"\n" not in raw.replace(b"\r\n", b""), "a line feed without CR"
        return raw.replace(b"\r\n", b"\n").decode("utf-8")
    return raw.decode("utf-8")


def golden(name):
    with open(os.path.join(GOLDEN, name), "rb") as file:
        return file.read()


def read(path):
    with open(path, "rb") as file:
        return file.read()


def writable(path):
    """Whether the file can be opened for writing, or a file made in the folder."""
    try:
        if os.path.isdir(path):
            probe = os.path.join(path, "probe.tmp")
            open(probe, "wb").close()
            os.remove(probe)
        else:
            open(path, "ab").close()
        return True
    except OSError:
        return False


@contextlib.contextmanager
def read_only(path):
    """Makes the file or folder read-only while the block runs; yields whether that
    holds for this user. Where permissions do not bind it (an administrator), it is
    made immutable when the system allows that."""
    folder = os.path.isdir(path)
    os.chmod(path, 0o555 if folder else 0o444)
    immutable = False
    if writable(path) and shutil.which("chattr"):
        immutable = subprocess.run(["chattr", "+i", path], stderr=subprocess.DEVNULL).returncode == 0
    try:
        yield not writable(path)
    finally:
        if immutable:
            subprocess.run(["chattr", "-i", path])
        os.chmod(path, 0o755 if folder else 0o644)


TABLE_HEADER = re.compile(r"zynexport: account +rows  first +last +total$")
TABLE_ROW = re.compile(r"zynexport: .*\S +\d+  \S+ +\S+ +\S+ \S+$")


def messages(errors):
    """The message lines, without the table an export ends with (its own tests read
    it)."""
    lines = []
    in_table = False
    for line in errors.splitlines():
        if TABLE_HEADER.match(line) or (in_table and TABLE_ROW.match(line)):
            in_table = True
            continue
        in_table = False
        lines.append(line)
    return lines


class ProgramTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zynexport_test_")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def assertMessages(self, errors, expected):
        """Every message is one line that starts with the program's name."""
        lines = messages(errors)
        self.assertEqual(len(lines), len(expected), errors)
        for line, start in zip(lines, expected):
            self.assertTrue(line.startswith("zynexport: " + start),
                            "%r does not start with %r" % (line, start))

    def copySample(self, name="backup"):
        target = self.path(name)
        shutil.copytree(SAMPLE, target)
        return target


class HelpAndVersionTest(ProgramTestCase):
    def test_help_is_printed_on_standard_output_and_ends_well(self):
        for arguments in (["--help"], ["-?"], ["?"], ["-o", "x.csv", "--bogus", "--help"]):
            code, out, errors = run(arguments, cwd=self.folder)
            self.assertEqual(code, 0, arguments)
            self.assertEqual(errors, "", arguments)
            text = console_text(out)
            self.assertTrue(text.startswith("Usage: zynexport "), arguments)
            for option in ("-from", "-to", "-a", "-D", "-d", "-y", "-s", "-h", "-c", "-r",
                           "-l", "-o", "-q", "-b", "-t", "--utf8", "--list", "--version"):
                self.assertIn("  " + option + " ", text, option)
            self.assertEqual(os.listdir(self.folder), [], "help writes no file")

    def test_the_help_fits_the_terminal_and_shows_this_systems_folders(self):
        code, out, _ = run(["--help"])
        text = console_text(out)
        self.assertEqual([line for line in text.splitlines() if len(line) > 80], [])
        examples = text.split("\nExamples:\n", 1)[1]
        if WINDOWS:
            self.assertIn("C:\\", examples)
            self.assertNotIn("~/", examples)
        else:
            self.assertIn("~/.jpilot/backup", examples)
            self.assertNotIn(":\\", examples)

    def test_version(self):
        code, out, errors = run(["--version"])
        self.assertEqual((code, errors), (0, ""))
        self.assertRegex(console_text(out), r"^zynexport \d+\.\d+\.\d+\n$")


class CommandLineErrorTest(ProgramTestCase):
    def test_a_bad_command_line_exits_with_2_before_reading_anything(self):
        cases = [
            ([], ["nothing to do"]),
            (["-l", SAMPLE], ["nothing to do"]),
            (["--bogus", "--list"], ["unknown option --bogus"]),
            (["--from", "01/01/2003", "--list"], ["unknown option --from; did you mean -from?",
                                                  'unexpected argument "01/01/2003"']),
            (["--to", "01/01/2003", "--list"], ["unknown option --to; did you mean -to?",
                                                'unexpected argument "01/01/2003"']),
            (["--all", "--list"], ["unknown option --all; did you mean -a All?"]),
            (["-l", SAMPLE, "stray", "-o", "x.csv"], ['unexpected argument "stray"']),
            (["--list", "-q"], ["option -q needs an argument"]),
            (["-d", "Month", "--list"], ['-d takes day or month, not "Month"']),
            (["-y", "3", "--list"], ['-y takes 2 or 4, not "3"']),
            (["-from", "2/30/2003", "--list"], ['-from "2/30/2003": February 2003 has 28 days']),
            (["-from", "2/3/03", "--list"], ["-from takes a date written MM/DD/YYYY"]),
            (["-d", "day", "-to", "12/31/2003", "--list"],
             ['-to "12/31/2003": there is no month 31 (the date is DD/MM/YYYY)']),
            (["-D", "", "--list"], ["option -D needs a character"]),
            (["-s", "", "-h", "", "--list"],
             ["option -s needs a character", "option -h needs a character"]),
            (["-t", "Visa", "credit", "--list"], ['-t takes the type bank, ccard or cash']),
            (["-o", "-", "-q", "-"], ["only one of -o, -q, --ofx, --journal, --beancount"]),
            (["--ofx", "-", "-o", "-"], ["only one of -o, -q, --ofx, --journal, --beancount"]),
            (["-o", "same", "-q", "same.csv"], ['-o and -q name the same file']),
            (["--ofx", "same", "-o", "same.ofx"], ['-o and --ofx name the same file']),
            (["--list", "--ofx"], ["option --ofx needs a file name"]),
        ]
        for arguments, messages in cases:
            code, out, errors = run(["-l", SAMPLE] * ("-l" not in arguments) + arguments,
                                    cwd=self.folder)
            self.assertEqual(code, 2, arguments)
            self.assertEqual(out, b"", arguments)
            self.assertMessages(errors, messages)
            self.assertEqual(os.listdir(self.folder), [], arguments)

    def test_a_type_for_an_account_that_does_not_exist_exits_with_2(self):
        code, out, errors = run(["-l", SAMPLE, "-t", "visa", "ccard", "-q", self.path("x.qif")])
        self.assertEqual((code, out), (2, b""))
        self.assertMessages(errors, ['-t: no account is named "visa"'])
        self.assertFalse(os.path.exists(self.path("x.qif")))


class BackupErrorTest(ProgramTestCase):
    def test_a_folder_without_both_files_exits_with_1(self):
        only_list = self.path("only_list")
        os.mkdir(only_list)
        shutil.copy(os.path.join(SAMPLE, "ZYNListDB.pdb"), only_list)
        missing_folder = self.path("missing")
        cases = [(missing_folder, ': the folder "%s%s" does not exist' % (missing_folder, SEPARATOR)),
                 (only_list, " in \"%s%s\": ZYNTransDB.pdb is missing" % (only_list, SEPARATOR)),
                 (self.folder, ": ZYNListDB.pdb and ZYNTransDB.pdb are missing")]
        for folder, missing in cases:
            code, out, errors = run(["-l", folder, "-o", self.path("out.csv")])
            self.assertEqual((code, out), (1, b""), folder)
            self.assertMessages(errors, ["Unable to locate ZYN's backup files"])
            self.assertTrue(errors.endswith(missing + "\n"), errors)
            self.assertFalse(os.path.exists(self.path("out.csv")))

    @unittest.skipIf(WINDOWS, "Windows tells a file in place of a folder as a missing one")
    def test_a_backup_folder_that_is_no_folder_is_named_so(self):
        plain = self.path("plain")
        open(plain, "wb").close()
        for folder in (plain, "/dev/zero"):
            code, out, errors = run(["-l", folder, "--list"])
            self.assertEqual((code, out), (1, b""), folder)
            self.assertEqual(errors, "zynexport: Unable to locate ZYN's backup files in "
                                     "\"%s/\": it is not a folder\n" % folder)

    def test_a_file_that_cannot_be_read_is_named_with_the_reason(self):
        backup = self.copySample()
        list_file = os.path.join(backup, "ZYNListDB.pdb")
        os.chmod(list_file, 0)
        try:
            if os.access(list_file, os.R_OK):
                self.skipTest("every file is readable for this user")
            code, out, errors = run(["-l", backup, "-o", self.path("out.csv")])
        finally:
            os.chmod(list_file, 0o644)
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(errors, 'zynexport: cannot read "%s": Permission denied\n' % list_file)

    @unittest.skipIf(WINDOWS or not os.path.exists("/dev/zero"), "needs /dev/zero")
    def test_a_file_that_is_no_regular_file_is_refused_at_once(self):
        backup = self.copySample()
        list_file = os.path.join(backup, "ZYNListDB.pdb")
        os.remove(list_file)
        os.symlink("/dev/zero", list_file)
        code, out, errors = run(["-l", backup, "--list"])
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(errors, 'zynexport: cannot read "%s": not a regular file\n' % list_file)

    @unittest.skipIf(WINDOWS, "named pipes are a kind of file of POSIX systems")
    def test_a_named_pipe_in_place_of_a_backup_file_is_refused_without_waiting(self):
        backup = self.copySample()
        list_file = os.path.join(backup, "ZYNListDB.pdb")
        os.remove(list_file)
        os.mkfifo(list_file)
        code, out, errors = run(["-l", backup, "--list"])
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(errors, 'zynexport: cannot read "%s": not a regular file\n' % list_file)

    @unittest.skipIf(WINDOWS or SANITIZED, "needs a limit on memory that the program obeys")
    def test_too_little_memory_to_read_the_backup_is_told(self):
        backup = self.copySample()
        trans_file = os.path.join(backup, TRANS)
        # A file far larger than the memory the program may use, the sample at its start.
        with open(trans_file, "r+b") as file:
            file.truncate(200 * 1024 * 1024)
        target = self.path("out.csv")
        code, out, errors = run(["-l", backup, "-o", target], memory_limit=96 * 1024 * 1024)
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(errors, 'zynexport: out of memory reading "%s"\n' % trans_file)
        self.assertEqual(os.listdir(self.folder), ["backup"])

    def test_the_current_folder_is_the_default(self):
        # Without a backup there, the message points to --find.
        for arguments in (["-l", "", "--list"], ["--list"]):
            code, out, errors = run(arguments, cwd=self.folder)
            self.assertEqual(code, 1)
            self.assertMessages(errors, [
                "Unable to locate ZYN's backup files in the current folder",
                "give the backup's folder with -l FOLDER; zynexport --find looks for it"])
        code, out, errors = run(["--list", "--utf8"], cwd=SAMPLE)
        self.assertEqual((code, errors), (0, ""))
        self.assertIn("Backup folder: (current folder)\n", console_text(out))

    def test_a_file_of_another_creator_or_type_is_refused_with_1(self):
        cases = [
            ("ZYNListDB.pdb", 64, b"abcd", "Error loading List data.  Creator ID don't match."),
            ("ZYNListDB.pdb", 60, b"Dat2", "Error loading List data.  DBType don't match."),
            ("ZYNTransDB.pdb", 64, b"WQ7\0", "Error loading Trans data.  Creator ID don't match."),
            ("ZYNTransDB.pdb", 60, b"Dat1", "Error loading Trans data.  DBType don't match."),
        ]
        for name, offset, replacement, message in cases:
            backup = self.copySample()
            with open(os.path.join(backup, name), "r+b") as file:
                file.seek(offset)
                file.write(replacement)
            code, out, errors = run(["-l", backup, "-o", self.path("out.csv")])
            self.assertEqual((code, out), (1, b""), name)
            self.assertEqual(errors, "zynexport: " + name + ": " + message + "\n")
            self.assertFalse(os.path.exists(self.path("out.csv")))
            shutil.rmtree(backup)


def set_entry_offset(index, offset):
    """Sets the offset of the record list's entry `index` (from 0)."""
    def change(data):
        at = 78 + 8 * index
        return data[:at] + offset.to_bytes(4, "big") + data[at + 4:]
    return change


def entry_offset(data, index):
    return int.from_bytes(data[78 + 8 * index:82 + 8 * index], "big")


def set_byte(offset_of, value):
    """Sets one byte, at an offset worked out from the file's bytes."""
    def change(data):
        at = offset_of(data)
        return data[:at] + bytes([value(data[at])]) + data[at + 1:]
    return change


def in_record(index, delta, value):
    """Sets byte `delta` of the record of entry `index` (from 0)."""
    return set_byte(lambda data: entry_offset(data, index) + delta, lambda _: value)


def set_bytes(start, replacement):
    return lambda data: data[:start] + replacement + data[start + len(replacement):]


def swap_entries(first, second):
    def change(data):
        a, b = 78 + 8 * first, 78 + 8 * second
        return data[:a] + data[b:b + 8] + data[a + 8:b] + data[a:a + 8] + data[b + 8:]
    return change


def zero_every_offset(data):
    count = int.from_bytes(data[76:78], "big")
    for index in range(count):
        data = set_entry_offset(index, 0)(data)
    return data


def macbinary(name, file_type):
    """The file as a Mac keeps it in MacBinary: a 128-byte header naming it, its type and
    creator and its length, then the file padded to a multiple of 128 bytes."""
    def change(data):
        header = bytearray(128)
        header[1] = len(name)
        header[2:2 + len(name)] = name.encode("ascii")
        header[65:69] = file_type
        header[69:73] = b"WQ71"
        header[83:87] = len(data).to_bytes(4, "big")
        return bytes(header) + data + bytes(-len(data) % 128)
    return change


def repeat_sector(source, target, length=512):
    """The bytes at `source` written again at `target`, as a disk that repeats a sector."""
    return lambda data: data[:target] + data[source:source + length] + data[target + length:]


def foreign_cluster(start, length):
    """`length` bytes at `start` replaced by the bytes of another backup: the sample's
    records with account and category keys of their own, 548 bytes out of step."""
    def change(data):
        other = bytearray(data)
        for index in range(int.from_bytes(data[76:78], "big")):
            at = entry_offset(data, index)
            other[at + 8:at + 12] = (0xF00F01).to_bytes(4, "big")
            other[at + 16:at + 20] = (0xF00F02).to_bytes(4, "big")
        return data[:start] + bytes(other[start - 548:start - 548 + length]) + \
            data[start + length:]
    return change


def insert_before_record(index, inserted):
    """`inserted` put before the record of entry `index` (from 0), every later offset
    moved with it: sound records with bytes between them that no record holds."""
    def change(data):
        at = entry_offset(data, index)
        for entry in range(int.from_bytes(data[76:78], "big")):
            offset = entry_offset(data, entry)
            if offset >= at:
                data = set_entry_offset(entry, offset + len(inserted))(data)
        return data[:at] + inserted + data[at:]
    return change


def payees_and_amounts(data):
    """(payee, amount) of each CSV line."""
    text = data.decode("cp1252")
    return [(row[3], row[5]) for row in csv.reader(io.StringIO(text, newline=""))]


TRANS = "ZYNTransDB.pdb"
LIST = "ZYNListDB.pdb"
HOLDS_ALL = "the export holds 60 transactions and 5 opening balances"
HOLDS_59 = "the export holds 59 transactions and 5 opening balances"


class DamagedBackupTest(ProgramTestCase):
    """Damaged copies of the sample backup (65 transaction records: 5 opening balances,
    then 60 transactions): every row is one whole, sound record of the backup, written
    once; every record not written is named; a record the list lost is found where it
    lies. `rows` names the sample's rows by record position, in the order expected, or
    gives (payee, amount) of a record kept with the texts it holds."""

    ALL = list(range(1, 66))

    @staticmethod
    def without(*positions):
        return [p for p in range(1, 66) if p not in positions]

    CASES = [
        ("entry 10 pointing at record 9", TRANS,
         lambda data: set_entry_offset(9, entry_offset(data, 8))(data), ALL, 4,
         "record 10 points at record 9's bytes and its record was found in its place; "
         + HOLDS_ALL),
        ("entry 5 pointing into the header", TRANS, set_entry_offset(4, 40), ALL, 4,
         "record 5 points into the header and its record was found in its place; " + HOLDS_ALL),
        ("entry 5 pointing into the record list", TRANS, set_entry_offset(4, 80), ALL, 4,
         "record 5 points into the record list and its record was found in its place; "
         + HOLDS_ALL),
        ("entry 5 pointing into the middle of its record", TRANS,
         lambda data: set_entry_offset(4, entry_offset(data, 4) + 10)(data), ALL, 4,
         "record 5 points into the middle of a record and its record was found in its place; "
         + HOLDS_ALL),
        ("entry 31 pointing at the last byte", TRANS,
         lambda data: set_entry_offset(30, len(data) - 1)(data), ALL, 4,
         "record 31 points into the middle of a record and its record was found in its place; "
         + HOLDS_ALL),
        ("every entry's offset zeroed", TRANS, zero_every_offset, ALL, 4,
         "records 1 to 65 point into the header and their records were found in their "
         "places; " + HOLDS_ALL),
        ("a zeroed 512-byte block inside the record list", TRANS, set_bytes(80, bytes(512)),
         ALL, 4,
         "records 1 to 64 point into the header and their records were found in their "
         "places; " + HOLDS_ALL),
        ("seven bytes between two sound records, the offsets moved with them", TRANS,
         insert_before_record(30, b"\x5a\x3c\x11\x00\x7f\x01\x02"), ALL, 4,
         "record 30 may have lost the end of its texts; bytes 3208 to 3214 belong to no "
         "record; " + HOLDS_ALL),
        ("two entries swapped", TRANS, swap_entries(5, 6),
         [1, 2, 3, 4, 5, 7, 6] + list(range(8, 66)), 0, None),
        ("entry 32 past the end", TRANS, set_entry_offset(31, 0xFFFFFFFF), ALL, 4,
         "record 32 lies past the end of the file and its record was found in its place; "
         + HOLDS_ALL),
        ("cut inside the last record's fixed part", TRANS, lambda data: data[:6010],
         without(65), 4, "1 of 65 records is left out (record 65 is cut short); " + HOLDS_59),
        ("cut inside the last record's texts", TRANS, lambda data: data[:-3], ALL, 4,
         "record 65 is kept with its texts cut short; " + HOLDS_ALL),
        ("cut to 3,000 bytes", TRANS, lambda data: data[:3000], list(range(1, 28)), 4,
         "38 of 65 records are left out (record 28 is cut short; records 29 to 65 lie past "
         "the end of the file); the export holds 22 transactions and 5 opening balances"),
        ("application-info offset with one bit flipped", TRANS,
         set_byte(lambda _: 54, lambda byte: byte ^ 2), ALL, 0, None),
        ("a transaction of kind 7", TRANS, in_record(20, 7, 7), without(21), 4,
         "1 of 65 records is left out (record 21 is of unknown kind 7); " + HOLDS_59),
        ("a transaction in month 13", TRANS, in_record(20, 1, 13), without(21), 4,
         "1 of 65 records is left out (record 21 has an impossible date or time); " + HOLDS_59),
        ("a transaction on day 32", TRANS, in_record(21, 0, 32), without(22), 4,
         "1 of 65 records is left out (record 22 has an impossible date or time); " + HOLDS_59),
        ("a transaction on 29 February 2100", TRANS,
         lambda data: set_bytes(entry_offset(data, 20), bytes([29, 2]) + (2100).to_bytes(2, "big"))(data),
         without(21), 4,
         "1 of 65 records is left out (record 21 has an impossible date or time); " + HOLDS_59),
        ("a transaction on day 0", TRANS, in_record(21, 0, 0), without(22), 4,
         "1 of 65 records is left out (record 22 has an impossible date or time); " + HOLDS_59),
        ("a transaction at hour 24", TRANS, in_record(22, 4, 24), without(23), 4,
         "1 of 65 records is left out (record 23 has an impossible date or time); " + HOLDS_59),
        ("a transaction at minute 60", TRANS, in_record(22, 5, 60), without(23), 4,
         "1 of 65 records is left out (record 23 has an impossible date or time); " + HOLDS_59),
        ("an opening balance dated month 13", TRANS, in_record(0, 1, 13), without(1), 4,
         "1 of 65 records is left out (record 1 has an impossible date or time); the export "
         "holds 60 transactions and 4 opening balances"),
        ("a transaction in the year 39380", TRANS,
         lambda data: set_bytes(entry_offset(data, 20) + 2, (39380).to_bytes(2, "big"))(data),
         without(21), 4,
         "1 of 65 records is left out (record 21 has an impossible date or time); " + HOLDS_59),
        ("an opening balance at 48:00", TRANS, in_record(2, 4, 48), without(3), 4,
         "1 of 65 records is left out (record 3 has an impossible date or time); the export "
         "holds 60 transactions and 4 opening balances"),
        ("a transaction of 10^12", TRANS,
         lambda data: set_bytes(entry_offset(data, 23) + 24, struct.pack(">d", -1e12))(data),
         without(24), 4,
         "1 of 65 records is left out (record 24 has an amount beyond any handheld's display); "
         + HOLDS_59),
        ("an opening balance of 8.1e149", TRANS,
         lambda data: set_bytes(entry_offset(data, 1) + 32, struct.pack(">d", 8.1e149))(data),
         without(2), 4,
         "1 of 65 records is left out (record 2 has an amount beyond any handheld's display); "
         "the export holds 60 transactions and 4 opening balances"),
        ("a zeroed 512-byte sector over records 16 to 22", TRANS, set_bytes(2048, bytes(512)),
         without(16, 17, 18, 19, 20, 21, 22), 4,
         "7 of 65 records are left out (record 16 may have lost the end of its fields; records "
         "17 to 22 are zero bytes where their fields should be); bytes 2082 to 2104, 2161 to "
         "2174, 2231 to 2257, 2314 to 2351, 2408 to 2430, 2487 to 2504 and 2580 to 2595 belong "
         "to no record; the export holds 53 transactions and 5 opening balances"),
        ("record 41 zeroed from inside its fields to its end", TRANS,
         set_bytes(4060, bytes(52)), without(41), 4,
         "1 of 65 records is left out (record 41 may have lost the end of its fields); bytes "
         "4090 to 4111 belong to no record; " + HOLDS_59),
        ("record 43 zeroed from inside its memo to its end", TRANS, set_bytes(4250, bytes(16)),
         ALL, 4,
         "record 43 may have lost the end of its texts; bytes 4251 to 4265 belong to no "
         "record; " + HOLDS_ALL),
        ("cut inside record 43's texts and zero-padded to 8,192 bytes", TRANS,
         lambda data: data[:4250] + bytes(8192 - 4250), list(range(1, 44)), 4,
         "22 of 65 records are left out (records 44 to 65 are zero bytes where their fields "
         "should be); record 43 may have lost the end of its texts; bytes 4251 to 4265, 4322 "
         "to 4344, 4401 to 4418, 4475 to 4508, 4565 to 4579, 4636 to 4658, 4715 to 4750, 4807 "
         "to 4829 and 14 more belong to no record; the export holds 38 transactions and 5 "
         "opening balances"),
        ("cut inside record 43's fields and zero-padded to 8,192 bytes", TRANS,
         lambda data: data[:4200] + bytes(8192 - 4200), list(range(1, 43)), 4,
         "23 of 65 records are left out (record 43 may have lost the end of its fields; "
         "records 44 to 65 are zero bytes where their fields should be); bytes 4237 to 4265, "
         "4322 to 4344, 4401 to 4418, 4475 to 4508, 4565 to 4579, 4636 to 4658, 4715 to 4750, "
         "4807 to 4829 and 14 more belong to no record; the export holds 37 transactions and "
         "5 opening balances"),
        ("the type with one bit flipped", TRANS, set_byte(lambda _: 60, lambda byte: byte ^ 1),
         ALL, 4,
         'its header is damaged (type reads "Eat2"); read as the transaction database its name '
         "says; " + HOLDS_ALL),
        ("the creator with two bits flipped", LIST, set_bytes(64, b"wQ70"), ALL, 4,
         'its header is damaged (creator reads "wQ70"); read as the list database its name '
         "says; the export holds 5 accounts, 2 currencies, 15 categories and 1 name entry"),
        ("the header zeroed", TRANS, set_bytes(0, bytes(78)), ALL, 4,
         "its header is damaged (type and creator are zero bytes and record count reads 0); "
         "read as the transaction database its name says; " + HOLDS_ALL),
        ("every line feed made CR LF", TRANS, lambda data: data.replace(b"\n", b"\r\n"), ALL, 4,
         "the file went through a text-mode transfer that turned every line feed into CR LF; "
         "it was read with that undone; " + HOLDS_ALL),
        ("every line feed of the list made CR LF", LIST,
         lambda data: data.replace(b"\n", b"\r\n"), ALL, 4,
         "the file went through a text-mode transfer that turned every line feed into CR LF; "
         "it was read with that undone; the export holds 5 accounts, 2 currencies, 15 "
         "categories and 1 name entry"),
        ("a MacBinary header", TRANS, macbinary("ZYNTransDB.pdb", b"Dat2"), ALL, 4,
         "the file came with a 128-byte MacBinary header from a Mac; it was read without it; "
         + HOLDS_ALL),
        ("the NUL ending record 41's memo turned into 0x01", TRANS,
         set_byte(lambda data: entry_offset(data, 41) - 1, lambda _: 1), ALL, 4,
         "record 41 has a text that ran into the next record and was cut there; " + HOLDS_ALL),
        ("a transaction whose amount is not a number", TRANS,
         lambda data: set_bytes(entry_offset(data, 23) + 24, b"\x7f\xf8")(data),
         without(24), 4,
         "1 of 65 records is left out (record 24 has an amount that is not a finite number); "
         + HOLDS_59),
        ("record count 65,535", TRANS, lambda data: data[:76] + b"\xff\xff" + data[78:], ALL,
         4, "65470 of 65535 records are left out (records 66 to 65535 are not in the record "
         "list); " + HOLDS_ALL),
        ("a 512-byte sector repeated over the next, from inside record 16's fields", TRANS,
         repeat_sector(1536, 2048), without(16, 17, 18, 19, 20, 21, 22), 4,
         "7 of 65 records are left out (record 16 may have lost the end of its fields; record "
         "17 is of unknown kind 8272; record 18 is of unknown kind 257; record 19 is of unknown "
         "kind 21097; record 20 is of unknown kind 2314; record 21 is of unknown kind 29301; "
         "record 22 is of unknown kind 28448); bytes 2098 to 2104, 2162 to 2174, 2233 to 2257, "
         "2324 to 2351, 2429 to 2430, 2487 to 2504 and 2580 to 2595 belong to no record; the "
         "export holds 53 transactions and 5 opening balances"),
        ("a sector written again two sectors on, over record 29's fields", TRANS,
         repeat_sector(2048, 3072), without(29, 30, 31, 32, 33, 34, 35), 4,
         "7 of 65 records are left out (record 29 may have lost the end of its fields; record "
         "30 is a copy of record 17; records 31 to 35 point into the middle of a record); 5 "
         "records found without an entry are left out: at byte 3199 (a copy of record 18), "
         "byte 3282 (a copy of record 19), byte 3376 (a copy of record 20), byte 3455 (a copy "
         "of record 21) and byte 3529 (a copy of record 22); bytes 3094 to 3128 and 3587 to "
         "3637 belong to no record; the export holds 53 transactions and 5 opening balances"),
        ("a 4 KB cluster of another backup over records 3 to 54", TRANS,
         foreign_cluster(1024, 4096), [1, 2] + list(range(55, 66)), 4,
         "50 of 65 records are left out (record 3 is of unknown kind 57394; record 4 is of "
         "unknown kind 224; records 5 to 7 are zero bytes where their fields should be; record "
         "9 is of unknown kind 25966; record 10 is of unknown kind 20336; record 11 is of "
         "unknown kind 8258; record 12 may have lost the end of its fields; record 13 is of "
         "unknown kind 25445; 40 more records); record 8 may have lost the end of its texts; "
         "36 records found without an entry are left out: at byte 2247 (its account key names "
         "no account of this backup), byte 2316 (its account key names no account of this "
         "backup), byte 2390 (its account key names no account of this backup), byte 2484 (its "
         "account key names no account of this backup), byte 2574 (its account key names no "
         "account of this backup), byte 2653 (its account key names no account of this "
         "backup), byte 2723 (its account key names no account of this backup), byte 2806 (its "
         "account key names no account of this backup) and 28 more; bytes 1076 to 1088, 1147 "
         "to 1159, 1216 to 1230, 1287 to 1323, 1380 to 1402, 1467 to 1472, 1532 to 1541, 1610 "
         "to 1619 and 8 more belong to no record; the export holds 11 transactions and 2 "
         "opening balances"),
        ("a 4 KB cluster of another backup from inside record 16's fields", TRANS,
         foreign_cluster(2048, 4096), list(range(1, 16)), 4,
         "50 of 65 records are left out (record 16 may have lost the end of its fields; "
         "records 17 to 65 point into the middle of a record); 50 records found without an "
         "entry are left out: at byte 2090 (its account key names no account of this backup), "
         "byte 2168 (its account key names no account of this backup), byte 2247 (its account "
         "key names no account of this backup), byte 2316 (its account key names no account of "
         "this backup), byte 2390 (its account key names no account of this backup), byte "
         "2484 (its account key names no account of this backup), byte 2574 (its account key "
         "names no account of this backup), byte 2653 (its account key names no account of "
         "this backup) and 42 more; the export holds 10 transactions and 5 opening balances"),
        ("a sector written again two sectors on, its last record reaching into record 48",
         TRANS, repeat_sector(3072, 4096),
         list(range(1, 41)) + [("Kyoto Ryo", "23600")] + list(range(49, 66)), 4,
         "7 of 65 records are left out (records 42 to 48 point into the middle of a record); "
         "record 41 may have lost the end of its texts; 7 records found without an entry are "
         "left out: at byte 4100 (its account key names no account of this backup), byte 4163 "
         "(its account key names no account of this backup), byte 4232 (a copy of record 31), "
         "byte 4344 (a copy of record 32), byte 4425 (a copy of record 33), byte 4494 (a copy "
         "of record 34) and byte 4573 (a copy of record 35); bytes 4632 to 4658 belong to no "
         "record; the export holds 53 transactions and 5 opening balances"),
        ("a list record of kind 9", LIST, in_record(3, 1, 9), ALL, 4,
         "1 of 23 records is left out (record 4 is of unknown kind 9); the export holds 5 "
         "accounts, 2 currencies, 14 categories and 1 name entry"),
    ]

    def test_each_row_is_one_sound_record_and_every_other_is_named(self):
        code, _, _ = run(["-l", SAMPLE, "-b", "-o", self.path("sample.csv")])
        self.assertEqual(code, 0)
        sample_rows = payees_and_amounts(read(self.path("sample.csv")))
        for name, file_name, damage, rows, exit_code, warning in self.CASES:
            with self.subTest(name):
                backup = self.copySample(name)
                path = os.path.join(backup, file_name)
                with open(path, "rb") as file:
                    data = file.read()
                with open(path, "wb") as file:
                    file.write(damage(data))
                out_file = self.path(name + ".csv")
                code, out, errors = run(["-l", backup, "-b", "-o", out_file])
                self.assertEqual((code, out), (exit_code, b""), name)
                expected = ['zynexport: wrote %d rows to "%s"' % (len(rows), out_file)]
                if warning:
                    expected.append("zynexport: warning: %s: %s" % (file_name, warning))
                self.assertEqual(messages(errors), expected, name)
                self.assertEqual(payees_and_amounts(read(out_file)),
                                 [sample_rows[p - 1] if isinstance(p, int) else p for p in rows],
                                 name)

                code, out, errors = run(["-l", backup, "--list"])
                self.assertEqual(code, exit_code, name)
                counts = [line for line in console_text(out).splitlines() if "records listed" in line]
                self.assertEqual(len(counts), 2, name)

    def test_a_record_found_in_its_place_keeps_its_entrys_unique_id(self):
        backup = self.copySample()
        path = os.path.join(backup, TRANS)
        with open(path, "rb") as file:
            data = file.read()
        with open(path, "wb") as file:
            file.write(set_entry_offset(9, entry_offset(data, 8))(data))
        code, out, _ = run(["-l", backup, "--ofx", "-"])
        self.assertEqual(code, 4)
        text = out.decode("cp1252")
        self.assertEqual(text.count("<FITID>00E00A"), 1)
        self.assertEqual(text.count("<FITID>00E009"), 1)
        _, sample, _ = run(["-l", SAMPLE, "--ofx", "-"])
        self.assertEqual(out, sample)

    def test_the_application_info_offset_is_only_a_note(self):
        backup = self.copySample()
        path = os.path.join(backup, TRANS)
        with open(path, "rb") as file:
            data = file.read()
        with open(path, "wb") as file:
            file.write(set_byte(lambda _: 54, lambda byte: byte ^ 2)(data))
        code, out, errors = run(["-l", backup, "--list"])
        self.assertEqual((code, errors), (0, ""))
        self.assertIn("  the header gives the application-info block's offset as 88, but the "
                      "block lies at 600\n", console_text(out))

    def test_damaged_writes_each_record_left_out_or_found_with_what_could_be_read(self):
        backup = self.copySample()
        path = os.path.join(backup, TRANS)
        with open(path, "rb") as file:
            data = file.read()
        data = in_record(20, 1, 13)(data)
        # A payee that starts with a quote: its field is quoted, the quote doubled.
        data = in_record(20, 53, ord('"'))(data)
        data = set_entry_offset(9, entry_offset(data, 8))(data)
        with open(path, "wb") as file:
            file.write(data[:6010])
        target = self.path("damaged.csv")
        code, out, errors = run(["-l", backup, "--header", "--damaged", target])
        self.assertEqual((code, out), (4, b""))
        self.assertEqual(errors.splitlines()[0], 'zynexport: wrote 3 records to "%s"' % target)
        lines = list(csv.reader(io.StringIO(read(target).decode("cp1252"), newline="")))
        self.assertEqual(lines[0][:5], ["File", "Position", "Offset", "Reason", "Unique ID"])
        self.assertEqual([line[1] for line in lines[1:]], ["10", "21", "65"])
        found, dated, cut = lines[1:]
        self.assertEqual((found[3], found[4], found[21]),
                         ("points at record 9's bytes and its record was found in its place",
                          "00E00A", "City Power & Light"))
        self.assertEqual((dated[3], dated[5:8]),
                         ("has an impossible date or time", ["28", "13", "2003"]))
        self.assertTrue(dated[21].startswith('"'), dated[21])
        self.assertIn(b',"""', read(target))
        self.assertEqual((cut[2], cut[3], cut[5:11], cut[11:]),
                         ("6002", "is cut short", ["31", "12", "2003", "23", "59", "2"],
                          [""] * 13))
        self.assertTrue(read(target).endswith(b"\r\n"))


class RefusedBackupFileTest(ProgramTestCase):
    def test_a_file_shorter_than_its_header_is_named_as_cut_short(self):
        for name in (LIST, TRANS):
            for length in (0, 68):
                backup = self.copySample(name + str(length))
                path = os.path.join(backup, name)
                with open(path, "rb") as file:
                    data = file.read()
                with open(path, "wb") as file:
                    file.write(data[:length])
                code, out, errors = run(["-l", backup, "-o", self.path("out.csv")])
                self.assertEqual((code, out), (1, b""), name)
                self.assertEqual(errors, "zynexport: %s is cut short: its %d bytes cannot hold "
                                 "the 78-byte header\n" % (name, length))
                self.assertFalse(os.path.exists(self.path("out.csv")))


class OutputErrorTest(ProgramTestCase):
    def test_a_file_that_cannot_be_created_exits_with_3(self):
        target = self.path("missing", "out.csv")
        code, out, errors = run(["-l", SAMPLE, "-o", target])
        self.assertEqual((code, out), (3, b""))
        self.assertMessages(errors, ['cannot write "%s": No such file or directory' % target])

    def test_a_read_only_file_exits_with_3_and_keeps_its_content(self):
        target = self.path("locked.csv")
        with open(target, "wb") as file:
            file.write(b"old")
        with read_only(target) as locked:
            if not locked:
                self.skipTest("no file is read-only for this user")
            code, out, errors = run(["-l", SAMPLE, "-o", target])
        self.assertEqual((code, out), (3, b""))
        self.assertMessages(errors, ['cannot write "%s": ' % target])
        self.assertEqual(read(target), b"old")

    def test_the_other_file_is_still_written_completely(self):
        code, out, errors = run(["-l", SAMPLE] + GOLDEN_OPTIONS +
                                ["-o", self.path("missing", "x.csv"), "-q", self.path("ok.qif")])
        self.assertEqual(code, 3)
        self.assertMessages(errors, ["cannot write", "wrote "])
        self.assertEqual(read(self.path("ok.qif")), golden("sample.qif"))

    @unittest.skipIf(WINDOWS or not os.path.exists("/dev/full"), "needs /dev/full")
    def test_a_full_disk_exits_with_3(self):
        os.symlink("/dev/full", self.path("full.csv"))
        code, out, errors = run(["-l", SAMPLE, "-o", self.path("full.csv")])
        self.assertEqual(code, 3)
        self.assertMessages(errors, ['cannot write "%s": No space left on device'
                                     % self.path("full.csv")])
        with open("/dev/full", "wb") as full:
            code, out, errors = run(["-l", SAMPLE, "-q", "-"], stdout=full)
        self.assertEqual(code, 3)
        self.assertMessages(errors, ["cannot write standard output: No space left on device"])
        for arguments in (["-l", SAMPLE, "--list"], ["--help"], ["--version"]):
            with open("/dev/full", "wb") as full:
                code, out, errors = run(arguments, stdout=full)
            self.assertEqual(code, 3, arguments)
            self.assertMessages(errors,
                                ["cannot write standard output: No space left on device"])


class FileSafetyTest(ProgramTestCase):
    """Runs that must leave every file as it was: the backup and an earlier export."""

    def setUp(self):
        super().setUp()
        self.copySample()
        with open(self.path("keep.csv"), "wb") as file:
            file.write(b"an earlier export\r\n" * 1000)
        # An old time, so that any write would show.
        for name in ("keep.csv", "backup/ZYNListDB.pdb", "backup/ZYNTransDB.pdb"):
            os.utime(self.path(name), (1000000000, 1000000000))

    def snapshot(self):
        """Every file below the folder with its content and modification time."""
        files = {}
        for root, _, names in os.walk(self.folder):
            for name in names:
                path = os.path.join(root, name)
                files[os.path.relpath(path, self.folder)] = (read(path),
                                                             os.stat(path).st_mtime_ns)
        return files

    def assertNothingChanges(self, arguments, code, messages, **options):
        before = self.snapshot()
        result, out, errors = run(["-l", "backup"] + arguments, cwd=self.folder, **options)
        self.assertEqual(result, code, (arguments, errors))
        self.assertEqual(out, b"", arguments)
        self.assertMessages(errors, messages)
        self.assertEqual(self.snapshot(), before, arguments)

    def test_a_command_line_that_is_not_clear_changes_nothing(self):
        cases = [(["-from", date], ['-from takes a date written MM/DD/YYYY, not "%s"' % date])
                 for date in ("01-01-2003", "+6/01/2003", "")]
        # Written as dates, but no such day: the message says why.
        cases += [(["-from", date], ['-from "%s": %s' % (date, reason)]) for date, reason in (
            ("02/30/2003", "February 2003 has 28 days"), ("01/99/2003", "January has 31 days"),
            ("02/00/2003", "there is no day 0"), ("02/29/2003", "February 2003 has 28 days"))]
        cases += [
            (["-d", "day", "-to", "12/31/2003"],
             ['-to "12/31/2003": there is no month 31 (the date is DD/MM/YYYY)']),
            (["-a", "checking"], ['-a: no account is named "checking"; the accounts are '
                                  '"Checking", "Savings", "Cash", "Visa", "Yen Account", '
                                  '"Unfiled Account"; did you mean "Checking"?']),
            (["-a", "Nope"], ['-a: no account is named "Nope"; the accounts are "Checking"']),
            (["-a", "ALL "], ['-a: no account is named "ALL "']),
            (["-t", "visa", "cash"], ['-t: no account is named "visa"; the accounts are']),
            (["-o", "a.csv"], ["option -o is given more than once"]),
            (["-l", "backup"], ["option -l is given more than once"]),
            (["-s", "ab"], ['-s takes one printable ASCII character, not "ab"']),
            (["-D", ",,"], ['-D takes one printable ASCII character, not ",,"']),
            (["-h"], ["option -h needs an argument (for help, use --help)"]),
        ]
        # A UTF-8 terminal passes two bytes; a Windows console one byte of its code page.
        cases.append((["-D", "\u00e9" if WINDOWS else "\u00e9".encode("utf-8")],
                      ["-D takes one printable ASCII character"]))
        for arguments, messages in cases:
            self.assertNothingChanges(["-o", "keep.csv"] + arguments, 2, messages)

    def test_help_that_cannot_be_written_exits_with_3(self):
        if WINDOWS or not os.path.exists("/dev/full"):
            self.skipTest("needs /dev/full")
        with open("/dev/full", "wb") as full:
            self.assertNothingChanges(["--help"], 3,
                                      ["cannot write standard output: No space left on device"],
                                      stdout=full)

    def test_an_output_never_takes_the_role_of_another_file(self):
        os.symlink("keep.csv", self.path("symbolic.csv"))
        os.link(self.path("keep.csv"), self.path("hard.csv"))
        cases = [
            (["-o", "./y.csv", "-q", "y.csv"], ['-o and -q name the same file "y.csv"']),
            (["-o", "keep.csv", "-q", "symbolic.csv"], ["-o and -q name the same file"]),
            (["-o", "hard.csv", "-q", "keep.csv"], ["-o and -q name the same file"]),
            (["-o", os.path.join("backup", "ZYNTransDB.pdb")],
             ["-o names the backup database"]),
            (["-q", os.path.join(".", "backup", "ZYNListDB.pdb")],
             ["-q names the backup database"]),
            (["-o", "keep.csv", "--ofx", "symbolic.csv"], ["-o and --ofx name the same file"]),
            (["--ofx", os.path.join("backup", "ZYNListDB.pdb")],
             ["--ofx names the backup database"]),
        ]
        if WINDOWS:
            cases.append((["-o", "Y.csv", "-q", "y.csv"], ["-o and -q name the same file"]))
        for arguments, messages in cases:
            self.assertNothingChanges(arguments, 2, messages)

    # Wine has its own words for the system's reasons.
    def test_an_export_past_a_file_size_limit_keeps_the_earlier_file(self):
        reason = "" if WINDOWS else "File too large"
        self.assertNothingChanges(["-o", "keep.csv"], 3,
                                  ['cannot write "keep.csv": ' + reason],
                                  file_size_limit=4096)

    def makeBook(self):
        """keep.gnucash: a book written earlier, with an old time."""
        if WINDOWS:
            self.skipTest("the Windows build writes no GnuCash book")
        code, _, errors = run(["-l", "backup", "--gnucash", "keep.gnucash"], cwd=self.folder)
        self.assertEqual(code, 0, errors)
        os.utime(self.path("keep.gnucash"), (1000000000, 1000000000))

    def test_a_book_past_a_file_size_limit_keeps_the_earlier_book(self):
        self.makeBook()
        self.assertNothingChanges(["--gnucash", "keep.gnucash"], 3,
                                  ['cannot write "keep.gnucash": File too large'],
                                  file_size_limit=65536)

    def test_a_book_open_in_gnucash_is_refused_and_kept(self):
        self.makeBook()
        import sqlite3
        with contextlib.closing(sqlite3.connect(self.path("keep.gnucash"))) as book:
            book.execute("INSERT INTO gnclock VALUES('desk', 4242)")
            book.commit()
        os.utime(self.path("keep.gnucash"), (1000000000, 1000000000))
        self.assertNothingChanges(
            ["--gnucash", "keep.gnucash"], 3,
            ['cannot write "keep.gnucash": the book is open in GnuCash (desk, process 4242); '
             "close it there first"])

    def test_a_book_is_a_file_of_its_own(self):
        message = ("--gnucash is not available in this build" if WINDOWS else
                   "--gnucash writes a file: a GnuCash book cannot go to standard output")
        self.assertNothingChanges(["--gnucash", "-"], 2, [message])

    def test_an_export_to_a_full_device_keeps_the_earlier_file(self):
        device = self.path("device")
        os.mkdir(device)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", device],
                                 stderr=subprocess.DEVNULL).returncode == 0
        if not mounted:
            self.skipTest("this user cannot mount a small device")
        self.addCleanup(subprocess.run, ["umount", device])
        shutil.copy2(self.path("keep.csv"), device)
        with open(os.path.join(device, "filler"), "wb", buffering=0) as filler:
            with contextlib.suppress(OSError):
                while True:
                    filler.write(b"\0" * 1024)
        keep = os.path.join("device", "keep.csv")
        reason = "" if WINDOWS else "No space left on device"
        self.assertNothingChanges(["-o", keep], 3, ['cannot write "%s": %s' % (keep, reason)])

    def test_an_export_into_a_read_only_folder_keeps_the_earlier_file(self):
        with read_only(self.folder) as locked:
            if not locked:
                self.skipTest("no folder is read-only for this user")
            self.assertNothingChanges(["-o", "keep.csv"], 3, ['cannot write "keep.csv": '])

    def test_a_complete_export_replaces_the_file_and_keeps_its_permission_bits(self):
        os.chmod(self.path("keep.csv"), 0o640)
        code, _, _ = run(["-l", "backup", "-o", "keep.csv"], cwd=self.folder)
        self.assertEqual(code, 0)
        self.assertEqual(read(self.path("keep.csv"))[:1], b'"')
        if not WINDOWS:
            self.assertEqual(os.stat(self.path("keep.csv")).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(self.folder)), ["backup", "keep.csv"])


class ExportTest(ProgramTestCase):
    def test_all_files_in_one_run_match_the_golden_files(self):
        code, out, errors = run(["-l", SAMPLE] + GOLDEN_OPTIONS +
                                ["-o", self.path("sample.csv"), "-q", self.path("sample.qif"),
                                 "--ofx", self.path("sample.ofx")])
        self.assertEqual((code, out), (0, b""))
        rows = golden("sample.csv").count(b"\r\n")
        self.assertEqual(messages(errors), [
            'zynexport: wrote %d rows to "%s"' % (rows, self.path(name))
            for name in ("sample.csv", "sample.qif", "sample.ofx")
        ])
        for name in ("sample.csv", "sample.qif", "sample.ofx"):
            self.assertEqual(read(self.path(name)), golden(name), name)

    def test_the_table_after_an_export_tells_each_accounts_rows_dates_and_total(self):
        # Judged against the rows the CSV file holds: count, first and last date, and
        # the sum of the account amounts, debits taken away.
        for options in (GOLDEN_OPTIONS, ["-a", "Visa", "-c"], ["-d", "day", "-D", ","]):
            code, out, errors = run(["-l", SAMPLE, "-o", "-"] + options)
            self.assertEqual(code, 0, options)
            expected = {}
            day_first = "day" in options
            decimal = "," if "," in options else "."
            for row in csv_rows(out):
                day, month, year = row[0].split("/") if day_first else (
                    row[0].split("/")[1], row[0].split("/")[0], row[0].split("/")[2])
                cents = round(float(row[8].replace(decimal, ".")) * (1 if row[9] == "JPY" else 100))
                entry = expected.setdefault(row[2], [0, None, None, 0, row[9]])
                entry[0] += 1
                date = (year, month, day)
                entry[1] = min(entry[1] or (date, row[0]), (date, row[0]))
                entry[2] = max(entry[2] or (date, row[0]), (date, row[0]))
                entry[3] += -cents if row[4] == "Debit" else cents
            lines = errors.splitlines()
            self.assertTrue(lines[0].startswith("zynexport: wrote "), errors)
            self.assertRegex(lines[1], r"^zynexport: account +rows  first +last +total$")
            table = {}
            for line in lines[2:]:
                account, rows, first, last, total, currency = re.match(
                    r"^zynexport: (.+?) +(\d+)  (\S+) +(\S+) +(\S+) (\S+)$", line).groups()
                table[account] = [int(rows), first, last, total, currency]
            for account, (rows, first, last, cents, currency) in expected.items():
                whole = currency == "JPY"
                total = str(cents) if whole else "%s%d%s%02d" % (
                    "-" if cents < 0 else "", abs(cents) // 100, decimal, abs(cents) % 100)
                self.assertEqual(table.pop(account), [rows, first[1], last[1], total, currency],
                                 (options, account))
            self.assertEqual(table, {}, options)

    def test_quiet_says_nothing_after_a_successful_export(self):
        code, out, errors = run(["-l", SAMPLE, "--quiet", "-o", self.path("a.csv"),
                                 "--damaged", self.path("d.csv")])
        self.assertEqual((code, out, errors), (0, b"", ""))
        self.assertEqual(read(self.path("a.csv")).count(b"\r\n"), 60)
        # Failures are still told.
        code, _, errors = run(["-l", SAMPLE, "--quiet", "-o", self.path("missing", "a.csv")])
        self.assertEqual(code, 3)
        self.assertMessages(errors, ["cannot write "])

    @unittest.skipIf(WINDOWS, "the Windows program takes its zone from the system's settings")
    def test_ofx_dates_name_only_zones_the_world_has(self):
        # Each row: the zone, the zone the dates name, and the note on the offset that
        # UTC replaced (told once, quiet or not; the C library takes at most 24 hours).
        note = "note: {}: the time zone's offset {} lies outside -12:00 to +14:00; " \
               "OFX times are written in UTC"
        cases = [("XXX-14", b"[+14]", None), ("XXX+12", b"[-12]", None),
                 ("XXX-25", b"[+0]", "+24:00"), ("XXX+13", b"[+0]", "-13:00"),
                 ("XXX-14:30", b"[+0]", "+14:30")]
        for zone, shown, offset in cases:
            for output, quiet in (("-", []), ("out.ofx", ["--quiet"])):
                with self.subTest(zone=zone, output=output), tempfile.TemporaryDirectory() as folder:
                    os.environ["TZ"] = zone
                    try:
                        code, out, errors = run(["-l", SAMPLE, "--ofx", output] + quiet, cwd=folder)
                    finally:
                        os.environ["TZ"] = "UTC"
                    self.assertEqual(code, 0, errors)
                    if output != "-":
                        out = read(os.path.join(folder, output))
                    dates = [line for line in out.split(b"\r\n") if line.startswith(b"<DTPOSTED>")]
                    self.assertTrue(dates)
                    self.assertTrue(all(line.endswith(b"120000" + shown) for line in dates))
                    notes = [line for line in errors.splitlines() if "note: " in line]
                    name = "standard output" if output == "-" else f'"{output}"'
                    self.assertEqual(notes, [f"zynexport: {note.format(name, offset)}"]
                                     if offset else [])

    def test_the_header_names_the_columns_before_the_golden_rows(self):
        code, out, _ = run(["-l", SAMPLE] + GOLDEN_OPTIONS + ["--header", "-o", "-"])
        self.assertEqual(code, 0)
        header, rest = out.split(b"\r\n", 1)
        self.assertEqual(header, b'"Date","Time","Account","Payee","Debit/Credit","Amount",'
                                 b'"Currency","Rate","Account Amount","Account Currency",'
                                 b'"Number","Category","Transfer Account","Tax","Cleared",'
                                 b'"Reconciled","Memo"')
        self.assertEqual(rest, golden("sample.csv"))

    def test_a_dash_writes_the_same_bytes_to_standard_output(self):
        for option, name in (("-o", "sample.csv"), ("-q", "sample.qif"), ("--ofx", "sample.ofx")):
            code, out, errors = run(["-l", SAMPLE] + GOLDEN_OPTIONS + [option, "-"])
            self.assertEqual(code, 0, option)
            self.assertEqual(out, golden(name), option)
            self.assertMessages(errors, ["wrote "])
            self.assertTrue(messages(errors)[-1].endswith(" to standard output"), errors)

    def test_the_extension_is_added_unless_there_is_one(self):
        code, _, _ = run(["-l", SAMPLE, "-o", self.path("plain"), "-q", self.path("q.txt"),
                          "--ofx", self.path("money")])
        self.assertEqual(code, 0)
        self.assertEqual(sorted(os.listdir(self.folder)), ["money.ofx", "plain.csv", "q.txt"])

    def test_an_existing_file_is_replaced(self):
        with open(self.path("old.csv"), "wb") as file:
            file.write(b"x" * 1000000)
        code, _, _ = run(["-l", SAMPLE] + GOLDEN_OPTIONS + ["-o", self.path("old.csv")])
        self.assertEqual(code, 0)
        self.assertEqual(read(self.path("old.csv")), golden("sample.csv"))

    def test_the_listing_shows_what_the_backup_holds(self):
        code, out, errors = run(["-l", "samples/backup", "--list", "--utf8"], cwd=SOURCE_DIR)
        self.assertEqual((code, errors), (0, ""))
        expected = golden("sample-list.txt").decode("utf-8")
        self.assertEqual(console_text(out),
                         expected.replace("samples/backup/", "samples/backup" + SEPARATOR))

    def test_the_listing_escapes_control_characters_of_the_backup(self):
        backup = self.copySample()
        list_path = os.path.join(backup, "ZYNListDB.pdb")
        data = read(list_path)
        with open(list_path, "wb") as file:
            file.write(data.replace(b"Savings\0", b"S\x1b[2J\x81s\0"))
        cases = [([], b"S\\x1b[2J\x81s"), (["--utf8"], b"S\\x1b[2J\\xc2\\x81s")]
        for options, shown in cases:
            code, out, errors = run(["-l", backup, "--list"] + options)
            self.assertEqual((code, errors), (0, ""), options)
            self.assertIn(shown, out, options)
            self.assertNotIn(b"\x1b", out, options)

    def test_the_listing_follows_the_date_and_amount_choices(self):
        code, out, _ = run(["-l", SAMPLE, "--list", "--utf8", "-d", "day", "-s", ".", "-y", "2",
                            "-D", ","])
        self.assertEqual(code, 0)
        text = console_text(out)
        self.assertRegex(text, r"\nTransactions: \d+, from \d\d\.\d\d\.\d\d to \d\d\.\d\d\.\d\d\n")
        self.assertRegex(text, r"credit limit \d+,\d\d\n")

    def test_the_listing_says_what_the_export_with_the_selection_would_hold(self):
        cases = [
            ([], "every account, every date", 60),
            (["-b"], "every account, every date, with the opening balances", 65),
            (["-a", "Visa", "-c"], "the account Visa, every date, cleared only", None),
            (["-from", "03/01/2003", "-to", "03/31/2003", "-r"],
             "every account, from 03/01/2003 to 03/31/2003, reconciled only", None),
            (["-a", "Checking", "-from", "12/01/2003"], "the account Checking, from 12/01/2003 on",
             None),
            (["-d", "day", "-to", "31/01/2003"], "every account, up to 31/01/2003", None),
        ]
        for options, words, count in cases:
            code, out, _ = run(["-l", SAMPLE, "--list"] + options)
            self.assertEqual(code, 0, options)
            listing = console_text(out)
            code, rows, errors = run(["-l", SAMPLE, "-o", "-"] + options)
            written = len(csv_rows(rows))
            if count is not None:
                self.assertEqual(written, count, options)
            plural = "row" if written == 1 else "rows"
            self.assertIn("\nExport of %s: %d %s\n" % (words, written, plural), listing)
            # The listing's table is the one the export shows.
            table = [line[len("zynexport: "):] for line in errors.splitlines()[1:]]
            self.assertEqual(listing.split("\n")[-1 - len(table):-1], ["  " + line for line in table],
                             options)

    def test_filters_select_the_rows_of_the_golden_file(self):
        rows = csv_rows(golden("sample.csv"))
        openings = opening_balance_count()
        transactions = rows[openings:]
        cases = [
            (["-a", "Visa"], lambda r: r[2] == "Visa"),
            (["-c"], lambda r: r[14] == "Cleared"),
            (["-r", "-c"], lambda r: r[14] == "Cleared" and r[15] == "Reconciled"),
            (["-from", "03/01/2003", "-to", "03/31/2003"], lambda r: r[0].startswith("03/")),
            (["-a", "all"], lambda r: True),
        ]
        for options, keep in cases:
            code, out, _ = run(["-l", SAMPLE, "-o", "-"] + options)
            self.assertEqual(code, 0, options)
            expected = [r for r in transactions if keep(r)]
            self.assertTrue(expected, options)
            self.assertEqual(csv_rows(out), expected, options)

    def test_utf8_converts_the_texts(self):
        code, out, _ = run(["-l", SAMPLE, "--utf8"] + GOLDEN_OPTIONS + ["-o", "-"])
        self.assertEqual(code, 0)
        self.assertIn("Caf\u00e9 Luna".encode("utf-8"), out)
        self.assertEqual(out, golden("sample.csv").decode("cp1252").encode("utf-8"))

    def test_account_names_follow_the_text_encoding(self):
        # The sample with its account Savings renamed to a name of the same length
        # that is not plain ASCII.
        backup = self.copySample()
        list_path = os.path.join(backup, "ZYNListDB.pdb")
        data = read(list_path)
        self.assertEqual(data.count(b"Savings\0"), 1)
        with open(list_path, "wb") as file:
            file.write(data.replace(b"Savings\0", b"\xc9pargne\0"))
        name = "\u00c9pargne"

        code, out, _ = run(["-l", backup, "--utf8", "-a", name, "-t", name, "cash", "-q", "-"])
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith(b"!Type:Cash\r\nD"), out[:40])
        code, out, _ = run(["-l", backup, "--utf8", "-t", name, "cash", "-q", "-"])
        self.assertEqual(code, 0)
        self.assertIn(("N%s\r\nTCash\r\n^" % name).encode("utf-8"), out)

        # Without --utf8 the bytes pass unchanged; a Windows program receives its
        # arguments in the ANSI code page.
        argument = name if WINDOWS else name.encode("cp1252")
        code, out, _ = run(["-l", backup, "-a", argument, "-o", "-"])
        self.assertEqual(code, 0)
        rows = csv_rows(out)
        self.assertTrue(rows)
        self.assertEqual({row[2] for row in rows}, {name})


def large_backup(folder):
    """The sample backup with its transactions repeated up to 65,535 records: an
    export long enough to be interrupted, and larger than a pipe holds."""
    shutil.copytree(SAMPLE, folder)
    path = os.path.join(folder, "ZYNTransDB.pdb")
    data = read(path)
    count = int.from_bytes(data[76:78], "big")
    offsets = [int.from_bytes(data[78 + 8 * i:82 + 8 * i], "big") for i in range(count)]
    records = [data[start:end] for start, end in zip(offsets, offsets[1:] + [len(data)])]
    app_info = data[int.from_bytes(data[52:56], "big"):offsets[0]]
    openings = opening_balance_count()
    records = records[:openings] + [records[openings + i % (count - openings)]
                                    for i in range(65535 - openings)]
    header = bytearray(data[:78])
    header[76:78] = len(records).to_bytes(2, "big")
    start = 78 + 8 * len(records) + 2
    header[52:56] = start.to_bytes(4, "big")
    entries = bytearray()
    offset = start + len(app_info)
    for number, record in enumerate(records, 1):
        entries += offset.to_bytes(4, "big") + b"\x40" + number.to_bytes(3, "big")
        offset += len(record)
    with open(path, "wb") as file:
        file.write(bytes(header) + bytes(entries) + b"\0\0" + app_info + b"".join(records))


def damage_transactions(folder):
    path = os.path.join(folder, "backup", "ZYNTransDB.pdb")
    data = read(path)
    with open(path, "wb") as file:
        file.write(data[:3000])


def name_savings_unfiled(folder):
    """The sample's account Savings renamed to the unfiled account's name."""
    path = os.path.join(folder, "backup", "ZYNListDB.pdb")
    data = read(path)
    with open(path, "wb") as file:
        file.write(data.replace(b"Savings\0", b"Unfiled\0"))


def fifo_reader(path):
    """A named pipe at the path and a thread that reads all that is written to it."""
    import threading
    os.mkfifo(path)
    received = []

    def read_all():
        with open(path, "rb") as pipe:
            received.append(pipe.read())
    thread = threading.Thread(target=read_all, daemon=True)
    thread.start()

    def result():
        thread.join(60)
        return received[0] if received else None
    return result


def socket_reader(path):
    """A local socket listening at the path and a thread that reads all that one
    connection sends."""
    import socket
    import threading
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(1)
    received = []

    def read_all():
        connection, _ = server.accept()
        chunks = []
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            chunks.append(chunk)
        connection.close()
        server.close()
        received.append(b"".join(chunks))
    thread = threading.Thread(target=read_all, daemon=True)
    thread.start()

    def result():
        thread.join(60)
        return received[0] if received else None
    return result


NATIVE = not WINDOWS
ROOT = NATIVE and os.geteuid() == 0
WINE_PREFIX = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
LONG_NAME = "n" * 251 + ".csv"  # 255 bytes, the longest name most systems allow
SAME_DATE = "1/1/2010"  # a day without transactions


class CarefulToolTest(ProgramTestCase):
    """Where the program meets the system: descriptors, signals, pipes, owners, long
    names, devices, links and the words of its messages. Each row runs in a folder
    holding the backup ("backup", the sample or a large one) and checks the exit code,
    every message, the bytes of every file left in the folder and of standard output,
    and that the backup is unchanged."""

    def rows(self):
        # The unfiled account's rows typed by its label, as by its name.
        by_label = run(["-l", SAMPLE, "-t", "Unfiled Account", "cash", "-a", "Unfiled Account",
                        "-q", "-"])[1]
        # Z:, the test folder, a separator, this folder, "\ab.csv": 251 characters.
        near = "d" * (251 - 2 - len(self.folder) - 1 - 7)
        golden_csv, golden_qif, golden_ofx = (golden(name) for name in
                                              ("sample.csv", "sample.qif", "sample.ofx"))
        no_account = ('"Checking", "Savings", "Cash", "Visa", "Yen Account", '
                      '"Unfiled Account"')
        rows = [
            dict(name="full standard output", native=True, stdout="full",
                 arguments=["-o", "-"], code=3,
                 messages=["cannot write standard output: No space left on device"]),
            # A reader that stops early: standard output ends quietly, the file is whole.
            dict(name="broken pipe", native=True, stdout="head", large=True,
                 arguments=["-o", "-", "-q", "q.qif"], code=0,
                 messages=['wrote 65530 rows to "q.qif"'],
                 files={"q.qif": "large.qif"}),
            # A file-size limit: the write fails and is told; the old file stays.
            dict(name="file-size limit", native=True, file_size_limit=4096,
                 arguments=["-o", "old.csv"], code=3,
                 messages=['cannot write "old.csv": File too large'],
                 before={"old.csv": b"old"}, files={"old.csv": b"old"}),
            dict(name="a name of 255 bytes", arguments=GOLDEN_OPTIONS + ["-o", LONG_NAME], code=0,
                 messages=['wrote 65 rows to "%s"' % LONG_NAME], files={LONG_NAME: golden_csv}),
            # The file-name rule is for files; a device or a pipe is written as named.
            dict(name="the null device", native=True, arguments=["-o", "/dev/null"], code=0,
                 messages=['wrote 60 rows to "/dev/null"'],
                 check=lambda: self.assertFalse(os.path.exists("/dev/null.csv"))),
            dict(name="a named pipe", native=True, fifo="pipe",
                 arguments=GOLDEN_OPTIONS + ["-o", "pipe"], code=0,
                 messages=['wrote 65 rows to "pipe"'], files={"pipe": golden_csv}),
            # A whole name of 251 characters, under MAX_PATH, whose temporary file's name
            # is longer: written through the form without that limit.
            dict(name="a name near MAX_PATH", windows=True, folders=[near],
                 arguments=GOLDEN_OPTIONS + ["-o", near + "\\ab.csv"], code=0,
                 messages=['wrote 65 rows to "%s\\ab.csv"' % near],
                 files={near: None, near + "/ab.csv": golden_csv}),
            # The read-only attribute (a file without write permission under Wine) is
            # the owner's word, whoever the user is.
            dict(name="a file with the read-only attribute", windows=True,
                 before={"ro.csv": b"old"}, mode=0o444, arguments=["-o", "ro.csv"], code=3,
                 messages=['cannot write "ro.csv": Permission denied'],
                 files={"ro.csv": b"old"}),
            dict(name="the null device by its Windows name", windows=True,
                 arguments=["-o", "NUL"], code=0, messages=['wrote 60 rows to "NUL"']),
            dict(name="a socket", native=True, socket="sock",
                 arguments=GOLDEN_OPTIONS + ["-o", "sock"], code=0,
                 messages=['wrote 65 rows to "sock"'], files={"sock": golden_csv}),
            # A pipe named for standard output ends as quietly as "-" when its reader stops.
            dict(name="broken pipe named /dev/stdout", native=True, stdout="head", large=True,
                 arguments=["-o", "/dev/stdout", "-q", "q.qif"], code=0,
                 messages=['wrote 65530 rows to "q.qif"'], files={"q.qif": "large.qif"}),
            dict(name="a name ending in a separator", arguments=["-o", "adir" + SEPARATOR],
                 code=2, messages=['-o "adir%s" names a folder, not a file' % SEPARATOR]),
            dict(name="an existing folder", folders=["adir"], arguments=["-q", "adir"], code=2,
                 messages=['-q "adir" names a folder, not a file'], files={"adir": None}),
            # A dangling link: the file it names is made, the link stays.
            dict(name="a dangling link", native=True, folders=["real"],
                 links={"link.csv": os.path.join("real", "made.csv")},
                 arguments=GOLDEN_OPTIONS + ["-o", "link.csv"], code=0,
                 messages=['wrote 65 rows to "link.csv"'],
                 files={"real": None, "real/made.csv": golden_csv, "link.csv": "link"},
                 check=lambda: self.assertTrue(os.path.islink(self.path("link.csv")))),
            dict(name="a file that standard output is redirected to",
                 stdout="file:x.qif", arguments=["-o", "-", "-q", "x.qif"], code=2,
                 messages=['-q "x.qif" is standard output, where -o writes'],
                 files={"x.qif": b""}),
            dict(name="a file that standard output is redirected to, with --list",
                 stdout="file:x.csv", arguments=["--list", "-o", "x.csv"], code=2,
                 messages=['-o "x.csv" is standard output, where --list writes'],
                 files={"x.csv": b""}),
            # A name for where standard output goes is written there, as the shell's
            # redirection asks: after what the file holds, and no file made beside it.
            dict(name="standard output named, redirected to a file", native=True,
                 stdout="file:out.txt", arguments=GOLDEN_OPTIONS + ["-o", "/dev/stdout"],
                 code=0, messages=['wrote 65 rows to "/dev/stdout"'],
                 files={"out.txt": golden_csv},
                 check=lambda: self.assertFalse(os.path.exists("/dev/stdout.csv"))),
            dict(name="standard output named, appending to a file", native=True,
                 stdout="append:log.txt", before={"log.txt": b"kept\r\n"},
                 arguments=GOLDEN_OPTIONS + ["-o", "/dev/fd/1"], code=0,
                 messages=['wrote 65 rows to "/dev/fd/1"'],
                 files={"log.txt": b"kept\r\n" + golden_csv}),
            dict(name="two links to one device", native=True,
                 links={"a.csv": "/dev/stdout", "b.qif": "/dev/stdout"},
                 arguments=["-o", "a.csv", "-q", "b.qif"], code=2,
                 messages=['-o and -q name the same file "b.qif"'],
                 files={"a.csv": "link", "b.qif": "link"}),
            # Each option once, each account one type, a range that holds a date.
            dict(name="repeated flags",
                 arguments=["-c", "-c", "-b", "-b", "-r", "-r", "--utf8", "--utf8", "--header",
                            "--header", "--list", "--list"], code=2,
                 messages=["option %s is given more than once" % flag
                           for flag in ("-c", "-b", "-r", "--utf8", "--header", "--list")]),
            # The unfiled account answers to its name and its label, for -a and -t alike;
            # a real account of that name makes the name ambiguous.
            dict(name="a type for the unfiled account by its name",
                 arguments=["-t", "Unfiled", "cash", "-a", "Unfiled", "-q", "x.qif"], code=0,
                 messages=['wrote 1 row to "x.qif"'], files={"x.qif": by_label},
                 check=lambda: self.assertIn(b"!Type:Cash", by_label)),
            dict(name="an account named like the unfiled account", prepare=name_savings_unfiled,
                 arguments=["-t", "Unfiled", "cash", "-a", "Unfiled", "-q", "x.qif"], code=2,
                 messages=['-a: "Unfiled" names both an account and the unfiled account',
                           '-t: "Unfiled" names both an account and the unfiled account']),
            dict(name="two types for one account",
                 arguments=["-t", "Visa", "ccard", "-t", "Visa", "cash", "-o", "x.csv"], code=2,
                 messages=['-t: the account "Visa" is given two types']),
            dict(name="one type twice for one account",
                 arguments=["-t", "Cash", "cash", "-t", "Cash", "cash", "-o", "x.csv"], code=2,
                 messages=['-t: the account "Cash" is given two types']),
            dict(name="an empty range",
                 arguments=["-from", "12/31/2003", "-to", "1/1/2003", "-o", "x.csv"], code=2,
                 messages=['-from "12/31/2003" comes after -to "1/1/2003": no date is in that '
                           'range']),
            dict(name="dates that do not exist",
                 arguments=["-from", "2/29/1900", "-to", "12/31/1903", "-o", "x.csv"], code=2,
                 messages=['-from "2/29/1900": February 1900 has 28 days',
                           '-to "12/31/1903": dates start at 1/1/1904']),
            dict(name="more dates that do not exist",
                 arguments=["-d", "day", "-from", "31/4/2003", "-to", "1/13/2003", "-o", "x.csv"],
                 code=2, messages=['-from "31/4/2003": April has 30 days',
                                   '-to "1/13/2003": there is no month 13 (the date is '
                                   'DD/MM/YYYY)']),
            dict(name="one day is a range", arguments=["-from", SAME_DATE, "-to", SAME_DATE,
                                                      "-o", "x.csv"],
                 code=0, messages=['wrote 0 rows to "x.csv"'], files={"x.csv": b""}),
            # A name typed in UTF-8 while the backup's texts are compared as Windows-1252.
            dict(name="a UTF-8 account name without --utf8", native=True,
                 arguments=["-a", "M\u00e4in".encode("utf-8"), "-o", "x.csv"], code=2,
                 messages=['-a: no account is named "M\u00e4in"; the accounts are %s; to give '
                           'names in UTF-8, add --utf8' % no_account]),
            dict(name="control bytes in a name", native=True,
                 arguments=["-o", b"a\nb\x1b[2J" + os.sep.encode() + b"x"], code=3,
                 messages=['cannot write "a\\nb\\x1b[2J/x.csv": No such file or directory']),
            # Two pieces of bad news: both are told, the exit code is the worse one.
            dict(name="a failed output from a damaged backup", prepare=damage_transactions,
                 arguments=["-o", os.path.join("missing", "x.csv")], code=3,
                 messages=['cannot write "%s": No such file or directory'
                           % os.path.join("missing", "x.csv"),
                           "warning: ZYNTransDB.pdb: 38 of 65 records are left out (record 28 "
                           "is cut short; records 29 to 65 lie past the end of the file); the "
                           "export holds 22 transactions and 5 opening balances"]),
        ]
        # The backup through a second drive letter onto its folder (SUBST).
        if WINDOWS and os.path.isdir(os.path.join(WINE_PREFIX, "dosdevices")):
            rows.append(dict(name="the backup through another drive letter",
                             prepare=lambda folder: self.add_drive(folder),
                             arguments=["-o", "Y:\\backup\\ZYNTransDB.pdb"], code=2,
                             messages=['-o names the backup database '
                                       '"backup\\ZYNTransDB.pdb"']))
        # Standard output closed: no file takes its place, and writing to it fails.
        closed = "cannot write standard output: Bad file descriptor"
        for output, other, name, content in (("-o", "-q", "x.csv", golden_csv),
                                             ("-q", "-o", "y.qif", golden_qif),
                                             ("--ofx", "-o", "z.ofx", golden_ofx)):
            wrote = 'wrote 65 rows to "%s"' % name
            rows.append(dict(name="closed standard output, %s to a file" % output, native=True,
                             stdout="closed",
                             arguments=GOLDEN_OPTIONS + [output, name, other, "-"], code=3,
                             messages=[wrote, closed] if output == "-o" else [closed, wrote],
                             files={name: content}))
        # A replaced file keeps its owner and group where the program may set them.
        if ROOT:
            rows.append(dict(name="a file of another owner", before={"theirs.csv": b"theirs"},
                             owner=(65534, 65534, 0o600),
                             arguments=GOLDEN_OPTIONS + ["-o", "theirs.csv"], code=0,
                             messages=['wrote 65 rows to "theirs.csv"'],
                             files={"theirs.csv": golden_csv},
                             check=lambda: self.assertEqual(
                                 self.owner_and_mode("theirs.csv"), (65534, 65534, 0o600))))
        # Interrupted exports leave the old file and no temporary file; the program ends
        # as the signal ends it.
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT,
                       signal.SIGALRM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGXCPU,
                       signal.SIGVTALRM, signal.SIGPROF):
            rows.append(dict(name="ended by " + signal.Signals(number).name, native=True,
                             large=True, stdout="stalled", signal=number,
                             before={"old.csv": b"old"}, arguments=["-o", "old.csv", "-q", "-"],
                             code=-number, messages=[], files={"old.csv": b"old"}))
        # The file being written is its owner's alone until it has the old file's mode.
        rows.append(dict(name="the new file never grants more than the old one", native=True,
                         large=True, stdout="stalled", signal=signal.SIGTERM,
                         before={"old.csv": b"old"}, mode=0o600,
                         arguments=["-o", "old.csv", "-q", "-"], code=-signal.SIGTERM,
                         messages=[], files={"old.csv": b"old"},
                         check=lambda: self.assertEqual(self.temporary_mode & 0o777, 0o600)))
        # Two outputs that would make one new file through two names: refused as for a
        # file that exists, whatever the names.
        rows += [
            dict(name="a dangling link to the other output", native=True,
                 links={"lnk.csv": "n.csv"}, arguments=["-o", "n.csv", "--ofx", "lnk.csv"],
                 code=2, messages=['-o and --ofx name the same file "lnk.csv"'],
                 files={"lnk.csv": "link"}),
            dict(name="a link in a subfolder pointing back", native=True, folders=["sub"],
                 links={"sub/up.csv": "../n.csv"}, arguments=["-o", "n.csv", "-q", "sub/up.csv"],
                 code=2, messages=['-o and -q name the same file "sub/up.csv"'],
                 files={"sub": None, "sub/up.csv": "link"}),
            dict(name="one new file by two spellings of its folder", folders=["sub"],
                 arguments=["-o", "n.csv", "-q", "sub" + SEPARATOR + ".." + SEPARATOR + "n.csv"],
                 code=2, messages=['-o and -q name the same file "sub%s..%sn.csv"'
                                   % (SEPARATOR, SEPARATOR)], files={"sub": None}),
        ]
        if ROOT:
            rows.append(dict(name="one new file through a bind mount", folders=["a", "b"],
                             prepare=lambda folder: self.bind("a", "b"),
                             arguments=["-o", "a/n.csv", "-q", "b/n.csv"], code=2,
                             messages=['-o and -q name the same file "b/n.csv"'],
                             files={"a": None, "b": None}))
        if WINDOWS:
            rows.append(dict(name="one new file by two letter cases",
                             arguments=["-o", "N.csv", "-q", "n.csv"], code=2,
                             messages=['-o and -q name the same file "n.csv"']))
        if WINDOWS and os.path.isdir(os.path.join(WINE_PREFIX, "dosdevices")):
            rows.append(dict(name="one new file through another drive letter",
                             prepare=lambda folder: self.add_drive(folder),
                             arguments=["-o", "n.csv", "-q", "Y:\\n.csv"], code=2,
                             messages=['-o and -q name the same file "Y:\\n.csv"']))
        # Standard output leading into the backup: refused before anything is written.
        for arguments, writer in ((["-o", "-"], "-o"), (["--list"], "--list")):
            for name in (TRANS, LIST):
                rows.append(dict(name="standard output appending to %s, %s" % (name, writer),
                                 stdout="append:backup/" + name, arguments=arguments, code=2,
                                 messages=['standard output is the backup file "backup%s%s", '
                                           'where %s would write' % (SEPARATOR, name, writer)]))
        # A name for a descriptor that was closed at start leads nowhere.
        for name, kind, what in (("/dev/stdout", "closed", "standard output"),
                                 ("/dev/fd/1", "closed", "standard output"),
                                 ("/proc/self/fd/1", "closed", "standard output"),
                                 ("/dev/stdin", "closed stdin", "standard input")):
            rows.append(dict(name="%s with its descriptor closed" % name, native=True,
                             stdout=kind, arguments=["-o", name], code=3,
                             messages=['cannot write "%s": %s is closed' % (name, what)]))
        # Other descriptors are written where they lead, as standard output is.
        rows += [
            dict(name="standard error named, redirected to a file", native=True,
                 # Quiet: the table after the export would follow the rows there too.
                 stdout="stderr:err.txt",
                 arguments=GOLDEN_OPTIONS + ["--quiet", "-o", "/dev/stderr"], code=0,
                 messages=[], files={"err.txt": golden_csv},
                 check=lambda: self.assertFalse(os.path.exists("/dev/stderr.csv"))),
            dict(name="descriptor 3 appending to a log", native=True, stdout="fd3:log.txt",
                 before={"log.txt": b"kept\r\n"}, arguments=GOLDEN_OPTIONS + ["-o", "/dev/fd/3"],
                 code=0, messages=['wrote 65 rows to "/dev/fd/3"'],
                 files={"log.txt": b"kept\r\n" + golden_csv}),
        ]
        # The new file keeps the old one's access control list, its own extended attributes
        # and the set-ID bits of an owner it keeps.
        rows += [
            dict(name="a file with an access control list", native=True,
                 before={"acl.csv": b"old"}, prepare=lambda folder: self.give_acl("acl.csv"),
                 arguments=GOLDEN_OPTIONS + ["-o", "acl.csv"], code=0,
                 messages=['wrote 65 rows to "acl.csv"'], files={"acl.csv": golden_csv},
                 check=lambda: self.assertEqual(self.access_of("acl.csv"), self.given_access)),
            dict(name="a set-user-ID file of this user", native=True,
                 before={"s.csv": b"old"}, mode=0o4750,
                 arguments=GOLDEN_OPTIONS + ["-o", "s.csv"], code=0,
                 messages=['wrote 65 rows to "s.csv"'], files={"s.csv": golden_csv},
                 check=lambda: self.assertEqual(os.stat(self.path("s.csv")).st_mode & 0o7777,
                                                0o4750)),
        ]
        # Replaced by another user, a set-ID file becomes that user's: the bit is dropped,
        # and the program says so.
        if ROOT and shutil.which("setpriv"):
            rows.append(dict(name="a set-user-ID file of another user", native=True,
                             before={"s.csv": b"old"}, mode=0o4777, as_user=65534,
                             arguments=GOLDEN_OPTIONS + ["-o", "s.csv"], code=0,
                             messages=['wrote 65 rows to "s.csv"',
                                       'note: "s.csv": the set-user-ID bit is not kept: the '
                                       'new file has another owner'],
                             files={"s.csv": golden_csv},
                             check=lambda: self.assertEqual(
                                 self.owner_and_mode("s.csv"), (65534, 65534, 0o777))))
        # An append-only folder takes new files but lets none be renamed: nothing is made.
        if ROOT and shutil.which("chattr"):
            rows.append(dict(name="an append-only folder", native=True, folders=["ao"],
                             prepare=lambda folder: self.append_only("ao"),
                             arguments=["-o", "ao/x.csv"], code=3,
                             messages=['cannot write "ao/x.csv": cannot make the file in the '
                                       'folder "ao": the folder is append-only: a file made '
                                       'there cannot be renamed'],
                             files={"ao": None}))
        return rows

    def give_acl(self, name):
        """An access control list that grants the owning group less than its mask, and
        a user attribute; skipped where the file system keeps neither."""
        def entry(tag, permission, identifier=0xFFFFFFFF):
            return tag.to_bytes(2, "little") + permission.to_bytes(2, "little") + \
                identifier.to_bytes(4, "little")
        acl = (b"\x02\0\0\0" + entry(0x01, 6) + entry(0x02, 6, 65534) + entry(0x04, 5) +
               entry(0x10, 7) + entry(0x20, 0))
        try:
            os.setxattr(self.path(name), "system.posix_acl_access", acl)
            os.setxattr(self.path(name), "user.origin", b"bank")
        except OSError:
            self.skipTest("this file system keeps no access control lists")
        self.given_access = self.access_of(name)
        self.assertEqual(self.given_access[0], 0o670)

    def access_of(self, name):
        path = self.path(name)
        return (os.stat(path).st_mode & 0o7777, os.getxattr(path, "system.posix_acl_access"),
                os.getxattr(path, "user.origin"))

    def bind(self, source, target):
        if subprocess.run(["mount", "--bind", self.path(source), self.path(target)],
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("this user cannot bind a folder")
        self.after_row.append(["umount", self.path(target)])

    def append_only(self, name):
        if subprocess.run(["chattr", "+a", self.path(name)],
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("this file system has no append-only folders")
        self.after_row.append(["chattr", "-a", self.path(name)])

    def undo_row(self):
        """Undoes what a row did to the system (a mount, a file attribute)."""
        while self.after_row:
            subprocess.run(self.after_row.pop())

    def add_drive(self, folder):
        """Drive Y: of the Windows system the program runs in, onto the folder."""
        drive = os.path.join(WINE_PREFIX, "dosdevices", "y:")
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(folder, drive)
        self.addCleanup(lambda: os.path.lexists(drive) and os.remove(drive))

    def owner_and_mode(self, name):
        status = os.stat(self.path(name))
        return status.st_uid, status.st_gid, status.st_mode & 0o777

    def files_in_folder(self):
        """Every entry beside the backup: files with their bytes, folders as None."""
        found = {}
        for root, folders, names in os.walk(self.folder):
            relative = os.path.relpath(root, self.folder)
            if relative.split(os.sep)[0] == "backup":
                continue
            for name in folders:
                if relative == "." and name == "backup":
                    continue
                found[os.path.normpath(os.path.join(relative, name)).replace(os.sep, "/")] = None
            for name in names:
                path = os.path.join(root, name)
                key = os.path.normpath(os.path.join(relative, name)).replace(os.sep, "/")
                if os.path.islink(path):
                    found[key] = "link"
                elif os.path.exists(path) and not os.path.isfile(path):
                    found[key] = "special"
                else:
                    found[key] = read(path)
        return found

    def run_row(self, row, large_outputs):
        self.undo_row()
        shutil.rmtree(self.folder)
        os.mkdir(self.folder)
        backup = self.path("backup")
        if row.get("large"):
            shutil.copytree(large_outputs["folder"], backup)
        else:
            shutil.copytree(SAMPLE, backup)
        for name in row.get("folders", []):
            os.mkdir(self.path(name))
        for name, content in row.get("before", {}).items():
            with open(self.path(name), "wb") as file:
                file.write(content)
        if "owner" in row:
            uid, gid, mode = row["owner"]
            for name in row["before"]:
                os.chown(self.path(name), uid, gid)
                os.chmod(self.path(name), mode)
        for name in row.get("before", {}) if "mode" in row else ():
            os.chmod(self.path(name), row["mode"])
        for name, target in row.get("links", {}).items():
            os.symlink(target, self.path(name))
        if "prepare" in row:
            row["prepare"](self.folder)
        fifo = fifo_reader(self.path(row["fifo"])) if "fifo" in row else None
        if "socket" in row:
            fifo = socket_reader(self.path(row["socket"]))
            row = dict(row, fifo=row["socket"])
        backup_before = {name: read(os.path.join(backup, name)) for name in os.listdir(backup)}

        code, out, errors = self.start_row(row)
        self.assertEqual(code, row["code"], errors)
        self.assertEqual(messages(errors), ["zynexport: " + m for m in row["messages"]])
        if row.get("stdout") in (None, "closed", "full") or \
                row["stdout"].startswith(("file:", "append:")):
            self.assertEqual(out, b"")
        expected = {}
        for name, content in row.get("files", {}).items():
            expected[name] = large_outputs.get(content, content) if isinstance(content, str) \
                else content
        if fifo:
            self.assertEqual(fifo(), expected[row["fifo"]])
            expected[row["fifo"]] = "special"
        self.assertEqual(self.files_in_folder(), expected)
        self.assertEqual({name: read(os.path.join(backup, name)) for name in os.listdir(backup)},
                         backup_before)
        if "check" in row:
            row["check"]()

    def start_row(self, row):
        """Runs the row's command with its kind of standard output; returns the exit
        code, what reached a standard output that is a file, and the messages."""
        arguments = EMULATOR + [PROGRAM, "-l", "backup"] + row["arguments"]
        if "as_user" in row:
            user = str(row["as_user"])
            arguments = ["setpriv", "--reuid=" + user, "--regid=" + user,
                         "--clear-groups"] + arguments
            os.chmod(self.folder, 0o777)
        kind = row.get("stdout")
        limit = row.get("file_size_limit")

        extra = None
        if kind and kind.startswith("fd3:"):
            extra = open(self.path(kind.split(":", 1)[1]), "ab")

        def prepare_child():
            # Signals that dump core end the program without leaving a core file.
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            if limit:
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))
            if kind == "closed":
                os.close(1)
            if kind == "closed stdin":
                os.close(0)
            if extra:
                os.dup2(extra.fileno(), 3)
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            given = open("/dev/full", "wb") if kind == "full" else None
            given_err = None
            if kind and kind.startswith(("file:", "append:")):
                name = kind.split(":", 1)[1]
                given = open(self.path(name), "wb" if kind.startswith("file:") else "ab")
            if kind and kind.startswith("stderr:"):
                given_err = open(self.path(kind.split(":", 1)[1]), "wb")
            stdout = {"head": subprocess.PIPE, "stalled": subprocess.PIPE}.get(kind, given or out)
            process = subprocess.Popen(arguments, cwd=self.folder, stdin=subprocess.DEVNULL,
                                       stdout=stdout, stderr=given_err or err,
                                       preexec_fn=prepare_child, pass_fds=(3,) if extra else ())
            for opened in (given, given_err, extra):
                if opened:
                    opened.close()
            try:
                if kind == "head":
                    process.stdout.read(10)
                    process.stdout.close()
                elif kind == "stalled":
                    # Standard output is a pipe nobody reads: the export waits on it
                    # with its temporary file made; the signal comes then.
                    temporary = self.wait_for_temporary_file()
                    self.temporary_mode = os.stat(temporary).st_mode
                    process.send_signal(row["signal"])
                code = process.wait(timeout=300)
            finally:
                if process.poll() is None:
                    process.kill()
                if process.stdout and not process.stdout.closed:
                    process.stdout.close()
            out.seek(0)
            err.seek(0)
            return code, out.read(), err.read().replace(b"\r\n", b"\n").decode("utf-8", "replace")

    def wait_for_temporary_file(self):
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            for name in os.listdir(self.folder):
                if name.endswith(".tmp"):
                    return self.path(name)
            time.sleep(0.01)
        self.fail("no temporary file appeared")

    @unittest.skipIf(WINDOWS, "Windows' long names are written through another form")
    def test_a_whole_name_as_long_as_the_system_takes_is_written(self):
        # 4,095 bytes: twenty folders of 200 bytes and a short file name. The temporary
        # file is made and moved within the folder, whose own name is shorter.
        folders = "/".join(["d" * 200] * 20)
        name = "f" * 71 + ".csv"
        target = folders + "/" + name
        self.assertEqual(len(target), 4095)
        os.makedirs(self.path(folders))
        code, out, errors = run(["-l", SAMPLE] + GOLDEN_OPTIONS + ["-o", target], cwd=self.folder)
        self.assertEqual((code, out), (0, b""), errors)
        folder = os.open(self.path(folders), os.O_RDONLY)
        try:
            self.assertEqual(os.listdir(folder), [name])
            with open(os.open(name, os.O_RDONLY, dir_fd=folder), "rb") as file:
                self.assertEqual(file.read(), golden("sample.csv"))
        finally:
            os.close(folder)

    def test_each_row_behaves_as_a_careful_tool(self):
        self.after_row = []
        self.addCleanup(self.undo_row)
        large = {}
        for row in self.rows():
            if (row.get("native") and WINDOWS) or (row.get("windows") and not WINDOWS):
                continue
            if row.get("large") and "folder" not in large:
                large["folder"] = tempfile.mkdtemp(prefix="zynexport_large_")
                self.addCleanup(shutil.rmtree, large["folder"], ignore_errors=True)
                shutil.rmtree(large["folder"])
                large_backup(large["folder"])
                code, out, _ = run(["-l", large["folder"], "-q", "-"])
                self.assertEqual(code, 0)
                large["large.qif"] = out
            with self.subTest(row["name"]):
                self.run_row(row, large)


def csv_rows(data):
    """The rows of an export: every field quoted, none holding a quote."""
    rows = []
    for line in data.split(b"\r\n")[:-1]:
        text = line.decode("cp1252")
        assert text.startswith('"') and text.endswith('"'), text
        rows.append(text[1:-1].split('","'))
    return rows


def opening_balance_count():
    code, out, _ = run(["-l", SAMPLE, "--list", "--utf8"])
    for line in console_text(out).splitlines():
        if line.startswith("Opening balances: "):
            return int(line.split(": ")[1])
    raise AssertionError("no opening balances in the listing")


CONSOLE_INTERRUPT = os.environ.get("ZYN_CONSOLE_INTERRUPT")


@unittest.skipUnless(WINDOWS and CONSOLE_INTERRUPT, "Ctrl+C on a Windows console")
class ConsoleInterruptTest(ProgramTestCase):
    def test_ctrl_c_removes_the_temporary_file_and_exits_130(self):
        # Standard output is a pipe nobody reads: the export waits on it with the CSV's
        # temporary file made, and the helper presses Ctrl+C then. Wine gives the
        # program a console only on a terminal.
        import pty
        import threading
        folder = tempfile.mkdtemp(prefix="zynexport_ctrl_c_")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        large_backup(os.path.join(folder, "backup"))
        old = b"old content\r\n"
        with open(os.path.join(folder, "old.csv"), "wb") as file:
            file.write(old)
        program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
        terminal, console = pty.openpty()
        shown = []

        def drain():
            with contextlib.suppress(OSError):
                while chunk := os.read(terminal, 4096):
                    shown.append(chunk)
        reader = threading.Thread(target=drain, daemon=True)
        reader.start()
        try:
            completed = subprocess.run(
                EMULATOR + [CONSOLE_INTERRUPT, program, "-l", "backup", "-o", "old.csv", "-q",
                            "-"], cwd=folder, stdin=console, stdout=console, stderr=console,
                timeout=300)
        finally:
            os.close(console)
            reader.join(10)
            os.close(terminal)
        self.assertEqual(completed.returncode, 130, b"".join(shown))
        self.assertEqual(read(os.path.join(folder, "old.csv")), old)
        self.assertEqual(sorted(os.listdir(folder)), ["backup", "old.csv"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
