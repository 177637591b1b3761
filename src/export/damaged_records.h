#pragma once

// The --damaged file: one CSV line per record a load left out or found without the
// record list, so that nothing a damaged backup holds is lost to its user.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "db/backup_loader.h"

namespace zyn {

// Writes the lines (after a line naming the columns when `header`): the file, the
// position in the record list ("none" for a record found with no entry), the byte
// offset, the reason, the unique ID, then every field of a transaction that could be
// read, raw: the date and time as their stored numbers, the keys as numbers, the
// amounts as read (also "nan" or "inf"). Fields the file does not hold stay empty; of a
// list record only the kind of an unknown one is told. Returns the number of records.
std::size_t writeDamagedRecords(std::ostream& out, const BackupLoad& load,
                                const TransactionDatabase& transDb, bool header);

// The same lines as fields, and the columns' names, for a front end that shows them.
std::vector<std::vector<std::string>> damagedRecordLines(const BackupLoad& load,
                                                         const TransactionDatabase& transDb);
std::vector<std::string> damagedRecordColumns();

}  // namespace zyn
