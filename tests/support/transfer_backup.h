#pragma once

// A backup of many transfers: both ways between two dollar accounts, payments to a
// credit card, into and out of accounts in euros, yen and pounds, one between two
// currencies neither of which is the transaction's, a transfer to its own account and
// one to a key that names no account; opening balances of both signs; names with a
// ":" and a leading digit. samples/make_sample_backup writes it with the word
// transfers.

#include "support/sample_backup.h"

namespace zyn::test {

SampleBackup makeTransferBackup();

}  // namespace zyn::test
