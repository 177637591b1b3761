#!/usr/bin/python3
"""Makes an empty GnuCash book in SQLite, as GnuCash itself makes one: the tables,
their indexes and the versions rows that zynexport's books copy.

Usage: make_empty_book.py FILE   (FILE must not exist; needs python3-gnucash and
libdbd-sqlite3). empty.gnucash beside this script was made by GnuCash 4.13 this way.
"""
import os
import sys

from gnucash import Session, SessionOpenMode

path = os.path.abspath(sys.argv[1])
session = Session("sqlite3://" + path, SessionOpenMode.SESSION_NEW_STORE)
session.end()
