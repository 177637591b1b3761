#pragma once

// The sample backup in samples/backup: a household's year 2003 with five accounts
// in two currencies. samples/make_sample_backup writes these bytes to the files.

#include "support/pdb_builder.h"

namespace zyn::test {

struct SampleBackup {
    Bytes listFile;         // ZYNListDB.pdb
    Bytes transactionFile;  // ZYNTransDB.pdb
};

SampleBackup makeSampleBackup();

}  // namespace zyn::test
