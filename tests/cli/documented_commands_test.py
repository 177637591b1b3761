#!/usr/bin/env python3
"""Runs every zynexport, hledger, ledger and bean-check command that the documents show, as written, on
the sample backup: README.md, docs/importing.md, the manual page's examples (as man
renders them), the examples of `zynexport --help` and the Windows zip's README.txt.

Each document's commands run in bash, one after another in document order (an
hledger command reads the CSV file the command before it wrote), in a scratch folder
that makes the documents' paths real instead of rewriting them:
  - HOME is the scratch folder, and its .jpilot/backup is a copy of
    samples/backup, so `~/.jpilot/backup` is the sample and `zynexport --find`
    finds it;
  - the relative `backup` of the --help examples is a copy there too;
  - `zynexport` is the built program, first on PATH.
Two paths cannot be made real, and are replaced in the command's text:
  - the installed hledger rules, /usr/share/doc/zynexport/hledger.rules, by the
    source's docs/hledger.rules;
  - README.txt's Windows folder, C:\\Users\\Public\\Palm\\Backup, by the scratch
    folder's .jpilot/backup.
A command passes when it exits with 0 and no export it makes is empty: an example
that writes no rows shows the reader nothing. The synopsis line
(`zynexport [options] ...`) is not a command.

Usage: documented_commands_test.py PROGRAM SOURCE_DIR
"""
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM, SOURCE_DIR = (os.path.abspath(path) for path in sys.argv[1:3])
del sys.argv[1:3]

SAMPLE = os.path.join(SOURCE_DIR, "samples", "backup")
SUBSTITUTIONS = {
    "/usr/share/doc/zynexport/hledger.rules": os.path.join(SOURCE_DIR, "docs", "hledger.rules"),
    "C:\\Users\\Public\\Palm\\Backup": "{home}/.jpilot/backup",
}
COMMAND = re.compile(r"^(zynexport|hledger|ledger|bean-check)\s")


def read(*parts):
    with open(os.path.join(SOURCE_DIR, *parts), encoding="utf-8") as file:
        return file.read()


def commands_in(lines, indent):
    """The commands among lines shown with the indent given: each line that starts
    with a program's name, joined with the lines it continues onto (a trailing
    backslash)."""
    commands = []
    continuing = False
    for line in lines:
        if not line.startswith(indent):
            continuing = False
            continue
        text = line[len(indent):].rstrip()
        if continuing:
            commands[-1] += "\n" + text
        elif COMMAND.match(text) and "[options]" not in text:
            commands.append(text)
        else:
            continue
        continuing = text.endswith("\\")
    return commands


def markdown_commands(*path):
    """The commands of a Markdown file's code blocks (indented by four)."""
    return commands_in(read(*path).splitlines(), "    ")


def manual_commands():
    """The commands of the manual page's EXAMPLES, as man shows them."""
    manual = os.path.join(SOURCE_DIR, "src", "cli", "zynexport.1.in")
    result = subprocess.run(["man", "-l", manual], capture_output=True, text=True, check=True,
                            env=dict(os.environ, MANWIDTH="200", LC_ALL="C"))
    section = result.stdout.split("\nEXAMPLES\n", 1)[1].split("\nSEE ALSO\n", 1)[0]
    return commands_in(section.splitlines(), "       ")


def help_commands():
    """The commands of the examples that `zynexport --help` prints."""
    result = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, check=True)
    return commands_in(result.stdout.split("\nExamples:\n", 1)[1].splitlines(), "  ")


def windows_readme_commands():
    """The command-prompt examples of the zip's README.txt."""
    return commands_in(read("cmake", "README-windows.txt.in").splitlines(), "        ")


def scratch_folder(test):
    folder = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, folder)
    shutil.copytree(SAMPLE, os.path.join(folder, ".jpilot", "backup"))
    shutil.copytree(SAMPLE, os.path.join(folder, "backup"))
    program_folder = os.path.join(folder, "program")
    os.mkdir(program_folder)
    os.symlink(PROGRAM, os.path.join(program_folder, "zynexport"))
    return folder, program_folder


class DocumentedCommands(unittest.TestCase):
    def run_all(self, commands):
        self.assertNotEqual(commands, [], "no commands found: has the document's layout changed?")
        home, program_folder = scratch_folder(self)
        environment = dict(os.environ, HOME=home,
                           PATH=program_folder + os.pathsep + os.environ.get("PATH", ""))
        for command in commands:
            with self.subTest(command=command):
                reader = command.split()[0]
                if reader != "zynexport" and not shutil.which(reader):
                    self.skipTest(f"{reader} is not installed")
                for shown, real in SUBSTITUTIONS.items():
                    command = command.replace(shown, real.format(home=home))
                result = subprocess.run(["bash", "-c", command], cwd=home, env=environment,
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotRegex(result.stderr, r"wrote 0 (rows|transactions)",
                                    "an example that exports nothing")

    def test_readme(self):
        self.run_all(markdown_commands("README.md"))

    def test_importing_guide(self):
        self.run_all(markdown_commands("docs", "importing.md"))

    def test_manual_page(self):
        self.run_all(manual_commands())

    def test_help(self):
        self.run_all(help_commands())

    def test_windows_readme(self):
        self.run_all(windows_readme_commands())


class ReadmeExcerpts(unittest.TestCase):
    def test_the_transaction_shown_in_each_format_is_what_the_program_writes(self):
        """The README's side-by-side excerpts, against the golden files that the
        program's tests compare its output with (the same options, UTC)."""
        blocks = [html.unescape(block) for block in
                  re.findall(r"<pre>(.*?)</pre>", read("README.md"), re.S)]
        self.assertEqual(len(blocks), 3, "the CSV, QIF and OFX excerpts")
        golden = []
        for name in ("sample.csv", "sample.qif", "sample.ofx"):
            with open(os.path.join(SOURCE_DIR, "tests", "cli", "golden", name), "rb") as file:
                golden.append(file.read().decode("cp1252").replace("\r\n", "\n"))
        # The CSV line is cut after its commas to fit.
        self.assertIn("\n" + blocks[0].replace(",\n", ",") + "\n", golden[0])
        for block, text in zip(blocks[1:], golden[1:]):
            self.assertIn("\n" + block + "\n", text)


if __name__ == "__main__":
    unittest.main()
