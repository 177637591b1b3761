#pragma once

// The list database: accounts, name entries, currencies and categories.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/load_result.h"
#include "db/palm_database_reader.h"

namespace zyn {

inline constexpr std::size_t kListAppInfoSize = 322;
inline constexpr std::size_t kUnfiledAccountNameOffset = 292;

// Text capacities count the terminating NUL; a longer text keeps capacity - 1 bytes.
inline constexpr std::size_t kAccountNameCapacity = 50;
inline constexpr std::size_t kAccountExtraTextCapacity = 304;
inline constexpr std::size_t kNameEntryNameCapacity = 52;
inline constexpr std::size_t kCategoryNameCapacity = 51;

struct Account {
    std::uint32_t key = 0;
    std::uint16_t kind = 0;
    std::uint32_t auxLong1 = 0;
    std::uint32_t currencyId = 0;
    double creditLimit = 0.0;
    std::uint32_t auxLong2 = 0;
    std::string name;
    std::string extraText;
};

struct NameEntry {
    std::uint32_t key = 0;
    std::uint16_t kind = 0;
    std::string name;
};

struct Currency {
    std::uint32_t key = 0;
    std::uint16_t kind = 0;
    std::uint8_t hasDecimals = 0;
    std::uint8_t isDefault = 0;
    double factorA = 0.0;
    double factorB = 0.0;
    std::array<char, 8> code{};
    // The code's text: up to the first NUL, or all 8 bytes when there is none.
    std::string_view codeText() const;
};

// The stand-in for a currency that no record supplies: two decimals, code "???".
Currency builtInDefaultCurrency();

struct Category {
    std::uint32_t key = 0;
    std::uint16_t kind = 0;
    std::array<unsigned char, 3> auxBytes{};
    std::string name;
};

struct ListDatabase {
    PdbHeader header;
    std::array<unsigned char, kListAppInfoSize> appInfo{};
    std::vector<Account> accounts;
    std::vector<NameEntry> nameEntries;
    std::vector<Currency> currencies;
    std::vector<Category> categories;
    // The display name of account key 0, taken from the application-info block
    // (at most 29 characters); empty while nothing is loaded.
    std::string unfiledAccountName;

    // Replaces the whole content with the file's. When the file cannot be read or its
    // identity is wrong (the result tells which), no record is stored; only the header
    // holds what was read of it. A damaged file loads every sound record it holds, those
    // its record list lost included; the result names every record left out and every
    // record found without the list.
    LoadResult load(const std::string& path);
    // The same for a file's content already in memory.
    LoadResult loadFromBytes(std::vector<unsigned char> bytes);

    // Position of the first currency with the key, or the sequence's size when none;
    // the export's prepared lookups answer the same for accounts and categories.
    std::size_t findCurrencyIndex(std::uint32_t key) const;
    std::size_t findDefaultCurrencyIndex() const;
};

}  // namespace zyn
