/*
 * Generates a list file and a transaction file whose contents look varied but come out the same on
 * each call. Small functions turn an index into a record; transaction() also draws from a Sequence
 * that buildTransactionFile creates afresh and passes along, so its state runs on from record to
 * record. Transactions draw their references from the key ranges the list file is built with, so a
 * nonzero reference has a record there. The structs' `kind` is not set here, because encodeRecord
 * writes the kind by type.
 */
#include "support/maximum_backup.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "support/record_encoders.h"

namespace zyn::test {
namespace {

// The largest value the header's 16-bit record count can hold.
constexpr std::uint32_t kTransactionCount = 65535;
constexpr std::uint32_t kAccountCount = 40;
constexpr std::uint32_t kCurrencyCount = 5;
constexpr std::uint32_t kCategoryCount = 200;

// Each kind has a range of its own: accounts run from 0x00A001 to 0x00A028 and categories from
// 0x00B001 to 0x00B0C8, so no key is used twice.
constexpr std::uint32_t kFirstCurrencyKey = 0x00C001;
constexpr std::uint32_t kFirstAccountKey = 0x00A001;
constexpr std::uint32_t kFirstCategoryKey = 0x00B001;

// A fixed sequence, so every run measures the same files.
class Sequence {
  public:
    // A 64-bit xorshift step, reduced to the range 0 to bound - 1. `bound` must not be 0, and
    // neither may the state, since shifts and xors of zero give zero again.
    std::uint32_t next(std::uint32_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ % bound);
    }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[next(static_cast<std::uint32_t>(N))];
    }

  private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

constexpr std::array<std::string_view, 5> kCurrencyCodes = {"USD", "EUR", "GBP", "JPY", "CHF"};
constexpr std::array<std::string_view, 8> kAccountKinds = {
    "Checking", "Savings", "Visa", "MasterCard", "Cash", "Brokerage", "Holiday Fund", "Loan"};
constexpr std::array<std::string_view, 20> kPayeeWords = {
    "Corner", "Grocery", "City",  "Power",  "& Light",  "Oak Street", "Properties",
    "Joe's",  "Diner",   "Quick", "Fuel",   "Hardware", "Depot",      "Lakeside",
    "Dental", "Book",    "Nook",  "Rialto", "Cinema",   "Insurance"};
constexpr std::array<std::string_view, 12> kMemoWords = {
    "monthly", "rent",   "paid", "by",        "check",    "for",
    "the",     "family", "trip", "groceries", "birthday", "refund"};

Currency currency(std::uint32_t index) {
    Currency result;
    result.key = kFirstCurrencyKey + index;
    result.hasDecimals = kCurrencyCodes[index] == "JPY" ? 0 : 1;
    result.isDefault = index == 0 ? 1 : 0;
    result.factorA = 1.0 + index * 0.25;
    result.factorB = 1.0;
    kCurrencyCodes[index].copy(result.code.data(), result.code.size());
    return result;
}

Account account(std::uint32_t index) {
    Account result;
    result.key = kFirstAccountKey + index;
    result.currencyId = kFirstCurrencyKey + index % kCurrencyCount;
    // 2 is the place of "Visa" in kAccountKinds, so reordering the kinds would give the limit to
    // another kind.
    result.creditLimit = index % 8 == 2 ? 2500.0 : 0.0;
    // Account 10 becomes "Visa 2": 10 % 8 = 2 picks the kind and 10 / 8 + 1 = 2 the number, which
    // keeps the names distinct.
    result.name = std::string(kAccountKinds[index % kAccountKinds.size()]) + " " +
                  std::to_string(index / kAccountKinds.size() + 1);
    result.extraText = index % 3 == 0 ? "Joint account at First Bank" : "";
    return result;
}

Category category(std::uint32_t index) {
    Category result;
    result.key = kFirstCategoryKey + index;
    result.name = "Category " + std::to_string(index + 1);
    return result;
}

std::string words(Sequence& sequence, const auto& vocabulary, std::uint32_t count) {
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += sequence.pick(vocabulary);
    }
    return text;
}

// The draws are made in statement order and each moves the sequence on, so adding, removing or
// reordering one changes the rest of this record and the records after it.
Transaction transaction(Sequence& sequence, std::uint32_t index) {
    Transaction t;
    t.recordType = 2;
    // The last index, 65534, gives 65534 / 10923 = 5 and so the year 2003.
    t.year = static_cast<std::uint16_t>(1998 + index / 10923);  // six years of records
    t.month = static_cast<std::uint8_t>(1 + sequence.next(12));
    // Each month has at least 28 days, so the date exists whichever month was drawn.
    t.day = static_cast<std::uint8_t>(1 + sequence.next(28));
    t.hour = static_cast<std::uint8_t>(sequence.next(24));
    t.minute = static_cast<std::uint8_t>(sequence.next(60));
    // The value one past the last account stands for no account, written as key 0; categories work
    // the same way.
    const std::uint32_t accountIndex = sequence.next(kAccountCount + 1);
    t.accountId = accountIndex == kAccountCount ? 0 : kFirstAccountKey + accountIndex;
    t.transferAccountId =
        sequence.next(10) == 0 ? kFirstAccountKey + sequence.next(kAccountCount) : 0;
    const std::uint32_t categoryIndex = sequence.next(kCategoryCount + 1);
    t.categoryId = categoryIndex == kCategoryCount ? 0 : kFirstCategoryKey + categoryIndex;
    t.currencyId = kFirstCurrencyKey + sequence.next(kCurrencyCount);
    t.amount = sequence.next(500000) / 100.0;
    t.accountAmount = t.amount * (1.0 + sequence.next(50) / 100.0);
    t.isDebit = sequence.next(3) != 0 ? 1 : 0;
    t.isTax = sequence.next(10) == 0 ? 1 : 0;
    t.isCleared = sequence.next(4) != 0 ? 1 : 0;
    // The second draw is made only for a cleared record, so a reconciled record is also a cleared
    // one.
    t.isReconciled = t.isCleared != 0 && sequence.next(2) == 0 ? 1 : 0;
    // The record keeps views of its texts: they are kept for it.
    t.payee = test::keptText(words(sequence, kPayeeWords, 1 + sequence.next(3)));
    if (sequence.next(3) == 0)
        t.number = test::keptText(std::to_string(1000 + sequence.next(9000)));
    if (sequence.next(2) == 0) {
        std::string memo = words(sequence, kMemoWords, 1 + sequence.next(8));
        if (sequence.next(20) == 0) memo += "\nsecond line";
        t.memo = test::keptText(std::move(memo));
    }
    return t;
}

test::Bytes buildListFile() {
    test::PdbBuilder builder = test::listDatabase("Unfiled");
    for (std::uint32_t i = 0; i < kCurrencyCount; ++i) test::addRecord(builder, currency(i));
    for (std::uint32_t i = 0; i < kAccountCount; ++i) test::addRecord(builder, account(i));
    for (std::uint32_t i = 0; i < kCategoryCount; ++i) test::addRecord(builder, category(i));
    return builder.build();
}

test::Bytes buildTransactionFile() {
    test::PdbBuilder builder = test::transactionDatabase();
    Sequence sequence;
    for (std::uint32_t i = 0; i < kTransactionCount; ++i) {
        // The IDs run from 0x010000 to 0x01FFFE, within the 24 bits an entry keeps.
        builder.record(test::encodeRecord(transaction(sequence, i)), 0x010000 + i);
    }
    return builder.build();
}

}  // namespace

MaximumBackup makeMaximumBackup() {
    return {buildListFile(), buildTransactionFile()};
}

}  // namespace zyn::test
