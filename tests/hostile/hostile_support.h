#pragma once

// Helpers of the hostile-input tests: where the records of a well-formed file lie,
// record comparison, and one load with both exports as the database fuzzer runs it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database_input.h"
#include "db/list_database.h"
#include "db/load_result.h"
#include "db/record_layouts.h"
#include "db/transaction_database.h"
#include "support/pdb_builder.h"
#include "support/record_encoders.h"

namespace zyn::test {

inline constexpr std::size_t kHeaderSize = 78;
inline constexpr std::size_t kRecordEntrySize = 8;
inline constexpr std::size_t kTypeFieldEnd = 64;     // type at 60..63
inline constexpr std::size_t kCreatorFieldEnd = 68;  // creator at 64..67
inline constexpr std::size_t kTransactionTypeOffset = placeOf(kTransactionLayout, "Type").offset;

std::uint16_t readU16At(const Bytes& file, std::size_t offset);
std::uint32_t readU32At(const Bytes& file, std::size_t offset);
void writeU16At(Bytes& file, std::size_t offset, std::uint16_t value);
void writeU32At(Bytes& file, std::size_t offset, std::uint32_t value);

std::uint16_t recordCount(const Bytes& file);
// Offset of the record list's entry `index`.
std::size_t entryOffset(std::size_t index);
// Where the record list and its filler end.
std::size_t recordListEnd(const Bytes& file);

// One record of a well-formed file laid out in record-list order: it ends where the
// next one starts. `tag` is the 16-bit value at `tagOffset` into the record (the kind
// of a list record, the record type of a transaction); `fixedEnd` is where the part
// before its texts ends.
struct RecordSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t fixedEnd = 0;
    std::uint16_t tag = 0;
};
std::vector<RecordSpan> recordSpans(const Bytes& file, std::size_t tagOffset);

// The lengths at which a cut of the file shows something new: every length up to the
// end of the header; around each entry of the record list, the end of the list and of
// the application-info block; and around each record's start, the end of its fixed
// part, each text's end marker and its end. A cut between two of these places loads
// as the nearest one before it does, so the sweeps cut only here.
std::vector<std::size_t> telltaleCutLengths(const Bytes& file, const std::vector<RecordSpan>& spans,
                                            std::size_t appInfoSize);

// How many records tagged `tag` lie wholly inside the first `length` bytes.
std::size_t completeRecords(const std::vector<RecordSpan>& spans, std::size_t length,
                            std::uint16_t tag);

// What a load of `file` must report, worked out from its record list alone. `spans`
// are the records of the intact file the bytes come from (a prefix of it, or a copy
// with one byte changed): an entry pointing at its own record's start reads that
// record: whole when it ends inside the file, kept with its texts cut short when its
// fixed part does, left out otherwise. An entry pointing anywhere else (another
// record, the header, the middle of a record) is damaged or not as the walk over the
// data area decides, and its own record may be found in its place; its position is
// `uncertain`.
struct ExpectedLoad {
    bool cutShort = false;  // too short for the header: refused
    std::size_t listed = 0;
    std::size_t whole = 0;
    std::vector<DamagedRecord> damaged;  // at certain positions only
    std::vector<std::size_t> uncertain;
    // Records cut short in their texts, which are stored all the same.
    std::size_t keptCutShort = 0;
};
ExpectedLoad expectedLoad(const Bytes& file, const std::vector<RecordSpan>& spans,
                          std::size_t appInfoSize);

// Checks the result and the number of records the database stores against the
// expectation; empty when they agree, otherwise what differs.
std::string compareWithExpected(const LoadResult& result, std::size_t recordsStored,
                                const ExpectedLoad& expected);

// Every record that can make a row (list records, opening balances, transactions)
// is one of the original's, and none is stored more often than the original holds it:
// no row is made of bytes that are not a record, none is written twice. Empty when that
// holds, otherwise what does not.
std::string recordsAreTheOriginals(const ListDatabase& loaded, const ListDatabase& original);
std::string recordsAreTheOriginals(const TransactionDatabase& loaded,
                                   const TransactionDatabase& original);

using fuzz::recordsStored;

// Records compare by their file bytes, and list records by their key too.
template <typename Record>
bool sameRecord(const Record& a, const Record& b) {
    if constexpr (requires { a.key; }) {
        if (a.key != b.key) return false;
    }
    return encodeRecord(a) == encodeRecord(b);
}

// The sample backup, loaded once.
struct LoadedBackup {
    ListDatabase listDb;
    TransactionDatabase transactionDb;
};
const LoadedBackup& loadedSample();

// Exports every record (all accounts, no date bounds, opening balances) to CSV and
// QIF in memory, with the checks the database fuzzer makes: empty when the export
// held, otherwise what went wrong.
std::string exportEverything(const ListDatabase& listDb, const TransactionDatabase& transactionDb);

}  // namespace zyn::test
