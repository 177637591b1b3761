#include "db/record_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>

#include "support/record_encoders.h"

namespace zyn {
namespace {

using test::Bytes;

// A member's bytes all set, none zero, so that every byte of the field shows.
template <typename Value>
void fillBytes(Value& value) {
    static_assert(std::is_trivially_copyable_v<Value>);
    std::memset(&value, 0xA5, sizeof value);
}

// The tests' encoders are written by hand, field by field: a second witness of where
// each field lies. Setting one field must change exactly the bytes its table names,
// and reading those bytes by the table must give the field back.
template <typename Record, typename Layout>
void expectTableMatchesEncoder(const Layout& layout, const Record& blank, const char* kind) {
    const Bytes blankBytes = test::encodeRecord(blank);
    ASSERT_GE(blankBytes.size(), fixedSize(layout)) << kind;
    const auto check = [&](const auto& field) {
        using Place = std::decay_t<decltype(field)>;
        if constexpr (!std::is_same_v<Place, Filler>) {
            // A list record's kind is written from its type, not from the member.
            if (field.name == "kind") return;
            Record changed = blank;
            fillBytes(changed.*field.member);
            const Bytes bytes = test::encodeRecord(changed);
            ASSERT_EQ(bytes.size(), blankBytes.size()) << kind << ' ' << field.name;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const bool inField = i >= field.offset && i < field.end();
                EXPECT_EQ(bytes[i] != blankBytes[i], inField)
                    << kind << ' ' << field.name << ": byte " << i;
            }
            PalmDatabaseReader reader;
            reader.openBytes(bytes);
            Record read{};
            readFixedPart(reader, layout, read);
            EXPECT_FALSE(reader.failed()) << kind << ' ' << field.name;
            EXPECT_EQ(reader.position(), fixedSize(layout)) << kind << ' ' << field.name;
            EXPECT_EQ(std::memcmp(&(read.*field.member), &(changed.*field.member),
                                  sizeof(changed.*field.member)),
                      0)
                << kind << ' ' << field.name;
        }
    };
    std::apply([&](const auto&... fields) { (check(fields), ...); }, layout);
}

TEST(RecordLayouts, EachFieldLiesWhereTheHandWrittenEncoderPutsIt) {
    expectTableMatchesEncoder(kTransactionLayout, Transaction{}, "transaction");
    expectTableMatchesEncoder(kAccountLayout, Account{}, "account");
    expectTableMatchesEncoder(kNameEntryLayout, test::makeNameEntry(1, ""), "name entry");
    expectTableMatchesEncoder(kCurrencyLayout, test::makeCurrency(1, ""), "currency");
    expectTableMatchesEncoder(kCategoryLayout, test::makeCategory(1, ""), "category");
}

TEST(RecordLayouts, AListRecordsKindIsItsFirstWordAndPicksItsTable) {
    const struct {
        Bytes encoded;
        std::uint16_t kind;
    } cases[] = {
        {test::encodeRecord(Account{}), 0},
        {test::encodeRecord(test::makeNameEntry(1, "")), 1},
        {test::encodeRecord(test::makeCurrency(1, "")), 2},
        {test::encodeRecord(test::makeCategory(1, "")), 3},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.encoded.size(), kListFixedSizes[c.kind]);
        EXPECT_EQ(c.encoded[0] * 256 + c.encoded[1], c.kind);
    }
    // The texts follow the fixed part: an account's two, a name entry's and a category's
    // one, a currency none.
    EXPECT_EQ(test::encodeRecord(Account{}).size(), kListFixedSizes[0] + 2);
    EXPECT_EQ(test::encodeRecord(test::makeNameEntry(1, "")).size(), kListFixedSizes[1] + 1);
    EXPECT_EQ(test::encodeRecord(test::makeCurrency(1, "")).size(), kListFixedSizes[2]);
    EXPECT_EQ(test::encodeRecord(test::makeCategory(1, "")).size(), kListFixedSizes[3] + 1);
    EXPECT_EQ(test::encodeRecord(Transaction{}).size(), kTransactionFixedSize + 3);
}

}  // namespace
}  // namespace zyn
