#!/usr/bin/env python3
"""Times the page, zynexport.html, in headless Chromium against zynexport on the
largest backup the format allows: loading it, the preview of a changed choice, and each
download, beside zynexport's --list and each export run as a fresh process. Each
step alternates with its zynexport run, so that what else the machine does weighs on
both alike; medians of five runs each, the ratios the page's medians over zynexport's.

Usage: page_benchmark.py PAGE ZYNEXPORT MAKE_SAMPLE_BACKUP
"""
import base64
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PAGE, PROGRAM, MAKE_SAMPLE_BACKUP = map(os.path.abspath, sys.argv[1:4])
RUNS = 5
FILES = ("ZYNListDB.pdb", "ZYNTransDB.pdb")


def native_time(arguments, cwd):
    start = time.perf_counter()
    subprocess.run([PROGRAM] + arguments, cwd=cwd, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - start) * 1000


# Each step runs, then the page draws once more, so that what the step changed is on
# the screen when the time is taken.
STEP = """
const [step, done] = [arguments[0], arguments[arguments.length - 1]];
const start = performance.now();
const page = window.zynPage;
if (step === "load") {
  page.takeBackup({files: window.benchFiles, folder: "Backup"});
} else if (step === "preview") {
  const box = document.getElementById("cleared-only");
  box.checked = !box.checked;
  page.refreshPreview();
} else {
  page.save(step, "Backup");
}
requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
"""


def alternating_medians(backup, native, downloads, profile):
    """Per step, the medians of the page's and zynexport's times, run in turn."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                     f"--user-data-dir={profile}"]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
        driver.set_script_timeout(300)
        driver.get("file://" + os.path.abspath(PAGE))
        while not driver.execute_script("return document.body.dataset.ready === 'true'"):
            time.sleep(0.1)
        encoded = []
        for name in FILES:
            with open(os.path.join(backup, name), "rb") as file:
                encoded.append([name, base64.b64encode(file.read()).decode("ascii")])
        driver.execute_script(
            "window.benchFiles = arguments[0].map(([name, text]) => ({name,"
            " bytes: Uint8Array.from(atob(text), c => c.charCodeAt(0))}));", encoded)
        medians = {}
        for step in ("load", "preview", "csv", "qif", "ofx", "journal", "beancount"):
            page_times, native_times = [], []
            for _ in range(RUNS):
                native_times.append(native_time(native[step], backup))
                page_times.append(driver.execute_async_script(STEP, step))
            medians[step] = (statistics.median(page_times), statistics.median(native_times))
        return medians
    finally:
        driver.quit()


def main():
    work = tempfile.mkdtemp(prefix="zynexport-page-bench-")
    try:
        backup = os.path.join(work, "Backup")
        subprocess.run([MAKE_SAMPLE_BACKUP, backup, "maximum"], check=True)
        out = os.path.join(work, "out")
        os.makedirs(out)
        native = {
            "load": ["--list"],
            "preview": ["-o", os.path.join(out, "p.csv")],
            "csv": ["-o", os.path.join(out, "x.csv")],
            "qif": ["-q", os.path.join(out, "x.qif")],
            "ofx": ["--ofx", os.path.join(out, "x.ofx")],
            "journal": ["--journal", os.path.join(out, "x.journal")],
            "beancount": ["--beancount", os.path.join(out, "x.beancount")],
        }
        downloads = os.path.join(work, "downloads")
        os.makedirs(downloads)
        medians = alternating_medians(backup, native, downloads, os.path.join(work, "profile"))
        against = {"load": "--list", "preview": "-o x.csv", "csv": "-o x.csv",
                   "qif": "-q x.qif", "ofx": "--ofx x.ofx", "journal": "--journal x",
                   "beancount": "--beancount x"}
        print(f"page: {PAGE}, {os.path.getsize(PAGE)} bytes; load average "
              f"{os.getloadavg()[0]:.2f}")
        print(f"{'step':9} {'page ms':>9} {'zynexport':>14} {'ms':>9} {'ratio':>7}")
        for step, (page_ms, native_ms) in medians.items():
            print(f"{step:9} {page_ms:9.1f} {against[step]:>14} {native_ms:9.1f} "
                  f"{page_ms / native_ms:7.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
