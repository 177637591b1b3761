#pragma once

// Where each field of a record lies in its bytes: one table per record kind. The
// readers read by these tables, `--damaged` tells a field only when the file holds it
// whole by them, and the tests find fields by them.
//
// Invariants, checked when this compiles:
// - a table's fields follow one another from the record's first byte, without gap or
//   overlap, in the order the record stores them: a fixed part is read front to back,
//   and it ends where its last field ends;
// - a field's size is its member's; a filler is kept in the file and held by no member;
// - numbers are big-endian (the reader's rule); the texts follow the fixed part.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "db/list_database.h"
#include "db/palm_database_reader.h"
#include "db/transaction_database.h"

namespace zyn {

template <typename Record, typename Value>
struct Field {
    std::string_view name;
    std::size_t offset;
    Value Record::*member;
    static constexpr std::size_t size = sizeof(Value);
    constexpr std::size_t end() const { return offset + size; }
};

template <typename Record, typename Value>
constexpr Field<Record, Value> field(std::string_view name, std::size_t offset,
                                     Value Record::*member) {
    return {name, offset, member};
}

// Bytes the record keeps that no member holds.
struct Filler {
    std::size_t offset;
    std::size_t size;
    constexpr std::size_t end() const { return offset + size; }
};

// A field's place, whatever its kind.
struct FieldPlace {
    std::size_t offset = 0;
    std::size_t size = 0;
    constexpr std::size_t end() const { return offset + size; }
};

// The fields in the order they follow one another, from byte 0.
template <typename Layout>
constexpr bool followsOneAnother(const Layout& layout) {
    return std::apply(
        [](const auto&... fields) {
            std::size_t next = 0;
            return ((fields.offset == next ? (next = fields.end(), true) : false) && ...);
        },
        layout);
}

// Where the fixed part ends: after its last field.
template <typename Layout>
constexpr std::size_t fixedSize(const Layout& layout) {
    return std::apply([](const auto&... fields) { return std::max({fields.end()...}); }, layout);
}

template <typename Record, typename Value>
constexpr bool isNamed(const Field<Record, Value>& field, std::string_view name) {
    return field.name == name;
}
constexpr bool isNamed(const Filler&, std::string_view) {
    return false;
}

// Not a constant expression: a table asked for a field it lacks fails to compile.
[[noreturn]] inline void noSuchField() {
    std::abort();
}

// The place of the field named `name`.
template <typename Layout>
constexpr FieldPlace placeOf(const Layout& layout, std::string_view name) {
    FieldPlace place;
    bool found = false;
    std::apply(
        [&](const auto&... fields) {
            ((isNamed(fields, name) ? (place = {fields.offset, fields.size}, found = true) : false),
             ...);
        },
        layout);
    if (!found) noSuchField();
    return place;
}

inline constexpr auto kTransactionLayout = std::tuple{
    field("Day", 0, &Transaction::day),
    field("Month", 1, &Transaction::month),
    field("Year", 2, &Transaction::year),
    field("Hour", 4, &Transaction::hour),
    field("Minute", 5, &Transaction::minute),
    field("Type", 6, &Transaction::recordType),
    field("Account", 8, &Transaction::accountId),
    field("Transfer", 12, &Transaction::transferAccountId),
    field("Category", 16, &Transaction::categoryId),
    field("Currency", 20, &Transaction::currencyId),
    field("Amount", 24, &Transaction::amount),
    field("Account Amount", 32, &Transaction::accountAmount),
    field("Debit", 40, &Transaction::isDebit),
    field("aux byte 1", 41, &Transaction::auxByte1),
    field("aux long", 42, &Transaction::auxLong),
    field("aux word", 46, &Transaction::auxWord),
    field("Tax", 48, &Transaction::isTax),
    field("Cleared", 49, &Transaction::isCleared),
    field("Reconciled", 50, &Transaction::isReconciled),
    field("aux byte 2", 51, &Transaction::auxByte2),
    field("aux byte 3", 52, &Transaction::auxByte3),
};

// List records start with their kind (0 to 3), which tells the table.
inline constexpr auto kAccountLayout = std::tuple{
    field("kind", 0, &Account::kind),
    field("aux long 1", 2, &Account::auxLong1),
    field("currency", 6, &Account::currencyId),
    field("credit limit", 10, &Account::creditLimit),
    field("aux long 2", 18, &Account::auxLong2),
    Filler{22, 2},
};

inline constexpr auto kNameEntryLayout = std::tuple{
    field("kind", 0, &NameEntry::kind),
    Filler{2, 2},
};

inline constexpr auto kCurrencyLayout = std::tuple{
    field("kind", 0, &Currency::kind),
    field("has decimals", 2, &Currency::hasDecimals),
    field("is default", 3, &Currency::isDefault),
    field("factor a", 4, &Currency::factorA),
    field("factor b", 12, &Currency::factorB),
    field("code", 20, &Currency::code),
};

inline constexpr auto kCategoryLayout = std::tuple{
    field("kind", 0, &Category::kind),
    field("aux bytes", 2, &Category::auxBytes),
};

static_assert(followsOneAnother(kTransactionLayout) && followsOneAnother(kAccountLayout) &&
              followsOneAnother(kNameEntryLayout) && followsOneAnother(kCurrencyLayout) &&
              followsOneAnother(kCategoryLayout));

inline constexpr std::size_t kTransactionFixedSize = fixedSize(kTransactionLayout);
// A list record's fixed part by its kind.
inline constexpr std::array<std::size_t, 4> kListFixedSizes = {
    fixedSize(kAccountLayout), fixedSize(kNameEntryLayout), fixedSize(kCurrencyLayout),
    fixedSize(kCategoryLayout)};

// Reads one field where the reader stands.
template <typename Record, typename Value>
void readField(PalmDatabaseReader& reader, const Field<Record, Value>& field, Record& record) {
    Value& value = record.*field.member;
    if constexpr (std::is_same_v<Value, double>) {
        reader.readDouble(value);
    } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
        reader.readU32(value);
    } else if constexpr (std::is_same_v<Value, std::uint16_t>) {
        reader.readU16(value);
    } else if constexpr (std::is_same_v<Value, std::uint8_t>) {
        reader.readU8(value);
    } else {
        // A run of bytes kept as they are.
        reader.readRaw(reinterpret_cast<unsigned char*>(value.data()), value.size());
    }
}

template <typename Record>
void readField(PalmDatabaseReader& reader, const Filler& filler, Record&) {
    reader.skip(filler.size);
}

// Reads a fixed part front to back, from where the reader stands.
template <typename Layout, typename Record>
void readFixedPart(PalmDatabaseReader& reader, const Layout& layout, Record& record) {
    std::apply([&](const auto&... fields) { (readField(reader, fields, record), ...); }, layout);
}

}  // namespace zyn
