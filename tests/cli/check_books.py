#!/usr/bin/env python3
"""Do the books that zynexport writes balance in the programs they land in?

For the sample backup, tests/cli/transfers (many transfers, four currencies) and
tests/cli/text_trouble (awkward names, an account key naming no account), exported
with -b and the credit card typed ccard, the balance of every account is worked out here
straight from the backup's records: each record moves its account amount into its
account (minus for a debit); a transaction whose transfer key names another account
gives that account the opposite, as the transaction's amount when the transaction's
currency is that account's, as the account amount when both accounts share a
currency, otherwise as the transaction's amount in the transaction's currency.
Then the judges read the exports and must show the same balances: hledger (check,
balance) and ledger (balance) the --journal file, bean-check and beancount's loader
the --beancount file, the OFX statements' amounts and ledger balances, and Skrooge's
skroogeconvert the QIF file when it is installed. Each transfer is one transaction;
a journal from 07/01/2003 ends at the same balances; -a names one account's side.

Usage: check_books.py PROGRAM SOURCE_DIR (check_gnucash.py takes its reading of the
backup from here)
"""
import csv
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from collections import defaultdict
from decimal import ROUND_HALF_UP, Decimal

PROGRAM, SOURCE_DIR = sys.argv[1], sys.argv[2]
# Each backup with its credit card.
BACKUPS = {
    "sample": (os.path.join(SOURCE_DIR, "samples", "backup"), "Visa"),
    "transfers": (os.path.join(SOURCE_DIR, "tests", "cli", "transfers"), "Visa"),
    "text trouble": (os.path.join(SOURCE_DIR, "tests", "cli", "text_trouble"),
                     "Visa <Gold> & Co"),
}
ENVIRONMENT = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TZ="UTC")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


# The backup's records, read here with struct from the Palm database layout.
def records_of(path):
    data = open(path, "rb").read()
    count = struct.unpack_from(">H", data, 76)[0]
    entries = [struct.unpack_from(">II", data, 78 + 8 * i) for i in range(count)]
    for i, (offset, attributes) in enumerate(entries):
        end = entries[i + 1][0] if i + 1 < count else len(data)
        yield attributes & 0xFFFFFF, data[offset:end]


def texts(raw, count):
    return [part.decode("cp1252", "replace") for part in raw.split(b"\0")[:count]]


def read_backup(folder):
    accounts, currencies = {}, {}
    for key, raw in records_of(os.path.join(folder, "ZYNListDB.pdb")):
        kind = struct.unpack_from(">H", raw, 0)[0]
        if kind == 0:
            currency = struct.unpack_from(">I", raw, 6)[0]
            name = texts(raw[24:], 1)[0]
            accounts.setdefault(key, (name, currency))
        elif kind == 2:
            decimals = raw[2] != 0
            default = raw[3] != 0
            code = raw[20:28].split(b"\0")[0].decode("cp1252")
            currencies.setdefault(key, (code, decimals, default))
    home = next((key for key, c in currencies.items() if c[2]), None)
    records = []
    for unique_id, raw in records_of(os.path.join(folder, "ZYNTransDB.pdb")):
        fields = struct.unpack_from(">BBHBBHIIIIddBBIHBBBBB", raw, 0)
        (day, month, year, _h, _m, kind, account, transfer, _category, currency, amount,
         account_amount, debit) = fields[:13]
        cleared, reconciled = fields[17], fields[18]
        if kind in (1, 2):
            records.append(dict(kind=kind, account=account, transfer=transfer,
                                currency=currency, amount=amount,
                                account_amount=account_amount, debit=debit != 0,
                                date=(year, month, day), id=unique_id,
                                cleared=cleared != 0, reconciled=reconciled != 0))
    return accounts, currencies, home, records


def rounded(value, decimals):
    return Decimal(repr(value)).quantize(Decimal("0.01") if decimals else Decimal("1"),
                                         rounding=ROUND_HALF_UP)


# The accounts a transfer between two currencies touches: QIF has no currencies, so
# an importer books the other side at the first account's amount.
between_currencies = set()


def handheld_balances(folder, until=None):
    """{account name: {currency code: Decimal}} and the number of transfers."""
    accounts, currencies, home, records = read_backup(folder)
    balances = defaultdict(lambda: defaultdict(Decimal))

    def currency_of(key):
        return currencies.get(accounts[key][1] if key in accounts else home, ("???", True))

    def name_of(key):
        return accounts[key][0] if key in accounts else ("Unfiled Account" if key == 0 else "???")

    transfers = 0
    for record in records:
        if until and record["kind"] == 2 and record["date"] > until:
            continue
        sign = -1 if record["debit"] else 1
        own_code, own_decimals, _ = currency_of(record["account"])
        balances[name_of(record["account"])][own_code] += sign * rounded(
            record["account_amount"], own_decimals)
        other = record["transfer"]
        if record["kind"] != 2 or other in (0, record["account"]) or other not in accounts:
            continue
        transfers += 1
        their_code, their_decimals, _ = currency_of(other)
        recorded = currencies.get(record["currency"])
        if recorded and recorded[0] == their_code:
            received, code, decimals = record["amount"], their_code, their_decimals
        elif own_code == their_code:
            received, code, decimals = record["account_amount"], their_code, their_decimals
        else:
            code, decimals = recorded[0], recorded[1]
            received = record["amount"]
        balances[name_of(other)][code] -= sign * rounded(received, decimals)
        if own_code != their_code:
            between_currencies.update((name_of(record["account"]), name_of(other)))
    return balances, transfers, records


def run(*arguments, check_status=True):
    completed = subprocess.run(list(arguments), capture_output=True, env=ENVIRONMENT,
                               timeout=300)
    if check_status:
        check(completed.returncode == 0,
              f"{' '.join(arguments)}: exit {completed.returncode}: {completed.stderr!r}")
    return completed.stdout.decode("utf-8", "replace")


def plain(balances):
    """The balances without zero amounts, for comparing."""
    return {account: {code: amount for code, amount in amounts.items() if amount != 0}
            for account, amounts in balances.items()
            if any(amount != 0 for amount in amounts.values())}


def journal_name(name):
    name = re.sub(r"[\x00-\x1f\x7f ]+", " ", name).strip().replace(":", "-")
    return name or "no name"


def beancount_name(name):
    name = re.sub(r"[^A-Za-z0-9]+", "-", name).strip("-") or "Unnamed"
    return name[0].upper() + name[1:]


def expected_journal(balances, naming, roots, card):
    result = {}
    for account, amounts in balances.items():
        root = roots[1] if account == card else roots[0]
        result[f"{root}:{naming(account)}"] = amounts
    return plain(result)


def parse_amounts(text):
    amounts = {}
    # ledger joins the amounts of several commodities with a written "\n".
    for part in text.replace("\\n", ", ").split(", "):
        part = part.strip()
        if not part or part == "0":
            continue
        quantity, code = part.rsplit(" ", 1) if " " in part else (part, "")
        amounts[code.strip('"')] = amounts.get(code.strip('"'), Decimal(0)) + Decimal(
            quantity.replace(",", ""))
    return amounts


def hledger_balances(journal, *options):
    output = run("hledger", "-f", journal, "balance", "--flat", "-N", "-O", "csv", *options)
    result = {}
    for row in list(csv.reader(output.splitlines()))[1:]:
        account, balance = row[0], row[1]
        if account.split(":")[0] in ("assets", "liabilities"):
            result[account] = parse_amounts(balance)
    return plain(result)


def ledger_balances(journal):
    output = run("ledger", "-f", journal, "balance", "--flat", "--no-total", "--format",
                 "%(account)\t%(join(scrub(display_total), ', '))\n")
    result = {}
    for line in output.splitlines():
        if "\t" not in line:
            continue
        account, balance = line.split("\t")
        if account.split(":")[0] in ("assets", "liabilities"):
            result[account] = parse_amounts(balance)
    return plain(result)


BEANCOUNT_LOADER = r"""
import sys
from collections import defaultdict
from beancount import loader
from beancount.core import data
entries, errors, options = loader.load_file(sys.argv[1])
for error in errors:
    print("error", error.message, file=sys.stderr)
sums = defaultdict(lambda: defaultdict(int))
count = 0
for entry in entries:
    if isinstance(entry, data.Transaction):
        count += 1
        for posting in entry.postings:
            sums[posting.account][posting.units.currency] += posting.units.number
print("transactions", count)
for account, amounts in sums.items():
    for currency, number in amounts.items():
        print(account, currency, number, sep="\t")
sys.exit(1 if errors else 0)
"""


def beancount_balances(path):
    output = run(beancount_python(), "-c", BEANCOUNT_LOADER, path)
    result = defaultdict(dict)
    count = None
    for line in output.splitlines():
        if line.startswith("transactions "):
            count = int(line.split()[1])
            continue
        account, currency, number = line.split("\t")
        if account.split(":")[0] in ("Assets", "Liabilities"):
            result[account][currency] = Decimal(number)
    return plain(result), count


def beancount_python():
    """The Python that bean-check runs, which has the beancount package."""
    with open(shutil.which("bean-check")) as script:
        first = script.readline()
    return first[2:].strip() if first.startswith("#!") else "python3"


def ofx_statements(text):
    """[(account id, currency, sum of amounts, ledger balance, [ids],
    {carried balance's date: amount})]."""
    statements = []
    for body in re.findall(r"<(?:CC)?STMTRS>(.*?)</(?:CC)?STMTRS>", text, re.S):
        account = html.unescape(re.search(r"<ACCTID>([^\r\n]*)", body).group(1))
        currency = re.search(r"<CURDEF>([^\r\n]*)", body).group(1)
        amounts = [Decimal(value) for value in re.findall(r"<TRNAMT>([^\r\n]*)", body)]
        ids = re.findall(r"<FITID>([^\r\n]*)", body)
        balance = Decimal(re.search(r"<BALAMT>([^\r\n]*)", body).group(1))
        carried = {day: Decimal(amount) for amount, day in re.findall(
            r"<TRNAMT>([^\r\n]*)\r?\n<FITID>CARRIED-(\d{8})", body)}
        statements.append((account, currency, sum(amounts, Decimal(0)), balance, ids, carried))
    return statements


def ofx_id(name):
    """An account's name as its statement's ACCTID: on one line, cut to 22 characters."""
    return re.sub(r"[\x00-\x1f\x7f]", " ", name).strip(" ")[:22].strip(" ")


def check_ofx(label, folder, card, balances, *options, carried=None):
    """carried: with -from, ("YYYYMMDD", the balances of that day, the day before -from):
    each statement opens at its balance of that day, in place of the opening balances."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "books.ofx")
        run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", *options, "--ofx", path)
        statements = ofx_statements(open(path, encoding="cp1252").read())
    for account, currency, total, ledger, ids, carried_found in statements:
        # A statement is in its account's currency; an amount the account received
        # in another one is not in it.
        amounts = next((a for name, a in balances.items() if ofx_id(name) == account), {})
        expected = amounts.get(currency, Decimal(0))
        check(total == expected, f"{label}: OFX {account} amounts sum to {total}, "
                                 f"the handheld's balance is {expected}")
        check(ledger == expected,
              f"{label}: OFX {account} LEDGERBAL {ledger}, the handheld's is {expected}")
        check(len(ids) == len(set(ids)), f"{label}: OFX {account} repeats an id")
        if carried:
            day, earlier = carried
            before = next((a for name, a in earlier.items() if ofx_id(name) == account), {})
            wanted = {day: before[currency]} if before.get(currency) else {}
            check(carried_found == wanted,
                  f"{label}: OFX {account} carries {carried_found}, expected {wanted}")
        else:
            check(not carried_found, f"{label}: OFX {account} carries {carried_found}")
    return statements


def check_backup(label, folder, card):
    balances, transfers, records = handheld_balances(folder)
    check(transfers > 0 or label == "sample", f"{label}: no transfer found")
    with tempfile.TemporaryDirectory() as work:
        journal = os.path.join(work, "books.journal")
        bean = os.path.join(work, "books.beancount")
        run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", "--journal", journal,
            "--beancount", bean)
        run("hledger", "-f", journal, "check")
        expected = expected_journal(balances, journal_name, ("assets", "liabilities"), card)
        found = hledger_balances(journal)
        check(found == expected, f"{label}: hledger balances {found}, expected {expected}")
        found = ledger_balances(journal)
        check(found == expected, f"{label}: ledger balances {found}, expected {expected}")

        # Each record (opening balances included) is one transaction: a transfer is
        # never written twice.
        printed = run("hledger", "-f", journal, "print", "-O", "csv")
        numbers = {row[0] for row in list(csv.reader(printed.splitlines()))[1:]}
        check(len(numbers) == len(records),
              f"{label}: the journal holds {len(numbers)} transactions for "
              f"{len(records)} records")

        run("bean-check", bean)
        found, count = beancount_balances(bean)
        expected_bean = expected_journal(balances, beancount_name, ("Assets", "Liabilities"),
                                         card)
        check(found == expected_bean,
              f"{label}: beancount balances {found}, expected {expected_bean}")
        check(count == len(records),
              f"{label}: beancount holds {count} transactions for {len(records)} records")

        # From 07/01/2003: the accounts open at their balances of 30 June, and end
        # where the whole journal ends.
        half = os.path.join(work, "half.journal")
        run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", "-from", "07/01/2003",
            "--journal", half)
        found = hledger_balances(half)
        check(found == expected, f"{label}: the journal from July ends at {found}, "
                                 f"expected {expected}")
        opened = hledger_balances(half, "-e", "2003-07-01")
        june, _, _ = handheld_balances(folder, until=(2003, 6, 30))
        expected_june = expected_journal(june, journal_name, ("assets", "liabilities"), card)
        check(opened == expected_june,
              f"{label}: the journal from July opens at {opened}, expected {expected_june}")

    statements = check_ofx(label, folder, card, balances)
    # From 07/01/2003: each statement opens at its balance of 30 June, so that its
    # amounts still sum to its ledger balance; so does one account's.
    june, _, _ = handheld_balances(folder, until=(2003, 6, 30))
    for account in (None, "Savings"):
        if account is None or account in balances:
            chosen = ("-a", account) if account else ()
            check_ofx(f"{label} -from July {' '.join(chosen)}", folder, card, balances,
                      "-from", "07/01/2003", *chosen, carried=("20030630", june))
    everything = {account for account, *_ in statements}
    for account, amounts in balances.items():
        if ofx_id(account) in everything or not plain({account: amounts}):
            continue
        check(False, f"{label}: OFX has no statement for {account}")
    # One account: its statement holds the transfers into it, and agrees with it.
    for account in ("Savings", "Checking"):
        if account in balances:
            single = check_ofx(f"{label} -a {account}", folder, card, balances, "-a", account)
            check([s[0] for s in single] == [account],
                  f"{label}: -a {account} gives statements {[s[0] for s in single]}")
            with tempfile.TemporaryDirectory() as work:
                journal = os.path.join(work, "one.journal")
                run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", "-a", account,
                    "--journal", journal)
                found = hledger_balances(journal).get("assets:" + account)
                check(found == plain({account: balances[account]}).get(account),
                      f"{label}: -a {account} journal gives {found}")
    check_skrooge(label, folder, card, balances)


def check_skrooge(label, folder, card, balances):
    """Skrooge imports the QIF file: every account at the handheld's balance."""
    converter = shutil.which("skroogeconvert")
    if not converter:
        return
    with tempfile.TemporaryDirectory() as work:
        qif = os.path.join(work, "books.qif")
        out = os.path.join(work, "books.csv")
        # Skrooge reads a QIF file as UTF-8.
        run(PROGRAM, "-l", folder, "-b", "-t", card, "ccard", "--utf8", "-q", qif)
        environment = dict(ENVIRONMENT, QT_QPA_PLATFORM="offscreen", HOME=work)
        completed = subprocess.run([converter, "--in", qif, "--out", out],
                                   capture_output=True, env=environment, timeout=300)
        check(completed.returncode == 0, f"{label}: skroogeconvert: {completed.stderr!r}")
        if completed.returncode != 0:
            return
        sums = defaultdict(Decimal)
        with open(out, encoding="utf-8") as rows:
            for row in csv.DictReader(rows, delimiter=";"):
                sums[row["account"]] += Decimal(row["quantity"] or row["amount"])
        for account, amounts in plain(balances).items():
            if len(amounts) != 1 or account in between_currencies:
                continue
            (amount,) = amounts.values()
            check(sums.get(account) == amount,
                  f"{label}: Skrooge gives {account} {sums.get(account)}, expected {amount}")


if __name__ == "__main__":
    for label, (folder, card) in BACKUPS.items():
        check_backup(label, folder, card)

    for failure in failures:
        print("FAIL:", failure)
    judges = "hledger, ledger, beancount, the OFX statements" + (
        ", Skrooge" if shutil.which("skroogeconvert") else " (Skrooge is not installed)")
    print(f"{len(BACKUPS)} backups judged by {judges}: {len(failures)} failures")
    sys.exit(1 if failures else 0)
