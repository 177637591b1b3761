#!/usr/bin/env python3
"""Checks what scripts/package made: the install trees of both release builds, the
Debian package judged by lintian and unpacked into a scratch root and run, and the
Windows zip.

Usage: package_test.py SOURCE_DIR   (after scripts/package)
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.abspath(sys.argv[1])
del sys.argv[1:]
RELEASE = os.path.join(ROOT, "build", "release")
WINDOWS_RELEASE = os.path.join(ROOT, "build", "windows-release")


def cache_value(name):
    with open(os.path.join(RELEASE, "CMakeCache.txt")) as cache:
        return re.search(r"^" + name + r":\w+=(.*)$", cache.read(), re.M).group(1)


VERSION = cache_value("CMAKE_PROJECT_VERSION")
MAINTAINER = cache_value("ZYN_PACKAGE_MAINTAINER")
ARCHITECTURE = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                              check=True).stdout.strip()
DEB = os.path.join(ROOT, "dist", f"zynexport_{VERSION}_{ARCHITECTURE}.deb")
ZIP = os.path.join(ROOT, "dist", f"zynexport-{VERSION}-windows-x86_64.zip")
ZIP_FOLDER = f"zynexport-{VERSION}-windows-x86_64"

# What a Unix installation holds, under its prefix.
DOC = "share/doc/zynexport"
UNIX_FILES = {
    "bin/zynexport",
    "share/man/man1/zynexport.1.gz",
    "share/bash-completion/completions/zynexport",
    f"{DOC}/README.md",
    f"{DOC}/copyright",
    f"{DOC}/changelog.gz",
    f"{DOC}/hledger.rules",
    f"{DOC}/docs/importing.md",
    f"{DOC}/docs/main-dialog.png",
    f"{DOC}/docs/qif-dialog.png",
    f"{DOC}/docs/export-done.png",
    f"{DOC}/docs/folder-browser.png",
    f"{DOC}/docs/page.png",
    f"{DOC}/docs/gnucash.png",
}
# What the Windows installation and the zip hold.
WINDOWS_FILES = {"ZYNExportWin.exe", "zynexport.exe", "README.txt", "LICENSE.txt"}


def files_under(folder):
    return {os.path.relpath(os.path.join(base, name), folder)
            for base, _, names in os.walk(folder) for name in names}


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def scratch(test):
    folder = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, folder)
    return folder


def installed(test, build):
    prefix = scratch(test)
    result = run(["cmake", "--install", build, "--prefix", prefix])
    test.assertEqual(result.returncode, 0, result.stderr)
    return prefix


def assert_windows_text(test, name, data):
    test.assertTrue(data.endswith(b"\r\n"), name)
    test.assertNotIn(b"\n", data.replace(b"\r\n", b""), f"{name}: a line feed without CR")


def readme_link_targets():
    """The files the README's relative links point to (pictures and documents)."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as readme:
        targets = re.findall(r"\]\(([^)#\s]+)", readme.read())
    return [target for target in targets if not re.match(r"[a-z]+:", target)]


class InstallTrees(unittest.TestCase):
    def test_unix_install_holds_the_program_its_manual_completion_and_documents(self):
        prefix = installed(self, RELEASE)
        self.assertEqual(files_under(prefix), UNIX_FILES)
        self.assertTrue(os.access(os.path.join(prefix, "bin", "zynexport"), os.X_OK))

    def test_readme_links_work_in_the_source_and_where_it_is_installed(self):
        prefix = installed(self, RELEASE)
        targets = readme_link_targets()
        self.assertIn("docs/importing.md", targets)
        for folder in (ROOT, os.path.join(prefix, DOC)):
            missing = [target for target in targets
                       if not os.path.isfile(os.path.join(folder, target))]
            self.assertEqual(missing, [], f"README links without their file in {folder}")

    def test_windows_install_holds_both_programs_and_texts_with_windows_line_ends(self):
        prefix = installed(self, WINDOWS_RELEASE)
        self.assertEqual(files_under(prefix), WINDOWS_FILES)
        for name in ("README.txt", "LICENSE.txt"):
            with open(os.path.join(prefix, name), "rb") as file:
                assert_windows_text(self, name, file.read())


class DebianPackage(unittest.TestCase):
    def field(self, name):
        result = run(["dpkg-deb", "--field", DEB, name])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.strip()

    def test_control_fields_come_from_the_project(self):
        self.assertEqual(self.field("Package"), "zynexport")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), ARCHITECTURE)
        self.assertEqual(self.field("Maintainer"), MAINTAINER)
        self.assertEqual(self.field("Homepage"), cache_value("CMAKE_PROJECT_HOMEPAGE_URL"))
        self.assertIn("libc6", self.field("Depends"))
        # GnuCash books are written through SQLite.
        self.assertIn("libsqlite3-0", self.field("Depends"))
        summary, _, description = self.field("Description").partition("\n")
        self.assertIn("CSV, QIF or OFX", summary)
        self.assertIn("MIT License", description)

    def test_lintian_finds_no_error_and_no_warning(self):
        result = run(["lintian", "--info", "--pedantic", DEB])
        tags = [line for line in result.stdout.splitlines() if re.match(r"[EWIPXO]: ", line)]
        self.assertEqual([tag for tag in tags if tag[0] in "EW"], [], result.stdout)
        # Reported only as information, and each once a fault of this package: a
        # program without full hardening or fully stripped, a second licence file.
        faults = [tag for tag in tags if re.search(
            r": (hardening-\S+|binary-has-unneeded-section|extra-license-file)", tag)]
        self.assertEqual(faults, [])

    def test_changelog_is_the_projects_signed_by_the_maintainer(self):
        root = scratch(self)
        subprocess.run(["dpkg", "-x", DEB, root], check=True)
        with gzip.open(os.path.join(root, "usr", DOC, "changelog.gz"), "rt") as file:
            changelog = file.read()
        self.assertTrue(changelog.startswith(f"zynexport ({VERSION}) "), changelog)
        self.assertRegex(changelog.splitlines()[-1], r"^ -- " + re.escape(MAINTAINER) + "  ")

    def test_unpacked_package_runs_and_holds_its_manual_page(self):
        root = scratch(self)
        result = run(["dpkg", "-x", DEB, root])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(files_under(root), {"usr/" + name for name in UNIX_FILES})

        result = run([os.path.join(root, "usr", "bin", "zynexport"), "--version"])
        self.assertEqual((result.returncode, result.stdout), (0, f"zynexport {VERSION}\n"))

        manual = os.path.join(root, "usr", "share", "man", "man1", "zynexport.1.gz")
        result = run(["man", "--warnings", "-l", manual],
                     env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn(f"zynexport {VERSION}", result.stdout)
        with gzip.open(manual) as page:
            self.assertTrue(page.read().startswith(b".TH ZYNEXPORT 1"))


class WindowsZip(unittest.TestCase):
    def test_lists_both_programs_and_the_texts_in_one_folder(self):
        result = run(["unzip", "-Z1", ZIP])
        self.assertEqual(result.returncode, 0, result.stderr)
        names = {name for name in result.stdout.splitlines() if not name.endswith("/")}
        self.assertEqual(names, {f"{ZIP_FOLDER}/{name}" for name in WINDOWS_FILES})

    def test_texts_have_windows_line_ends_and_name_version_and_licence(self):
        texts = {}
        for name in ("README.txt", "LICENSE.txt"):
            result = subprocess.run(["unzip", "-p", ZIP, f"{ZIP_FOLDER}/{name}"],
                                    capture_output=True, check=True)
            assert_windows_text(self, name, result.stdout)
            texts[name] = result.stdout.decode("ascii")
        title, underline = texts["README.txt"].splitlines()[:2]
        self.assertEqual(title, f"zynexport {VERSION} for Windows")
        self.assertEqual(underline, "=" * len(title))
        self.assertIn("MIT License", texts["README.txt"])
        self.assertTrue(texts["LICENSE.txt"].startswith("MIT License"))

    @unittest.skipUnless(shutil.which("wine"), "Wine runs the Windows program")
    def test_zipped_program_prints_the_project_version(self):
        folder = scratch(self)
        subprocess.run(["unzip", "-q", ZIP, "-d", folder], check=True)
        # Output through a file: helper processes that Wine starts may keep a pipe open.
        with tempfile.TemporaryFile() as out:
            subprocess.run(["wine", os.path.join(folder, ZIP_FOLDER, "zynexport.exe"),
                            "--version"], stdout=out, stderr=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL, timeout=300, check=True)
            out.seek(0)
            self.assertEqual(out.read(), f"zynexport {VERSION}\r\n".encode())


def source_date_epoch():
    """The time stamp scripts/package gives the packages: the last commit's."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return os.environ["SOURCE_DATE_EPOCH"]
    result = run(["git", "-C", ROOT, "log", "-1", "--format=%ct"])
    if result.returncode == 0:
        return result.stdout.strip()
    return str(int(os.stat(os.path.join(ROOT, "CHANGELOG.md")).st_mtime))


def zip_members(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: (info.date_time, archive.read(info)) for info in archive.infolist()}


class Reproducible(unittest.TestCase):
    def test_a_second_build_elsewhere_gives_the_same_packages_byte_for_byte(self):
        environment = dict(os.environ, SOURCE_DATE_EPOCH=source_date_epoch())
        for preset, package in (("release", DEB), ("windows-release", ZIP)):
            with self.subTest(preset=preset):
                build = os.path.join(scratch(self), preset)
                for command in (["cmake", "--preset", preset, "-B", build,
                                 "-DZYN_PACKAGE_MAINTAINER=" + MAINTAINER],
                                ["cmake", "--build", build, "-j2"],
                                ["cpack", "--config", os.path.join(build, "CPackConfig.cmake"),
                                 "-B", build]):
                    result = run(command, cwd=ROOT, env=environment)
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                again = os.path.join(build, os.path.basename(package))
                with open(package, "rb") as first, open(again, "rb") as second:
                    same = first.read() == second.read()
                if not same and package == ZIP:
                    # Name what differs: a program's bytes or a time stamp.
                    self.assertEqual(zip_members(again), zip_members(package))
                self.assertTrue(same, f"{again} differs from {package}")


if __name__ == "__main__":
    unittest.main()
