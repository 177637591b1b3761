/*
 * Stores one very long text once and makes a whole record list point into it. Each builder adds
 * its single record first, as data block 0, because entryInto names the block by that number. The
 * loop then adds the entries, each with its index as unique ID.
 */
#include "support/long_text_databases.h"

#include <cstdint>
#include <string>

#include "db/record_layouts.h"
#include "support/record_encoders.h"

namespace zyn::test {

Bytes longTextTransactionDatabase(std::size_t textLength, LongTextLayout layout,
                                  std::size_t entryCount) {
    Transaction record;
    record.day = 15;
    record.month = 3;
    record.year = 2003;
    record.recordType = 2;
    const std::string payee(textLength, kLongTextByte);
    record.payee = payee;
    record.number = kLongTextNumber;
    record.memo = kLongTextMemo;

    PdbBuilder builder = transactionDatabase();
    builder.data(encodeRecord(record));
    for (std::size_t i = 0; i < entryCount; ++i) {
        const bool atRecord = layout == LongTextLayout::SameOffset ||
                              (layout == LongTextLayout::Interleaved && i % 2 == 0);
        // In the interleaved layout entry 4 points at the record and entry 5 at text byte 5 / 2 =
        // 2, so the odd entries still advance one byte at a time.
        const std::size_t step = layout == LongTextLayout::Interleaved ? i / 2 : i;
        builder.entryInto(0, atRecord ? 0 : kTransactionFixedSize + step,
                          static_cast<std::uint32_t>(i));
    }
    return builder.build();
}

Bytes longTextListDatabase(std::size_t textLength, std::size_t entryCount) {
    Account account;
    account.name.assign(textLength, kLongTextByte);
    account.extraText = kLongTextMemo;

    PdbBuilder builder = listDatabase();
    builder.data(encodeRecord(account));
    for (std::size_t i = 0; i < entryCount; ++i) {
        builder.entryInto(0, 0, static_cast<std::uint32_t>(i));
    }
    return builder.build();
}

}  // namespace zyn::test
