/*
 * Turns record structs into the bytes a database file holds, field by field and without alignment
 * padding. The make functions fill a struct, encodeRecord picks the layout by the struct's type,
 * and the bytes go to a PdbBuilder such as listDatabase or transactionDatabase returns. The order
 * of the put calls is the file layout, so moving one shifts the fields behind it. Texts of varying
 * length come after the fixed fields, which therefore keep constant offsets.
 */
#include "support/record_encoders.h"

#include <deque>
#include <utility>

namespace zyn::test {

std::string_view keptText(std::string text) {
    // A deque leaves its elements in place when one is added at the end, so views handed out
    // earlier stay valid. A vector could move its strings and leave those views dangling.
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text));
}

void addRecords(TransactionDatabase& database, std::initializer_list<Transaction> records) {
    for (const Transaction& record : records) database.add(record);
}

Account makeAccount(std::uint32_t key, std::string name, std::uint32_t currencyId,
                    double creditLimit, std::string extraText) {
    Account account;
    account.key = key;
    account.currencyId = currencyId;
    account.creditLimit = creditLimit;
    account.name = std::move(name);
    account.extraText = std::move(extraText);
    return account;
}

NameEntry makeNameEntry(std::uint32_t key, std::string name) {
    NameEntry entry;
    entry.key = key;
    entry.kind = 1;
    entry.name = std::move(name);
    return entry;
}

Currency makeCurrency(std::uint32_t key, std::string_view code, std::uint8_t hasDecimals,
                      std::uint8_t isDefault) {
    Currency currency;
    currency.key = key;
    currency.kind = 2;
    currency.hasDecimals = hasDecimals;
    currency.isDefault = isDefault;
    currency.factorA = 1.0;
    currency.factorB = 1.0;
    // substr cuts a code that is too long; a shorter one leaves the remaining characters as the
    // struct initialises them.
    code.substr(0, currency.code.size()).copy(currency.code.data(), currency.code.size());
    return currency;
}

Category makeCategory(std::uint32_t key, std::string name) {
    Category category;
    category.key = key;
    category.kind = 3;
    category.name = std::move(name);
    return category;
}

// The fixed part takes 2 + 4 + 4 + 8 + 4 + 2 = 24 bytes, so the name starts at offset 24 and the
// extra text right after the name's NUL.
Bytes encodeRecord(const Account& account, std::uint16_t filler) {
    Bytes out;
    putU16(out, 0);
    putU32(out, account.auxLong1);
    putU32(out, account.currencyId);
    putDouble(out, account.creditLimit);
    putU32(out, account.auxLong2);
    putU16(out, filler);
    putText(out, account.name);
    putText(out, account.extraText);
    return out;
}

Bytes encodeRecord(const NameEntry& entry, std::uint16_t filler) {
    Bytes out;
    putU16(out, 1);
    putU16(out, filler);
    putText(out, entry.name);
    return out;
}

// The code is written at its full array width with no NUL added, unlike the names in the other
// list records.
Bytes encodeRecord(const Currency& currency) {
    Bytes out;
    putU16(out, 2);
    putU8(out, currency.hasDecimals);
    putU8(out, currency.isDefault);
    putDouble(out, currency.factorA);
    putDouble(out, currency.factorB);
    for (const char c : currency.code) {
        putU8(out, static_cast<std::uint8_t>(c));
    }
    return out;
}

Bytes encodeRecord(const Category& category) {
    Bytes out;
    putU16(out, 3);
    out.insert(out.end(), category.auxBytes.begin(), category.auxBytes.end());
    putText(out, category.name);
    return out;
}

// Date, time and type take 8 bytes and the four keys 16, so `amount` starts at offset 24,
// `accountAmount` at 32 and the payee at 53.
Bytes encodeRecord(const Transaction& t) {
    Bytes out;
    putU8(out, t.day);
    putU8(out, t.month);
    putU16(out, t.year);
    putU8(out, t.hour);
    putU8(out, t.minute);
    putU16(out, t.recordType);
    putU32(out, t.accountId);
    putU32(out, t.transferAccountId);
    putU32(out, t.categoryId);
    putU32(out, t.currencyId);
    putDouble(out, t.amount);
    putDouble(out, t.accountAmount);
    putU8(out, t.isDebit);
    putU8(out, t.auxByte1);
    putU32(out, t.auxLong);
    putU16(out, t.auxWord);
    putU8(out, t.isTax);
    putU8(out, t.isCleared);
    putU8(out, t.isReconciled);
    putU8(out, t.auxByte2);
    putU8(out, t.auxByte3);
    putText(out, t.payee);
    putText(out, t.number);
    putText(out, t.memo);
    return out;
}

Bytes kindRecord(std::uint16_t kind, const Bytes& rest) {
    Bytes out;
    putU16(out, kind);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes listAppInfo(std::string_view unfiledName) {
    // The zeros reach up to the name's place and the name fills the rest, so the block is exactly
    // kListAppInfoSize bytes long.
    Bytes block(kUnfiledAccountNameOffset, 0);
    putChars(block, unfiledName, kListAppInfoSize - kUnfiledAccountNameOffset);
    return block;
}

PdbBuilder listDatabase(std::string_view unfiledName) {
    PdbBuilder builder("Dat1");
    builder.name("ZYNListDB").appInfo(listAppInfo(unfiledName));
    return builder;
}

PdbBuilder transactionDatabase() {
    PdbBuilder builder("Dat2");
    builder.name("ZYNTransDB").appInfo(Bytes(kTransactionAppInfoSize, 0));
    return builder;
}

}  // namespace zyn::test
