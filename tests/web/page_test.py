#!/usr/bin/env python3
"""Drives the page, zynexport.html, in headless Chromium from file:// and holds what
it shows and saves against zynexport run on the same files in the same time zone.

Usage: page_test.py PAGE ZYNEXPORT MAKE_SAMPLE_BACKUP SOURCE_DIR
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PAGE, PROGRAM, MAKE_SAMPLE_BACKUP, SOURCE_DIR = map(os.path.abspath, sys.argv[1:5])
del sys.argv[1:5]

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

SAMPLE = os.path.join(SOURCE_DIR, "samples", "backup")
LIST_FILE = "ZYNListDB.pdb"
TRANS_FILE = "ZYNTransDB.pdb"
# A zone with summer time and a date line of its own: the OFX dates name the offset.
ZONE = "Europe/Berlin"
os.environ["TZ"] = ZONE


def start_browser(download_folder, profile_folder):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--window-size=1280,1600",
                     f"--user-data-dir={profile_folder}"]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {
        "download.default_directory": download_folder,
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": download_folder})
    return driver


def run_program(arguments, cwd):
    completed = subprocess.run([PROGRAM] + arguments, cwd=cwd, capture_output=True,
                               timeout=300, env=dict(os.environ, TZ=ZONE))
    return completed.returncode, completed.stdout, completed.stderr.decode("utf-8", "replace")


def message_lines(errors):
    """zynexport's messages without its name before each."""
    return [line[len("zynexport: "):] for line in errors.splitlines()
            if line.startswith("zynexport: ")]


def copy_backup(source, target):
    os.makedirs(target, exist_ok=True)
    for name in (LIST_FILE, TRANS_FILE):
        shutil.copy(os.path.join(source, name), os.path.join(target, name))
    return target


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="zynexport-page-")
        cls.downloads = os.path.join(cls.work, "downloads")
        os.makedirs(cls.downloads)
        cls.driver = start_browser(cls.downloads, os.path.join(cls.work, "profile"))
        cls.driver.set_script_timeout(120)
        # What the browser fetched for itself on starting (its new tab) is not the page's.
        cls.driver.get_log("performance")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.driver.get("file://" + os.path.abspath(PAGE))
        WebDriverWait(self.driver, 60).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    def tearDown(self):
        # Every request stays on the machine, and nothing went wrong on the console.
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                url = message["params"]["request"]["url"]
                self.assertTrue(url.startswith(("file:", "data:", "blob:")), url)
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    # --- the page's controls ---

    def by_id(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def pick(self, folder, names=(LIST_FILE, TRANS_FILE)):
        paths = [os.path.join(folder, name) for name in names]
        self.by_id("pick-files").send_keys("\n".join(paths))
        WebDriverWait(self.driver, 120).until(
            lambda d: d.find_element(By.ID, "status").text.startswith(("Backup read",
                                                                        "The backup could")))

    def texts(self, list_id):
        """The items' texts as written, blanks kept."""
        return self.driver.execute_script(
            "return Array.from(document.getElementById(arguments[0]).children,"
            " item => item.textContent);", list_id)

    def set_text(self, element_id, value):
        self.driver.execute_script(
            "const e = document.getElementById(arguments[0]); e.value = arguments[1];"
            "e.dispatchEvent(new Event('input', {bubbles: true}));", element_id, value)

    def set_date(self, element_id, iso):
        self.set_text(element_id, iso)

    def check(self, element_id, on=True):
        box = self.by_id(element_id)
        if box.is_selected() != on:
            box.click()

    def choose(self, element_id, visible_text):
        Select(self.by_id(element_id)).select_by_visible_text(visible_text)

    def download(self, button):
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        button.click()
        deadline = time.time() + 120
        while time.time() < deadline:
            names = [n for n in os.listdir(self.downloads) if not n.endswith(".crdownload")]
            if names:
                time.sleep(0.2)
                with open(os.path.join(self.downloads, names[0]), "rb") as file:
                    return names[0], file.read()
            time.sleep(0.1)
        self.fail("no file was saved")

    def download_file(self, kind):
        button = self.driver.find_element(By.CSS_SELECTOR, f'#download button[data-file="{kind}"]')
        return self.download(button)

    # --- the checks ---

    def test_the_facts_are_zynexports_listing(self):
        self.pick(SAMPLE)
        code, listing, _ = run_program(["--list", "--utf8"], cwd=SAMPLE)
        self.assertEqual(code, 0)
        self.assertEqual(self.by_id("listing").text, listing.decode("utf-8").rstrip("\n"))
        self.assertEqual(self.texts("warnings"), [])
        self.assertFalse(self.by_id("damaged").is_displayed())
        accounts = [o.text for o in Select(self.by_id("account")).options]
        self.assertEqual(accounts, ["All accounts", "Checking", "Savings", "Cash", "Visa",
                                    "Yen Account", "Unfiled Account"])

    def test_downloads_are_zynexports_files(self):
        # Each row: what is set on the page, and the same choices to zynexport.
        def defaults():
            pass

        def number_forms():
            self.choose("date-order", "Day first (DD/MM/YYYY)")
            self.choose("year-digits", "2")
            self.set_text("date-separator", ".")
            self.set_text("time-separator", "h")
            self.set_text("decimal-symbol", ",")
            self.check("opening-balances")
            self.check("csv-header")
            self.check("utf8")

        def one_account():
            self.set_date("from", "2003-03-01")
            self.set_date("to", "2003-09-30")
            self.choose("account", "Visa")
            self.check("cleared-only")
            self.choose("qif-type-3", "Credit card")

        def reconciled_with_types():
            self.check("reconciled-only")
            self.check("opening-balances")
            self.choose("qif-type-3", "Credit card")
            self.choose("qif-type-2", "Cash")
            self.choose("qif-type-5", "Cash")
            self.set_text("decimal-symbol", " ")

        def carried_forward():
            self.set_date("from", "2003-07-01")
            self.check("opening-balances")

        cases = [
            (defaults, []),
            (carried_forward, ["-from", "07/01/2003", "-b"]),
            (number_forms, ["-d", "day", "-y", "2", "-s", ".", "-h", "h", "-D", ",", "-b",
                            "--header", "--utf8"]),
            (one_account, ["-from", "03/01/2003", "-to", "09/30/2003", "-a", "Visa", "-c",
                           "-t", "Visa", "ccard"]),
            (reconciled_with_types, ["-r", "-b", "-t", "Visa", "ccard", "-t", "Cash", "cash",
                                     "-t", "Unfiled Account", "cash", "-D", " "]),
        ]
        backup = copy_backup(SAMPLE, os.path.join(self.work, "Backup"))
        out = os.path.join(self.work, "expected")
        os.makedirs(out, exist_ok=True)
        for setting, arguments in cases:
            with self.subTest(arguments=arguments):
                self.setUp()
                self.pick(backup)
                setting()
                code, _, errors = run_program(
                    arguments + ["-o", os.path.join(out, "x.csv"), "-q", os.path.join(out, "x.qif"),
                                 "--ofx", os.path.join(out, "x.ofx"),
                                 "--journal", os.path.join(out, "x.journal"),
                                 "--beancount", os.path.join(out, "x.beancount")], cwd=backup)
                self.assertEqual(code, 0, errors)
                rows = int(message_lines(errors)[0].split()[1])
                self.assertIn(f"{rows} row", self.by_id("row-count").text)
                for kind in ("csv", "qif", "ofx", "journal", "beancount"):
                    name, content = self.download_file(kind)
                    self.assertEqual(name, f"zynexport.{kind}")
                    with open(os.path.join(out, f"x.{kind}"), "rb") as file:
                        self.assertEqual(content, file.read(), kind)

    def test_the_preview_shows_the_first_rows_of_the_export(self):
        self.pick(SAMPLE)
        self.check("opening-balances")
        code, csv_bytes, _ = run_program(["-b", "-o", "-"], cwd=SAMPLE)
        self.assertEqual(code, 0)
        lines = csv_bytes.decode("cp1252").split("\r\n")[:-1]
        self.assertEqual(self.by_id("row-count").text, f"{len(lines)} rows exported.")
        cells = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#preview tbody tr'),"
            " r => Array.from(r.cells, c => c.textContent));")
        quoted = [",".join('"' + cell.replace('"', '""') + '"' for cell in row) for row in cells]
        self.assertEqual(quoted, lines)

    def test_a_damaged_backup_is_told_in_zynexports_sentences(self):
        backup = copy_backup(SAMPLE, os.path.join(self.work, "damaged"))
        path = os.path.join(backup, TRANS_FILE)
        with open(path, "rb") as file:
            content = file.read()
        # The last records are cut off: their entries point past the end.
        with open(path, "wb") as file:
            file.write(content[:len(content) - 150])
        code, _, errors = run_program(["--list"], cwd=backup)
        self.assertEqual(code, 4)
        _, damaged_csv, _ = run_program(["--damaged", "-"], cwd=backup)
        self.pick(backup)
        warnings = [m for m in message_lines(errors) if m.startswith("warning: ")]
        self.assertTrue(warnings)
        self.assertEqual(self.texts("warnings"), warnings)
        self.assertTrue(self.by_id("damaged").is_displayed())
        name, content = self.download(self.by_id("download-damaged"))
        self.assertEqual(name, "zynexport-damaged.csv")
        self.assertEqual(content, damaged_csv)
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#damaged-table tbody tr")
        self.assertEqual(len(rows), damaged_csv.count(b"\r\n"))

    def test_a_file_of_another_application_is_refused_as_zynexport_refuses_it(self):
        backup = copy_backup(SAMPLE, os.path.join(self.work, "identity"))
        shutil.copy(os.path.join(SAMPLE, TRANS_FILE), os.path.join(backup, LIST_FILE))
        code, _, errors = run_program(["--list"], cwd=backup)
        self.assertEqual(code, 1)
        self.pick(backup)
        self.assertEqual(self.texts("load-messages"), message_lines(errors))
        self.assertFalse(self.by_id("facts").is_displayed())

    def test_a_missing_file_is_named(self):
        self.pick(SAMPLE, names=(LIST_FILE,))
        self.assertEqual(self.texts("load-messages"),
                         ["Unable to locate ZYN's backup files in the files chosen: "
                          "ZYNTransDB.pdb is missing"])

    def test_the_chart_draws_each_accounts_balance(self):
        self.pick(SAMPLE)
        # Each account's balance at its end is the sum of its rows' account amounts,
        # debits taken away; the lines come in the order of the accounts' first rows.
        _, csv_bytes, _ = run_program(["-b", "-o", "-"], cwd=SAMPLE)
        sums = {}
        for line in csv_bytes.decode("cp1252").split("\r\n")[:-1]:
            fields = line[1:-1].split('","')
            sign = -1 if fields[4] == "Debit" else 1
            sums[fields[2]] = sums.get(fields[2], 0) + sign * float(fields[8])
        lines = self.driver.find_elements(By.CSS_SELECTOR, "#chart svg polyline.balance")
        self.assertEqual([l.get_attribute("data-account") for l in lines], list(sums))
        last = self.driver.execute_script(
            "const core = zynPage.core();"
            " return core.balanceLines().map(l =>"
            " [l.account, core.unitsText(l.balances.at(-1), l.twoPlaces)]);")
        self.assertEqual({a: round(float(t), 2) for a, t in last},
                         {a: round(s, 2) for a, s in sums.items()})
        labels = [t.text for t in self.driver.find_elements(By.CSS_SELECTOR, "#chart .date-label")]
        self.assertTrue(labels and all(label.startswith("2003-") for label in labels), labels)
        self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, "#chart .amount-label"))
        # Pointing at a line shows a date and a balance.
        svg = self.driver.find_element(By.CSS_SELECTOR, "#chart svg")
        ActionChains(self.driver).move_to_element(svg).move_by_offset(30, 0).perform()
        tip = self.driver.find_element(By.CSS_SELECTOR, "#chart .tip")
        self.assertEqual(tip.get_attribute("visibility"), "visible")
        self.assertRegex(tip.find_element(By.TAG_NAME, "text").text,
                         r"^.+: 2003-\d\d-\d\d, -?\d+(\.\d\d)? (USD|JPY)$")

    def test_the_maximum_backup_loads_and_exports(self):
        backup = os.path.join(self.work, "maximum")
        subprocess.run([MAKE_SAMPLE_BACKUP, backup, "maximum"], check=True)
        code, csv_bytes, _ = run_program(["-o", "-"], cwd=backup)
        self.assertIn(code, (0, 4))
        self.pick(backup)
        rows = csv_bytes.count(b"\r\n")
        self.assertEqual(self.by_id("row-count").text,
                         f"{rows} rows exported; the first 200 are shown.")
        _, content = self.download_file("csv")
        self.assertEqual(content, csv_bytes)


if __name__ == "__main__":
    unittest.main(verbosity=2)
