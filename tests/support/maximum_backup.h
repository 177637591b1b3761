#pragma once

// A backup as large as the format allows: 65,535 transactions with texts of everyday
// lengths, 40 accounts in 5 currencies and 200 categories.

#include "support/pdb_builder.h"

namespace zyn::test {

struct MaximumBackup {
    test::Bytes listFile;
    test::Bytes transactionFile;
};

MaximumBackup makeMaximumBackup();

}  // namespace zyn::test
