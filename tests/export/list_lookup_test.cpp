/*
 * Checks that ListLookup gives the same positions as the searches of ListDatabase itself, which
 * serve as the reference, for accounts, currencies and categories. The key lists run from empty to
 * crowded with repeats, and a last test covers the label of the unfiled account.
 */
#include "export/list_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "support/export_fixture.h"

namespace zyn {
namespace {

constexpr std::uint32_t kLargestKey = std::numeric_limits<std::uint32_t>::max();

// Keys that crowd the table: repeats, zero, the largest key and runs that share their
// low or their high bits.
std::vector<std::uint32_t> crowdedKeys() {
    std::vector<std::uint32_t> keys = {7, 0, kLargestKey, 7, 0, 300, kLargestKey};
    for (std::uint32_t i = 0; i < 120; ++i) keys.push_back(i << 24);
    for (std::uint32_t i = 0; i < 120; ++i) keys.push_back(i * 256 + 1);
    // i * 512 + 1 equals 2i * 256 + 1 with 2i below 120, so these 60 keys repeat every second key
    // of the run above.
    for (std::uint32_t i = 0; i < 60; ++i) keys.push_back(i * 512 + 1);  // half repeat
    return keys;
}

// One key list fills all three tables, so a repeated key sits at the same positions in each.
ListDatabase databaseWithKeys(const std::vector<std::uint32_t>& keys) {
    ListDatabase db;
    for (const std::uint32_t key : keys) {
        db.accounts.push_back(test::makeAccount(key, "a", 0));
        db.currencies.push_back(test::makeCurrency(key, "C", true));
        db.categories.push_back(test::makeCategory(key, "c"));
    }
    return db;
}

TEST(ListLookup, AnswersAsTheDatabaseSearchesDo) {
    const std::vector<std::vector<std::uint32_t>> cases = {{}, {5}, {5, 5}, crowdedKeys()};
    // The probes mix hits and near misses: 119 << 24 is the last key of its run, while 120 << 24
    // and the largest key less one are absent from every list.
    const std::vector<std::uint32_t> probes = {
        0,   1,   5,        6,          7,          8,           300,
        257, 513, 1u << 24, 119u << 24, 120u << 24, kLargestKey, kLargestKey - 1};
    for (const std::vector<std::uint32_t>& keys : cases) {
        const ListDatabase db = databaseWithKeys(keys);
        const ListLookup lookup(db);
        std::vector<std::uint32_t> allProbes = probes;
        allProbes.insert(allProbes.end(), keys.begin(), keys.end());
        for (const std::uint32_t key : allProbes) {
            EXPECT_EQ(lookup.accountIndex(key), db.findAccountIndex(key)) << key;
            EXPECT_EQ(lookup.currencyIndex(key), db.findCurrencyIndex(key)) << key;
            EXPECT_EQ(lookup.categoryIndex(key), db.findCategoryIndex(key)) << key;
        }
    }
}

TEST(ListLookup, KeepsTheUnfiledLabel) {
    ListDatabase db;
    db.unfiledAccountName = "Unfiled";
    EXPECT_EQ(ListLookup(db).unfiledLabel(), "Unfiled Account");
}

}  // namespace
}  // namespace zyn
