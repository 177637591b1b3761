#!/usr/bin/env python3
"""Reads the CSV that zynexport writes from the sample backup with Python's csv
module and compares every row with the backup, read here on its own.

Usage: check_csv.py PROGRAM SAMPLE_FOLDER [EMULATOR...]
"""
import csv
import io
import math
import os
import struct
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Decimal

PROGRAM, SAMPLE = sys.argv[1], sys.argv[2]
EMULATOR = sys.argv[3:]


def c_text(data, start, limit=None):
    end = data.find(b"\0", start)
    if end < 0:
        end = len(data)
    text = data[start:end]
    return text if limit is None else text[:limit]


def records(path):
    """The record list of a Palm database: (offset, unique ID) pairs, and the bytes."""
    with open(path, "rb") as file:
        data = file.read()
    count = struct.unpack_from(">H", data, 76)[0]
    entries = [struct.unpack_from(">II", data, 78 + 8 * i) for i in range(count)]
    return data, [(offset, word & 0xFFFFFF) for offset, word in entries], 80 + 8 * count


def read_lists(path):
    data, entries, app_info = records(path)
    lists = {"accounts": {}, "currencies": {}, "categories": {}, "default": None,
             "unfiled": c_text(data, app_info + 292, 29)}
    for offset, key in entries:
        kind = struct.unpack_from(">H", data, offset)[0]
        if kind == 0:
            currency = struct.unpack_from(">I", data, offset + 6)[0]
            lists["accounts"].setdefault(key, (c_text(data, offset + 24), currency))
        elif kind == 2:
            decimals, default = data[offset + 2], data[offset + 3]
            code = c_text(data[offset + 20:offset + 28], 0)
            lists["currencies"].setdefault(key, (code, decimals != 0))
            if default and lists["default"] is None:
                lists["default"] = (code, decimals != 0)
        elif kind == 3:
            lists["categories"].setdefault(key, c_text(data, offset + 5))
    return lists


TRANSACTION = struct.Struct(">BBHBBHIIIIddBBIHBBBBB")


def read_transactions(path):
    data, entries, _ = records(path)
    openings, transactions = [], []
    for offset, _ in entries:
        fields = TRANSACTION.unpack_from(data, offset)
        position = offset + TRANSACTION.size
        texts = []
        for _ in range(3):
            text = c_text(data, position)
            texts.append(text)
            position += len(text) + 1
        record = dict(zip(("day", "month", "year", "hour", "minute", "type", "account",
                           "transfer", "category", "currency", "amount", "account_amount",
                           "debit", "_1", "_2", "_3", "tax", "cleared", "reconciled", "_4",
                           "_5"), fields))
        record.update(payee=texts[0], number=texts[1], memo=texts[2])
        {1: openings, 2: transactions}.get(record["type"], []).append(record)
    return openings, transactions


def day_number(month, day, year):
    if not 1 <= month <= 12 or year < 1904:
        return 0
    lengths = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30]
    before = sum(lengths[:month - 1]) + (1 if year % 4 == 0 and month >= 3 else 0)
    return 365 * (year - 1904) + math.ceil((year - 1904) / 4) + before + day


def amount_text(value, decimals, symbol):
    places = Decimal("0.01") if decimals else Decimal("1")
    rounded = Decimal(repr(value)).quantize(places, rounding=ROUND_HALF_UP)
    if rounded == 0:
        rounded = abs(rounded)
    return str(rounded).replace(".", symbol)


def rate_text(value, symbol):
    text = "%g" % value
    mantissa, e, exponent = text.partition("e")
    if e:
        text = "%se%s%03d" % (mantissa, exponent[0], int(exponent[1:]))
    return text.replace(".", symbol)


class Format:
    def __init__(self, month_first=True, separator="/", two_digit=False, time=":",
                 decimal="."):
        self.month_first, self.separator, self.two_digit = month_first, separator, two_digit
        self.time, self.decimal = time, decimal

    def date(self, month, day, year):
        first, second = (month, day) if self.month_first else (day, month)
        year_text = str(year)[2:4] if self.two_digit else str(year)
        return "%02d%s%02d%s%s" % (first, self.separator, second, self.separator, year_text)


def expected_rows(lists, openings, transactions, form):
    default = lists["default"] or (b"???", True)
    first = transactions[0] if transactions else None
    opening_date = (1, 1, 1904)
    if first and first["day"] and first["month"] and first["year"]:
        day, month, year = first["day"] - 1, first["month"], first["year"]
        if day == 0:
            day, month = 1, month - 1
        if month == 0:
            month, year = 12, year - 1
        opening_date = (month, day, year)

    def account_name(key):
        if key == 0:
            return lists["unfiled"]
        return lists["accounts"][key][0] if key in lists["accounts"] else b"???"

    rows = []
    for record in openings + [t for t in transactions
                              if day_number(t["month"], t["day"], t["year"]) != 0]:
        if record["type"] == 1:
            date = form.date(*opening_date)
        else:
            date = form.date(record["month"], record["day"], record["year"])
        account = lists["accounts"].get(record["account"])
        if account is None:
            account_currency = default
        else:
            account_currency = lists["currencies"].get(account[1], (b"???", True))
        currency = lists["currencies"].get(record["currency"], (b"???", True))
        category = (b"Unfiled" if record["category"] == 0 else
                    lists["categories"].get(record["category"], b"???"))
        amount = record["amount"]
        rate = 1.0 if amount == 0 else record["account_amount"] / amount
        fields = [
            date.encode(),
            ("%02d%s%02d" % (record["hour"], form.time, record["minute"])).encode(),
            account_name(record["account"]),
            record["payee"],
            b"Debit" if record["debit"] else b"Credit",
            amount_text(amount, currency[1], form.decimal).encode(),
            currency[0],
            rate_text(rate, form.decimal).encode(),
            amount_text(record["account_amount"], account_currency[1], form.decimal).encode(),
            account_currency[0],
            record["number"],
            category,
            account_name(record["transfer"]),
            b"Tax" if record["tax"] else b"",
            b"Cleared" if record["cleared"] else b"",
            b"Reconciled" if record["reconciled"] else b"",
            record["memo"].replace(b"\n", b" "),
        ]
        rows.append([field.decode("cp1252") for field in fields])
    return rows


def export(options):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "out.csv")
        subprocess.run(EMULATOR + [PROGRAM, "-l", SAMPLE, "-o", target] + options, check=True,
                       stderr=subprocess.DEVNULL, timeout=300)
        with open(target, "rb") as file:
            return file.read()


def main():
    lists = read_lists(os.path.join(SAMPLE, "ZYNListDB.pdb"))
    openings, transactions = read_transactions(os.path.join(SAMPLE, "ZYNTransDB.pdb"))
    failures = 0
    runs = [
        ([], Format(), False),
        (["-b", "-d", "day", "-s", ".", "-y", "2", "-h", ".", "-D", ","],
         Format(False, ".", True, ".", ","), True),
    ]
    for options, form, with_openings in runs:
        data = export(options)
        if b"\n" in data.replace(b"\r\n", b""):
            print("%s: a line feed without carriage return" % options)
            failures += 1
        rows = list(csv.reader(io.StringIO(data.decode("cp1252"), newline="")))
        expected = expected_rows(lists, openings if with_openings else [], transactions, form)
        if not expected:
            print("%s: the sample exports nothing" % options)
            failures += 1
        for number, row in enumerate(rows, 1):
            if len(row) != 17:
                print("%s: row %d has %d fields" % (options, number, len(row)))
                failures += 1
        if len(rows) != len(expected):
            print("%s: %d rows, expected %d" % (options, len(rows), len(expected)))
            failures += 1
        for number, (row, want) in enumerate(zip(rows, expected), 1):
            if row != want:
                print("%s: row %d\n  got      %s\n  expected %s" % (options, number, row, want))
                failures += 1
        print("%s: %d rows checked" % (options or "defaults", len(rows)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
