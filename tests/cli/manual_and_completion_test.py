#!/usr/bin/env python3
"""Checks the manual page and the bash completion, both written from the option
table at build time, against the program itself: every option that `zynexport
--help` prints must be in both, the completion must offer what each option takes,
and the hand-written synopsis must name every option.

Usage: manual_and_completion_test.py PROGRAM MANUAL_PAGE COMPLETION_FILE SAMPLE_BACKUP
"""
import os
import re
import subprocess
import sys
import shutil
import tempfile
import unittest

PROGRAM, MANUAL, COMPLETION, SAMPLE = (os.path.abspath(path) for path in sys.argv[1:5])
del sys.argv[1:5]

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def help_text():
    return subprocess.run([PROGRAM, "--help"], capture_output=True, text=True,
                          check=True).stdout


def help_columns():
    """The option column (18 characters, or a line of its own) of each line of the
    help's option lists that starts with "  -": its comma-separated names, each
    with what follows it."""
    return [(line[:18] if line[17:18] == " " else line).strip().split(", ")
            for line in help_text().splitlines()
            if re.match(r"  \S", line) and line.strip().startswith("-")]


def help_options():
    """The options of the help's option lists: the first word of each name."""
    return [name.split()[0] for column in help_columns() for name in column]


def help_file_options():
    """The options the help shows taking a FILE."""
    return [name.split()[0] for column in help_columns() for name in column
            if name.split()[1:] == ["FILE"]]


def help_exit_codes():
    """The codes of the help's "Exit codes:" paragraph."""
    paragraph = help_text().split("Exit codes:", 1)[1].split("\n\n", 1)[0]
    return set(re.findall(r"(?:^|,)\s*(\d+)\s", paragraph))


def mentions(text, option):
    return re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", text) is not None


def rendered_manual():
    """The page as man shows it on an 80-column terminal, and man's warnings."""
    environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    result = subprocess.run(["man", "--warnings", "-l", MANUAL], capture_output=True,
                            text=True, env=environment)
    return result.returncode, result.stdout, result.stderr


class ManualPage(unittest.TestCase):
    def test_renders_without_warnings(self):
        status, text, warnings = rendered_manual()
        self.assertEqual(status, 0, warnings)
        self.assertEqual(warnings, "")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES",
                        "EXAMPLES", "SEE ALSO"):
            self.assertRegex(text, r"(?m)^" + section + "$")

    def test_names_every_option_of_the_help(self):
        _, text, _ = rendered_manual()
        options = help_options()
        self.assertIn("--version", options)
        missing = [option for option in options if not mentions(text, option)]
        self.assertEqual(missing, [], "options that --help prints and the manual page lacks")

    def test_synopsis_names_every_option_of_the_help(self):
        _, text, _ = rendered_manual()
        synopsis = text.split("\nSYNOPSIS\n", 1)[1].split("\nDESCRIPTION\n", 1)[0]
        missing = [option for option in help_options() if not mentions(synopsis, option)]
        self.assertEqual(missing, [], "options that --help prints and the synopsis lacks")

    def test_describes_every_exit_code_of_the_help(self):
        _, text, _ = rendered_manual()
        section = text.split("\nEXIT STATUS\n", 1)[1].split("\nFILES\n", 1)[0]
        described = set(re.findall(r"(?m)^ {7}(\d+) ", section))
        self.assertEqual(help_exit_codes() - described, set(),
                         "exit codes that --help prints and the manual page lacks")

    def test_shows_the_program_version(self):
        version = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True,
                                 check=True).stdout.strip()
        _, text, _ = rendered_manual()
        self.assertIn(version, text.splitlines()[-1])


def complete(line, cwd):
    """What bash offers at the end of the command line, in sorted order."""
    script = f"""
source {BASH_COMPLETION}
source "$1"
[[ $(complete -p zynexport) == *_zynexport* ]] || exit 9
COMP_LINE=$2
COMP_POINT=${{#COMP_LINE}}
read -ra COMP_WORDS <<< "$COMP_LINE"
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
COMPREPLY=()
_zynexport zynexport "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD - 1]}}"
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
    # The completion runs the program, as installed, by its name.
    environment = dict(os.environ, PATH=os.path.dirname(PROGRAM) + os.pathsep +
                       os.environ.get("PATH", ""))
    result = subprocess.run(["bash", "-c", script, "bash", COMPLETION, line], cwd=cwd,
                            capture_output=True, text=True, env=environment)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"completing {line!r}: {result.returncode} {result.stderr}")
    return sorted(word for word in result.stdout.splitlines() if word)


class BashCompletion(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        shutil.copytree(SAMPLE, os.path.join(self.folder, "backup"))
        for name in ("money.qif", "rows.csv"):
            open(os.path.join(self.folder, name), "w").close()

    def test_offers_every_option_of_the_help(self):
        offered = complete("zynexport -", self.folder)
        # "-?" and "?" are short spellings of --help, left out of the list.
        options = [option for option in help_options() if re.match(r"--?\w", option)]
        missing = [option for option in options if option not in offered]
        self.assertEqual(missing, [], "options that --help prints and the completion lacks")
        self.assertEqual(complete("zynexport --u", self.folder), ["--utf8"])

    def test_offers_files_after_every_option_that_names_a_file(self):
        options = help_file_options()
        self.assertIn("-o", options)
        for option in options:
            with self.subTest(option=option):
                self.assertEqual(complete(f"zynexport {option} ", self.folder),
                                 ["backup", "money.qif", "rows.csv"])
                self.assertEqual(complete(f"zynexport {option} r", self.folder), ["rows.csv"])

    def test_offers_the_values_and_files_an_option_takes(self):
        cases = [
            ("zynexport -d ", ["day", "month"]),
            ("zynexport -y ", ["2", "4"]),
            ("zynexport -t Visa ", ["bank", "cash", "ccard"]),
            ("zynexport -t Visa c", ["cash", "ccard"]),
            ("zynexport -t ", []),
            ("zynexport -from ", []),
            ("zynexport -o ", ["backup", "money.qif", "rows.csv"]),
            ("zynexport -q m", ["money.qif"]),
            ("zynexport -l ", ["backup"]),
            ("zynexport -l backup -b -q money.qif --li", ["--list"]),
            # The backup's accounts when -l names it, escaped for the shell.
            ("zynexport -l backup -a ", ["Cash", "Checking", "Savings", "Unfiled\\ Account",
                                         "Visa", "Yen\\ Account"]),
            ("zynexport -l backup -b -a C", ["Cash", "Checking"]),
            ("zynexport -l backup -t Y", ["Yen\\ Account"]),
            ("zynexport -l backup -t Visa ", ["bank", "cash", "ccard"]),
            ("zynexport -a ", []),
            ("zynexport -l nowhere -a ", []),
            ("zynexport --find ", ["backup"]),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(complete(line, self.folder), sorted(expected))


if __name__ == "__main__":
    unittest.main()
