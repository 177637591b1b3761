#!/usr/bin/env python3
"""Has libofx's ofxdump read the OFX files that zynexport writes, and compares what
it understood with the CSV file written in the same run: one statement per account,
its ledger balance the sum of the amounts as written, and per transaction its FITID
(the record's unique ID), date, type, amount, payee and memo. A transfer is also in
the statement of the account it names, with that account's sign and amount and its
FITID followed by "-T". The program and ofxdump
run in the same time zone, from UTC-11 to UTC+14: every record keeps its day.

Usage: check_ofx.py PROGRAM SOURCE_DIR [EMULATOR...]
"""
import csv
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
from decimal import Decimal

PROGRAM, SOURCE_DIR = sys.argv[1], sys.argv[2]
EMULATOR = sys.argv[3:]
SAMPLE = os.path.join(SOURCE_DIR, "samples", "backup")
TEXT_TROUBLE = os.path.join(SOURCE_DIR, "tests", "cli", "text_trouble")

# libofx reads the elements of ORIGCURRENCY (and of CURRENCY) without storing them,
# and says so as an error; everything else it reports as an error is one.
UNSTORED = re.compile(r"LibOFX ERROR: WRITEME: (CURRATE|CURSYM) \(.*\) is not supported "
                      r"by the TRANSACTION container")
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def exported_records(folder, balances):
    """(unique ID, is opening balance) of each row an unfiltered export writes, in order:
    the opening balances with -b, then the transactions that have a valid date."""
    with open(os.path.join(folder, "ZYNTransDB.pdb"), "rb") as file:
        data = file.read()
    count = struct.unpack_from(">H", data, 76)[0]
    first, then = [], []
    for i in range(count):
        offset, word = struct.unpack_from(">II", data, 78 + 8 * i)
        day, month, year, _, _, kind = struct.unpack_from(">bbhbbH", data, offset)
        if kind == 1 and balances:
            first.append((word & 0xFFFFFF, True))
        elif kind == 2 and 1 <= month <= 12 and year >= 1904:
            then.append((word & 0xFFFFFF, False))
    return first + then


def run(arguments, folder, zone):
    ofx_path, csv_path = os.path.join(folder, "out.ofx"), os.path.join(folder, "out.csv")
    completed = subprocess.run(EMULATOR + [PROGRAM] + arguments +
                               ["--ofx", ofx_path, "-o", csv_path],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, timeout=300,
                               env=dict(os.environ, TZ=zone))
    check(completed.returncode == 0, f"{arguments}: exit code {completed.returncode}: "
                                     f"{completed.stderr!r}")
    return ofx_path, csv_path


def ofxdump(path, zone):
    """The blocks ofxdump prints, each a (name, {field: value}) pair."""
    completed = subprocess.run(["ofxdump", path], capture_output=True, timeout=300,
                               env=dict(os.environ, TZ=zone))
    errors = completed.stderr.decode("utf-8", "replace").splitlines()
    unexpected = [line for line in errors
                  if line.startswith("LibOFX ERROR") and not UNSTORED.match(line)]
    check(completed.returncode == 0 and not unexpected,
          f"ofxdump {path}: exit code {completed.returncode}, {unexpected}")
    blocks = []
    for line in completed.stdout.decode("utf-8").splitlines():
        if line.endswith("():"):
            blocks.append((line[:-3], {}))
        elif ":" in line and blocks:
            key, value = line.strip().split(":", 1)
            blocks[-1][1][key.strip()] = value.strip()
    return blocks


def ofx_text(text, length):
    """A text as the OFX file carries it: every control character a blank."""
    text = "".join(" " if ord(c) < 32 or ord(c) == 127 else c for c in text)
    return text.strip(" ")[:length].strip(" ")


def signed(row):
    amount = Decimal(row["Account Amount"])
    return -amount if row["Debit/Credit"] == "Debit" else amount


def posted(value):
    """(year, month, day) of a date as ofxdump prints it: Thu Jan  2 12:00:00 2003 UTC."""
    _, month, day, time, year, _ = value.split()
    check(time == "12:00:00", f"time of day {value}")
    return int(year), MONTHS.index(month) + 1, int(day)


def compare(label, folder, arguments, card, utf8=False, zone="UTC"):
    label = f"{label} in {zone}"
    with tempfile.TemporaryDirectory() as scratch:
        ofx_path, csv_path = run(["-l", folder, "-b", "-t", card, "ccard", "--header"] +
                                 (["--utf8"] if utf8 else []) + arguments, scratch, zone)
        with open(csv_path, "rb") as file:
            text = file.read().decode("utf-8" if utf8 else "cp1252")
        rows = list(csv.DictReader(io.StringIO(text, newline="")))
        blocks = ofxdump(ofx_path, zone)

    records = exported_records(folder, True)
    if not check(len(records) == len(rows), f"{label}: {len(rows)} rows for {len(records)}"):
        return
    # The rows of each account in file order, with the FITID and amount expected;
    # a transfer's receiving side in the statement of the account it names.
    accounts = {}
    names = {row["Account"] for row in rows} - {"???", "Unfiled"}
    currency_of = {row["Account"]: row["Account Currency"] for row in rows}
    for row, (unique_id, balance) in zip(rows, records):
        name = "Unfiled Account" if row["Account"] == "Unfiled" else row["Account"]
        accounts.setdefault(ofx_text(name, 22), []).append(
            (row, f"{unique_id:06X}", balance, signed(row)))
        other = row["Transfer Account"]
        if balance or other not in names or other == row["Account"]:
            continue
        their = currency_of[other]
        if row["Currency"] == their:
            received = Decimal(row["Amount"])
        elif row["Account Currency"] == their:
            received = Decimal(row["Account Amount"])
        else:
            received = Decimal(row["Amount"])
        received = received if row["Debit/Credit"] == "Debit" else -received
        accounts.setdefault(ofx_text(other, 22), []).append(
            (row, f"{unique_id:06X}-T", False, received))

    statements = {}
    current = None
    for name, fields in blocks:
        if name == "ofx_proc_account":
            current = fields["Account #"]
            check(current not in statements, f"{label}: two statements for {current}")
            statements[current] = {"account": fields, "transactions": []}
        elif name == "ofx_proc_statement":
            statements[current]["statement"] = fields
        elif name == "ofx_proc_transaction":
            statements[current]["transactions"].append(fields)

    check(sorted(statements) == sorted(accounts),
          f"{label}: statements {sorted(statements)}, accounts {sorted(accounts)}")
    for account, expected in accounts.items():
        statement = statements.get(account)
        if statement is None:
            continue
        kind = statement["account"]["Account type"]
        check(kind == ("CREDITCARD" if account == ofx_text(card, 22) else "CHECKING"),
              f"{label}: {account} is {kind}")
        check(statement["account"]["Default Currency"] == currency_of.get(
                  expected[0][0]["Account"] if not expected[0][1].endswith("-T")
                  else expected[0][0]["Transfer Account"]),
              f"{label}: currency of {account}")
        balance = Decimal(statement["statement"]["Ledger balance"])
        check(balance == sum(amount for _, _, _, amount in expected),
              f"{label}: ledger balance {balance} of {account}")
        transactions = statement["transactions"]
        check(len(transactions) == len(expected),
              f"{label}: {len(transactions)} transactions in {account}, {len(expected)} rows")
        for found, (row, fitid, opening, expected_amount) in zip(transactions, expected):
            where = f"{label}: {account} {fitid}"
            check(found["Financial institution's ID for this transaction"] == fitid,
                  f"{where}: FITID {found}")
            month, day, year = row["Date"].split("/")
            check(posted(found["Date posted"]) == (int(year), int(month), int(day)),
                  f"{where}: date {found['Date posted']}, row {row['Date']}")
            amount = Decimal(found["Total money amount"])
            check(amount == expected_amount, f"{where}: amount {amount}, expected {expected_amount}")
            kind = found["Transaction type"].split(":")[0]
            if kind != "XFER" and amount != 0:
                check(kind == ("DEBIT" if amount < 0 else "CREDIT"),
                      f"{where}: type {kind} for {amount}")
            name = "Opening Balance" if opening else ofx_text(row["Payee"], 32)
            check(found.get("Name of payee or transaction description", "") == name,
                  f"{where}: name {found.get('Name of payee or transaction description')!r}, "
                  f"expected {name!r}")
            check(found.get("Extra transaction information (memo)", "") ==
                  ofx_text(row["Memo"], 255), f"{where}: memo")
            foreign = (row["Currency"] != row["Account Currency"] and
                       Decimal(row["Rate"]) > 0 and not fitid.endswith("-T"))
            check(("Amounts are in foreign currency" in found) == foreign,
                  f"{where}: foreign currency")
    print(f"{label}: {len(rows)} rows compared in {len(statements)} statements")


# The zones furthest east and west, one whose offset changes over the year, and UTC.
# A Windows program takes its zone from the system's settings, not from TZ: under Wine
# it runs in UTC only.
ZONES = ["UTC"] if EMULATOR else ["Pacific/Kiritimati", "Pacific/Auckland", "UTC",
                                  "Pacific/Pago_Pago"]
for zone in ZONES:
    compare("sample", SAMPLE, [], "Visa", zone=zone)
    compare("text trouble", TEXT_TROUBLE, [], "Visa <Gold> & Co", zone=zone)
compare("sample, UTF-8", SAMPLE, [], "Visa", utf8=True)
compare("text trouble, UTF-8", TEXT_TROUBLE, [], "Visa <Gold> & Co", utf8=True)

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
