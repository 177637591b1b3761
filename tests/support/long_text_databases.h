#pragma once

// Databases whose 65,535 record-list entries all point into one long text, at the same
// offset or at successive offsets. Loading them must not rescan the text per entry.

#include <cstddef>

#include "support/pdb_builder.h"

namespace zyn::test {

enum class LongTextLayout {
    SameOffset,         // every entry at the record that holds the text as its payee
    SuccessiveOffsets,  // entry i at the text's byte i: the fixed part lies in the text
    Interleaved,        // even entries at the record, odd ones at successive offsets
};

inline constexpr std::size_t kLongTextEntryCount = 65535;
inline constexpr char kLongTextByte = 'x';
// The texts that follow the long payee in the record.
inline constexpr const char* kLongTextNumber = "1234";
inline constexpr const char* kLongTextMemo = "after the long text";

// A transaction database with one ordinary transaction whose payee is `textLength`
// bytes long, and entries pointing at it as the layout says. `textLength` must be
// above the entry count plus a record's fixed part.
Bytes longTextTransactionDatabase(std::size_t textLength, LongTextLayout layout,
                                  std::size_t entryCount = kLongTextEntryCount);

// A list database whose entries all point at one account named by a text of
// `textLength` bytes.
Bytes longTextListDatabase(std::size_t textLength, std::size_t entryCount = kLongTextEntryCount);

}  // namespace zyn::test
