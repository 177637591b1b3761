#pragma once

// The file bytes of list and transaction records, and builders preset for the two
// databases.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "support/pdb_builder.h"

namespace zyn::test {

// Records with the fields tests usually set and the right `kind`; a currency's two
// factors are 1.0, every other field is zero.
Account makeAccount(std::uint32_t key, std::string name, std::uint32_t currencyId = 0,
                    double creditLimit = 0.0, std::string extraText = {});
NameEntry makeNameEntry(std::uint32_t key, std::string name);
Currency makeCurrency(std::uint32_t key, std::string_view code, std::uint8_t hasDecimals = 1,
                      std::uint8_t isDefault = 0);
Category makeCategory(std::uint32_t key, std::string name);

// A text a test builds for a transaction (whose texts are views), kept until the
// test program ends.
std::string_view keptText(std::string text);

// List records always start with their own kind (0 to 3); the struct's `kind` and
// `key` are not written (the key travels as the record's unique ID). The two bytes
// that accounts and name entries skip are `filler`.
Bytes encodeRecord(const Account& account, std::uint16_t filler = 0);
Bytes encodeRecord(const NameEntry& entry, std::uint16_t filler = 0);
Bytes encodeRecord(const Currency& currency);
Bytes encodeRecord(const Category& category);
// All fields as they are, `recordType` included: 53 fixed bytes and three texts.
Bytes encodeRecord(const Transaction& transaction);

// A list record of any kind: the kind followed by `rest`.
Bytes kindRecord(std::uint16_t kind, const Bytes& rest = {});

// A list application-info block with `unfiledName` at its place, cut or padded to
// its 30 bytes (a name of 30 or more characters leaves no NUL there).
Bytes listAppInfo(std::string_view unfiledName);

// Builders with the right identity and an application-info block of the right size.
PdbBuilder listDatabase(std::string_view unfiledName = "Unfiled");
PdbBuilder transactionDatabase();

// Adds the records in order, each to the sequence its type names.
void addRecords(TransactionDatabase& database, std::initializer_list<Transaction> records);

// Appends a record with the struct's key as its unique ID.
template <typename ListRecord>
PdbBuilder& addRecord(PdbBuilder& builder, const ListRecord& record) {
    return builder.record(encodeRecord(record), record.key);
}

}  // namespace zyn::test
