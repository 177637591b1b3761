#!/usr/bin/env python3
"""Has hledger read the CSV that zynexport writes from the sample backup through
docs/hledger.rules, and compares its balances with the sums of the CSV's rows: every
account, the categories, and the cleared (reconciled) and pending (cleared only)
parts.

Usage: check_hledger.py PROGRAM SOURCE_DIR [EMULATOR...]
"""
import csv
import os
import subprocess
import sys
import tempfile
from collections import defaultdict
from decimal import Decimal

PROGRAM, SOURCE_DIR = sys.argv[1], sys.argv[2]
EMULATOR = sys.argv[3:]
SAMPLE = os.path.join(SOURCE_DIR, "samples", "backup")
RULES = os.path.join(SOURCE_DIR, "docs", "hledger.rules")
ENVIRONMENT = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def balances(csv_path, *options):
    """{account: {commodity: amount}} as hledger's balance report gives them."""
    completed = subprocess.run(
        ["hledger", "-f", csv_path, "--rules-file", RULES, "balance", "--flat", "-N",
         "-O", "csv", *options], capture_output=True, env=ENVIRONMENT, timeout=300)
    check(completed.returncode == 0, f"hledger {options}: {completed.stderr!r}")
    result = {}
    for account, balance in list(csv.reader(completed.stdout.decode("utf-8").splitlines()))[1:]:
        amounts = {}
        for part in balance.split(", "):
            number, commodity = part.split(" ")
            amounts[commodity] = Decimal(number)
        result[account] = amounts
    return result


def expected(rows, keep=lambda row: True):
    """The same from the rows: each account's signed amounts, the opposite for each
    category; accounts without a row that passes are left out."""
    sums = defaultdict(lambda: defaultdict(Decimal))
    for row in rows:
        if not keep(row):
            continue
        account, category = row[2], row[11]
        amount, currency = Decimal(row[8]), row[9]
        if row[4] == "Debit":
            amount = -amount
        sums["accounts:" + account][currency] += amount
        sums["categories:" + category][currency] -= amount
    return {account: {c: a for c, a in amounts.items() if a != 0}
            for account, amounts in sums.items() if any(amounts.values())}


with tempfile.TemporaryDirectory() as scratch:
    csv_path = os.path.join(scratch, "sample.csv")
    completed = subprocess.run(EMULATOR + [PROGRAM, "-l", SAMPLE, "-b", "--utf8", "-o", csv_path],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, timeout=300)
    check(completed.returncode == 0, f"zynexport: {completed.stderr!r}")
    with open(csv_path, encoding="utf-8", newline="") as file:
        rows = list(csv.reader(file))

    cases = [
        ("every row", (), lambda row: True),
        ("reconciled rows are cleared", ("--cleared",), lambda row: row[15] == "Reconciled"),
        ("cleared rows are pending", ("--pending",),
         lambda row: row[14] == "Cleared" and row[15] != "Reconciled"),
        ("other rows are unmarked", ("--unmarked",), lambda row: row[14] == "" and row[15] == ""),
    ]
    for label, options, keep in cases:
        found, wanted = balances(csv_path, *options), expected(rows, keep)
        check(found == wanted, f"{label}: hledger {found}, rows {wanted}")
        print(f"{label}: {len(wanted)} accounts and categories compared")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
