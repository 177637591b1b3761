#pragma once

// Records the walk finds without an entry are evidence of what a file holds. Only those
// plausible for this backup are exported: every key they hold names a record of its
// list database, or is 0. Others (a cluster of another backup written over this one)
// are left out and named.

#include "db/list_database.h"
#include "db/load_result.h"
#include "db/transaction_database.h"

namespace zyn {

// Moves each transaction and opening balance the walk found (without an entry, or in
// the place of an entry that lost its own) whose account, category or currency key names
// no record of `listDb` out of the export, into the records left out, and names it in
// `result` (the transaction database's load) as found without an entry.
void screenFoundTransactions(const ListDatabase& listDb, TransactionDatabase& transDb,
                             LoadResult& result);

}  // namespace zyn
