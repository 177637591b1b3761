#pragma once

// A small backup whose texts hold everything that needs care in an output: quotes,
// "&", "<" and ">", line breaks, Windows-1252 letters, a 40-character payee, empty
// texts, control characters; with a credit card, a transaction in another currency, a
// transfer, the unfiled account, an account key that names no account, amounts that
// round, a debit of a negative amount and a rate below zero. samples/make_sample_backup writes it
// with the word text-trouble.

#include "support/sample_backup.h"

namespace zyn::test {

SampleBackup makeTextTroubleBackup();

}  // namespace zyn::test
