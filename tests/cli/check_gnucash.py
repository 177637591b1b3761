#!/usr/bin/env python3
"""Does GnuCash open the books zynexport writes, finished?

For the sample backup and tests/cli/transfers (many transfers, four currencies),
exported with -b and the credit card typed ccard, GnuCash's own Python bindings open
the --gnucash book read-only (in a Python that has them, GNUCASH_PYTHON) and must
find: no error; no Imbalance or Orphan account; every transaction balanced, each
split whose account is in the transaction's currency with its amount equal to its
value; every asset and liability at the balance worked out from the backup's
records (check_books.py), and every account, categories and equity included, at the
balance hledger gives the journal of the same run; one transaction per record, each
transfer one transaction with a split in both accounts; the reconciled and cleared
records' splits marked "y" and "c"; each transaction on its record's day, read in a
zone 10 hours behind UTC and in one 13 hours ahead; the credit card a CREDIT account.
A book from 07/01/2003 ends at the same balances, and one of -a Savings holds Savings
at its balance.

Usage: check_gnucash.py PROGRAM SOURCE_DIR GNUCASH_PYTHON
"""
import csv
import json
import os
import subprocess
import sys
import tempfile
from collections import Counter, defaultdict
from decimal import Decimal

GNUCASH_PYTHON = sys.argv[3]
del sys.argv[3:]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_books  # noqa: E402  (reads PROGRAM and SOURCE_DIR from the arguments)
from check_books import (PROGRAM, check, expected_journal, failures, handheld_balances,  # noqa: E402
                         journal_name, parse_amounts, plain, run)

BACKUPS = {label: check_books.BACKUPS[label] for label in ("sample", "transfers")}

# Runs inside GnuCash's Python: prints what the book holds as JSON.
READER = r"""
import json, sys
from gnucash import Session, SessionOpenMode
from gnucash.gnucash_core_c import xaccAccountTypeEnumAsString
session = Session("sqlite3://" + sys.argv[1], SessionOpenMode.SESSION_READ_ONLY)


def path(account):
    names = []
    while xaccAccountTypeEnumAsString(account.GetType()) != "ROOT":
        names.insert(0, account.GetName())
        account = account.get_parent()
    return ":".join(names)


try:
    accounts, transactions = [], {}
    for account in session.book.get_root_account().get_descendants():
        balance = account.GetBalance()
        commodity = account.GetCommodity()
        accounts.append(dict(name=path(account), leaf=account.GetName(),
                             parent=path(account.get_parent()),
                             type=xaccAccountTypeEnumAsString(account.GetType()),
                             commodity=commodity.get_mnemonic(),
                             balance=[balance.num(), balance.denom()]))
        for split in account.GetSplitList():
            transaction = split.GetParent()
            entry = transactions.setdefault(transaction.GetGUID().to_string(), dict(
                balanced=transaction.IsBalanced(), description=transaction.GetDescription(),
                date=transaction.GetDate().strftime("%Y-%m-%d"), splits=[]))
            same = commodity.get_unique_name() == transaction.GetCurrency().get_unique_name()
            amount, value = split.GetAmount(), split.GetValue()
            entry["splits"].append(dict(
                account=path(account), reconcile=split.GetReconcile(),
                amount_is_value=not same or amount.equal(value)))
    print(json.dumps(dict(accounts=accounts, transactions=transactions)))
finally:
    session.end()
"""

ROOTS = {"assets": "Assets", "liabilities": "Liabilities", "income": "Income",
         "expenses": "Expenses", "equity": "Equity"}
OWN_TYPES = {"BANK", "CASH", "CREDIT"}


def read_book(label, path, zone="UTC"):
    environment = dict(os.environ, TZ=zone, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    completed = subprocess.run([GNUCASH_PYTHON, "-c", READER, path], capture_output=True,
                               env=environment, timeout=300)
    errors = [line for line in completed.stderr.decode("utf-8", "replace").splitlines()
              if "ERROR" in line or "CRIT" in line or "Traceback" in line]
    check(completed.returncode == 0 and not errors,
          f"{label}: GnuCash cannot open the book: exit {completed.returncode}, {errors}")
    if completed.returncode != 0:
        return {"accounts": [], "transactions": {}}
    return json.loads(completed.stdout)


def book_balances(book):
    """{full name: {commodity: Decimal}}; a sub-account named by the commodity it holds,
    other than its parent's, counts as its parent's balance in that commodity."""
    commodity_of = {account["name"]: account["commodity"] for account in book["accounts"]}
    result = defaultdict(dict)
    for account in book["accounts"]:
        name = account["name"]
        parent = account["parent"]
        if (parent in commodity_of and ":" in parent and account["leaf"] == account["commodity"]
                and commodity_of[parent] != account["commodity"]):
            name = parent
        num, denom = account["balance"]
        amount = Decimal(num) / Decimal(denom)
        result[name][account["commodity"]] = result[name].get(account["commodity"], 0) + amount
    return plain(result)


def own_accounts(balances):
    return {name: amounts for name, amounts in balances.items()
            if name.split(":")[0] in ("Assets", "Liabilities")}


def journal_balances(journal):
    """Every account of the journal, its root written as GnuCash writes it."""
    output = run("hledger", "-f", journal, "balance", "--flat", "-N", "-O", "csv")
    result = {}
    for line in output.splitlines()[1:]:
        account, balance = next(csv.reader([line]))
        root, _, rest = account.partition(":")
        result[ROOTS[root] + ":" + rest] = parse_amounts(balance)
    return plain(result)


def check_book(label, folder, card):
    balances, transfers, records = handheld_balances(folder)
    expected = expected_journal(balances, journal_name, ("Assets", "Liabilities"), card)
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "books.gnucash")
        journal = os.path.join(work, "books.journal")
        run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", "--gnucash", path,
            "--journal", journal)
        book = read_book(label, path)
        found = book_balances(book)
        check(own_accounts(found) == expected,
              f"{label}: GnuCash balances {own_accounts(found)}, expected {expected}")
        check(found == journal_balances(journal),
              f"{label}: GnuCash balances {found}, the journal's {journal_balances(journal)}")
        for account in book["accounts"]:
            check(not account["leaf"].startswith(("Imbalance", "Orphan")),
                  f"{label}: the book has the account {account['name']}")
        types = {account["name"]: account["type"] for account in book["accounts"]}
        check(types.get("Liabilities:" + journal_name(card)) == "CREDIT",
              f"{label}: {card} is {types.get('Liabilities:' + journal_name(card))}")

        transactions = book["transactions"].values()
        check(len(transactions) == len(records),
              f"{label}: the book holds {len(transactions)} transactions for "
              f"{len(records)} records")
        between = [t for t in transactions
                   if sum(types[s["account"]] in OWN_TYPES for s in t["splits"]) == 2]
        check(len(between) == transfers,
              f"{label}: {len(between)} transactions join two accounts, {transfers} transfers")
        for transaction in transactions:
            check(transaction["balanced"], f"{label}: unbalanced: {transaction}")
            check(all(s["amount_is_value"] for s in transaction["splits"]),
                  f"{label}: amount differs from value: {transaction}")

        states = Counter(s["reconcile"] for t in transactions for s in t["splits"])
        dealt = [r for r in records if r["kind"] == 2]
        reconciled = sum(r["reconciled"] for r in dealt)
        cleared = sum(r["cleared"] and not r["reconciled"] for r in dealt)
        check((states["y"], states["c"]) == (reconciled, cleared),
              f"{label}: splits marked y {states['y']} and c {states['c']}, the records: "
              f"{reconciled} reconciled, {cleared} cleared")

        days = Counter("%04d-%02d-%02d" % r["date"] for r in dealt)
        for zone in ("Pacific/Honolulu", "Pacific/Auckland"):
            seen = read_book(f"{label} in {zone}", path, zone)["transactions"].values()
            posted = Counter(t["date"] for t in seen if t["description"] != "Opening Balance")
            check(posted == days, f"{label}: in {zone} the days are {posted}, not {days}")

        half = os.path.join(work, "half.gnucash")
        run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", "-from", "07/01/2003",
            "--gnucash", half)
        found = own_accounts(book_balances(read_book(label + " -from", half)))
        check(found == expected, f"{label}: the book from July ends at {found}")

        if "Savings" in balances:
            one = os.path.join(work, "one.gnucash")
            run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", "-a", "Savings",
                "--gnucash", one)
            found = book_balances(read_book(label + " -a", one)).get("Assets:Savings")
            check(found == expected.get("Assets:Savings"), f"{label}: -a Savings gives {found}")


for label, (folder, card) in BACKUPS.items():
    check_book(label, folder, card)
for failure in failures:
    print("FAIL:", failure)
print(f"{len(BACKUPS)} books judged by GnuCash's bindings: {len(failures)} failures")
sys.exit(1 if failures else 0)
