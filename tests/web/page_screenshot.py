#!/usr/bin/env python3
"""Takes the README's picture of the page: the sample backup read, its chart pointed
at, in headless Chromium.

Usage: page_screenshot.py PAGE SAMPLE_FOLDER OUTPUT.png
"""
import os
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

PAGE, SAMPLE, OUTPUT = sys.argv[1:4]

with tempfile.TemporaryDirectory() as profile:
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                     "--hide-scrollbars", "--force-device-scale-factor=1",
                     "--window-size=1100,1800", f"--user-data-dir={profile}"]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get("file://" + os.path.abspath(PAGE))
        while not driver.execute_script("return document.body.dataset.ready === 'true'"):
            time.sleep(0.1)
        files = [os.path.join(os.path.abspath(SAMPLE), name)
                 for name in ("ZYNListDB.pdb", "ZYNTransDB.pdb")]
        driver.find_element(By.ID, "pick-files").send_keys("\n".join(files))
        while not driver.find_element(By.ID, "status").text.startswith("Backup read"):
            time.sleep(0.1)
        svg = driver.find_element(By.CSS_SELECTOR, "#chart svg")
        ActionChains(driver).move_to_element(svg).move_by_offset(120, -60).perform()
        driver.save_screenshot(OUTPUT)
    finally:
        driver.quit()
