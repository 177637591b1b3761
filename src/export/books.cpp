/*
 * Builds the double-entry books from the list database and the records. The builder's constructor
 * first lays out the whole account table, adding entries for keys that name nothing, and decides
 * which categories are income. Its build step then makes each record into an entry with two
 * postings that refer to that table by index, and drops entries that touch no selected account.
 * When a first date is set, entries before it are summed into carried balances instead. The
 * transfer rules are free functions outside the builder, working from the list lookup alone.
 */
#include "export/books.h"

#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "export/currency_choice.h"
#include "export/list_lookup.h"
#include "export/qif_type_positions.h"
#include "export/record_dates.h"
#include "export/record_sign.h"

namespace zyn {

namespace {

constexpr std::string_view kEquityName = "Opening Balances";
constexpr std::string_view kUnknownName = "???";
constexpr std::string_view kUnfiledCategoryName = "Unfiled";

// The value in the currency's smallest units; 0 for one that is no number.
WrittenAmount unitsOf(double value, const Currency& currency) {
    return writtenAmount(value, currency).value_or(WrittenAmount{0, currency.hasDecimals != 0});
}

// Flips the units only; the rest of the amount stays, so both sides of an entry have the same
// decimals.
WrittenAmount negated(WrittenAmount amount) {
    amount.units = -amount.units;
    return amount;
}

// Good for a single use: the constructor fills the account table, and build() moves the books out,
// leaving nothing for a second call.
class BooksBuilder {
  public:
    BooksBuilder(const ListDatabase& listDb, const TransactionDatabase& transDb,
                 const ExportSettings& settings, const std::vector<QifAccountType>& types)
        : listDb_(listDb),
          transDb_(transDb),
          settings_(settings),
          lookup_(listDb),
          home_(homeCurrency(listDb)) {
        // The order matters. Listed accounts must start at index 0, because positions from the
        // list database are used as indexes unchanged, and addCategories() reads the accounts'
        // currencies. With 3 listed accounts, 1 missing account key, 4 listed categories and 1
        // missing category key, the accounts are 0 to 2, unfiled 3, missing 4, categories 5 to 8,
        // "Unfiled" 9, missing 10 and equity 11.
        addAccounts(types);
        addCategories();
        books_.equityAccount = books_.accounts.size();
        BooksAccount& equity = books_.accounts.emplace_back();
        equity.name = kEquityName;
        equity.accountClass = BooksAccountClass::Equity;
        equity.currency = &home_;
    }

    Books build() {
        // A first date of 0 or 1 has no valid day before it, so there is nothing to carry.
        const bool carried = settings_.fromDate > 1;
        std::vector<BooksTransaction> earlier;  // what the carried balances sum
        if (settings_.exportOpeningBalance) {
            // Opening balances meet no date or flag test. With a first date they only feed the
            // carried sums and do not appear as entries of their own.
            for (const Transaction& balance : transDb_.openingBalances()) {
                BooksTransaction entry = openingBalance(balance);
                if (!movesSelected(entry)) continue;
                (carried ? earlier : books_.transactions).push_back(std::move(entry));
            }
        }
        // Without carried balances, which come first, the transactions go straight in.
        std::vector<BooksTransaction> selected;
        std::vector<BooksTransaction>& chosen = carried ? selected : books_.transactions;
        // Without carried balances, chosen is books_.transactions itself and already holds the
        // opening balances, so they are counted too.
        chosen.reserve(books_.transactions.size() + transDb_.transactions().size());
        for (const Transaction& record : transDb_.transactions()) {
            const std::int32_t day = dayNumber(transactionDate(record));
            // Day 0 is left out of the carried sums as well as of the entries, because this test
            // comes before the split by first date.
            if (day == 0 || static_cast<std::uint32_t>(day) > settings_.toDate) continue;
            if (static_cast<std::uint32_t>(day) < settings_.fromDate) {
                if (carried) {
                    BooksTransaction entry = transaction(record, day);
                    if (movesSelected(entry)) earlier.push_back(std::move(entry));
                }
                continue;
            }
            // Runs only for days from the first date on, so the flag filters cannot change a
            // carried balance.
            if (!passesDateAndFlagFilters(settings_, record)) continue;
            BooksTransaction entry = transaction(record, day);
            if (movesSelected(entry)) chosen.push_back(std::move(entry));
        }
        if (!carried) return std::move(books_);
        // The carried balances go into the books before the selected entries are appended. A first
        // date with day number 100 dates them 99.
        addCarriedBalances(earlier, static_cast<std::int32_t>(settings_.fromDate) - 1);
        books_.transactions.reserve(books_.transactions.size() + selected.size());
        for (BooksTransaction& entry : selected) books_.transactions.push_back(std::move(entry));
        return std::move(books_);
    }

  private:
    // The list's accounts, the unfiled account, then one "???" account per account key
    // the records use that names no account, in record order.
    void addAccounts(const std::vector<QifAccountType>& types) {
        // Type and selection are looked up by the row name, which differs from the shown name only
        // for the unfiled account.
        const std::vector<Account>& accounts = listDb_.accounts;
        // The type QIF gives the name: where two accounts share one, the first one's.
        const QifTypePositions positions(listDb_);
        const auto typeOf = [&](std::string_view rowName) {
            return positions.typeOf(types, positions.qifName(rowName));
        };
        for (const Account& account : accounts)
            addAccount(account.name, account.name, account.key, typeOf(account.name),
                       currencyOrBuiltIn(lookup_, account.currencyId), false);
        unfiledAccount_ = books_.accounts.size();
        addAccount(lookup_.unfiledLabel(), listDb_.unfiledAccountName, 0,
                   typeOf(listDb_.unfiledAccountName), home_, true);
        // Only the records' own account keys are gathered. A transfer key that names no account
        // makes no transfer, so it needs no account here.
        for (const auto* records : {&transDb_.openingBalances(), &transDb_.transactions()}) {
            for (const Transaction& record : *records) {
                const std::uint32_t key = record.accountId;
                if (key == 0 || lookup_.accountIndex(key) < accounts.size()) continue;
                if (missingAccounts_.contains(key)) continue;
                missingAccounts_.emplace(key, books_.accounts.size());
                addAccount(kUnknownName, kUnknownName, key, typeOf(kUnknownName), home_, false);
            }
        }
    }

    void addAccount(std::string_view name, std::string_view rowName, std::uint32_t key,
                    QifAccountType type, const Currency& currency, bool unfiled) {
        BooksAccount& account = books_.accounts.emplace_back();
        account.name = name;
        account.type = type;
        account.accountClass =
            type == QifAccountType::CCard ? BooksAccountClass::Liability : BooksAccountClass::Asset;
        account.key = key;
        account.currency = &currency;
        // Decided once here; movesSelected() and the carried sums then only read the flag.
        account.selected =
            accountFilterSelects(settings_.accountName, rowName, unfiled, lookup_.unfiledLabel());
    }

    // The list's categories, "Unfiled", then one "???" category per category key the
    // transactions use that names no category; each income or expense by the sign most
    // of its transactions carry.
    void addCategories() {
        categoryBase_ = books_.accounts.size();
        for (const Category& category : listDb_.categories)
            addCategory(category.name, category.key);
        unfiledCategory_ = books_.accounts.size();
        addCategory(kUnfiledCategoryName, 0);
        // One counter per category, at the category's index less categoryBase_. It must grow with
        // each category added below, or the counting would run past its end.
        std::vector<std::int64_t> signs(books_.accounts.size() - categoryBase_, 0);
        for (const Transaction& record : transDb_.transactions()) {
            const std::uint32_t key = record.categoryId;
            // Comes before the transfer test, so an unknown category key on a transfer gets an
            // account too, although the transfer posts nothing to it.
            if (key != 0 && lookup_.categoryIndex(key) >= listDb_.categories.size() &&
                !missingCategories_.contains(key)) {
                missingCategories_.emplace(key, books_.accounts.size());
                addCategory(kUnknownName, key);
                signs.push_back(0);
            }
            // A transfer posts to the other account instead of its category, so it has no say in
            // the category's class.
            if (transferAccountPosition(lookup_, record)) continue;
            const std::int64_t units = ownAmount(record, ownCurrency(record)).units;
            // Counts transactions, not money: one of +500.00 and two of -10.00 give 1 - 2 = -1, so
            // the category stays an expense. Amounts of zero do not count.
            if (units != 0) signs[categoryOf(record) - categoryBase_] += units > 0 ? 1 : -1;
        }
        for (std::size_t i = 0; i < signs.size(); ++i)
            if (signs[i] > 0)
                books_.accounts[categoryBase_ + i].accountClass = BooksAccountClass::Income;
    }

    void addCategory(std::string_view name, std::uint32_t key) {
        BooksAccount& category = books_.accounts.emplace_back();
        category.name = name;
        // The starting class; addCategories() changes it to income only where the count ends above
        // zero.
        category.accountClass = BooksAccountClass::Expense;
        category.key = key;
        category.currency = &home_;
    }

    // The at() would throw for an unknown key, but addAccounts() has entered the own account key
    // of each opening balance and transaction.
    std::size_t accountOf(std::uint32_t key) const {
        if (key == 0) return unfiledAccount_;
        const std::size_t index = lookup_.accountIndex(key);
        return index < listDb_.accounts.size() ? index : missingAccounts_.at(key);
    }

    // For transactions only: the category keys of opening balances are not gathered, so an unknown
    // one would make at() throw. During addCategories() a record's key must be entered before this
    // is called.
    std::size_t categoryOf(const Transaction& record) const {
        const std::uint32_t key = record.categoryId;
        if (key == 0) return unfiledCategory_;
        const std::size_t index = lookup_.categoryIndex(key);
        return index < listDb_.categories.size() ? categoryBase_ + index
                                                 : missingCategories_.at(key);
    }

    const Currency& ownCurrency(const Transaction& record) const {
        return *books_.accounts[accountOf(record.accountId)].currency;
    }

    // What the record moves into its own account.
    static WrittenAmount ownAmount(const Transaction& record, const Currency& currency) {
        // With two decimals, a debit of 12.50 gives -1250 units and a debit of -12.50 gives +1250.
        return withRecordSign(unitsOf(record.accountAmount, currency), record);
    }

    // For a posting in the entry's own currency, where amount and value are the same. Only
    // transferPosting() lets them differ.
    static BooksPosting posting(std::size_t account, const Currency& commodity,
                                WrittenAmount amount) {
        return {account, &commodity, amount, amount};
    }

    BooksTransaction openingBalance(const Transaction& record) const {
        BooksTransaction entry;
        entry.kind = BooksEntryKind::OpeningBalance;
        entry.record = &record;
        entry.postings.reserve(2);
        // The date comes from the settings, not from the record, so all opening balances share one
        // day.
        entry.day = dayNumber(settingsOpeningBalanceDate(settings_));
        const std::size_t own = accountOf(record.accountId);
        const Currency& currency = *books_.accounts[own].currency;
        entry.currency = &currency;
        const WrittenAmount amount = ownAmount(record, currency);
        entry.postings.push_back(posting(own, currency, amount));
        // The equity side takes the exact opposite: +25000 units in the account puts -25000 here,
        // so the entry sums to zero.
        entry.postings.push_back(posting(books_.equityAccount, currency, negated(amount)));
        return entry;
    }

    BooksTransaction transaction(const Transaction& record, std::int32_t day) const {
        BooksTransaction entry;
        entry.record = &record;
        entry.day = day;
        entry.postings.reserve(2);
        const std::size_t own = accountOf(record.accountId);
        const Currency& currency = *books_.accounts[own].currency;
        entry.currency = &currency;
        const WrittenAmount amount = ownAmount(record, currency);
        entry.postings.push_back(posting(own, currency, amount));
        // Decides the second posting: without a transfer side the category takes the opposite
        // amount, otherwise account B does.
        const std::optional<TransferSide> side = transferSideOf(lookup_, currency, record);
        if (!side) {
            entry.postings.push_back(posting(categoryOf(record), currency, negated(amount)));
            return entry;
        }
        entry.transfer = true;
        entry.postings.push_back(transferPosting(*side, amount, entry.note));
        return entry;
    }

    // B's side of a transfer, which receives the opposite of what A's side moves.
    BooksPosting transferPosting(const TransferSide& side, const WrittenAmount& ownSide,
                                 std::string& note) const {
        BooksPosting posting;
        posting.account = side.position;
        posting.commodity = side.commodity;
        posting.amount = side.amount;
        // The value comes from the own side, never from B's amount, so the values sum to zero even
        // between currencies. If the own account gives 100.00 USD and B receives 90.00 EUR, B's
        // amount is 9000 units and its value 10000.
        posting.value = negated(ownSide);
        if (side.otherCommodity) {
            const BooksAccount& other = books_.accounts[side.position];
            note = "transfer between currencies: " + other.name + " receives " +
                   std::string(side.commodity->codeText()) + ", not " +
                   std::string(other.currency->codeText());
        }
        return posting;
    }

    // One selected side is enough, and the entry then keeps both postings. A transfer from an
    // unselected account into a selected one therefore stays whole.
    bool movesSelected(const BooksTransaction& entry) const {
        for (const BooksPosting& posting : entry.postings)
            if (books_.accounts[posting.account].selected) return true;
        return false;
    }

    // One carried balance per selected account and commodity that the earlier
    // entries leave different from zero, in the accounts' order.
    void addCarriedBalances(const std::vector<BooksTransaction>& earlier, std::int32_t day) {
        // Per account: each commodity in the order it first appears, with its sum.
        std::map<std::size_t, std::vector<std::pair<const Currency*, WrittenAmount>>> sums;
        for (const BooksTransaction& entry : earlier) {
            for (const BooksPosting& posting : entry.postings) {
                // Each side is judged alone, so an earlier transfer between two selected accounts
                // counts in both sums.
                if (!books_.accounts[posting.account].selected) continue;
                auto& list = sums[posting.account];
                auto found = list.begin();
                // Units are added only within one commodity; sums in different currencies stay
                // apart, even in the same account.
                while (found != list.end() && !sameCommodity(*found->first, *posting.commodity))
                    ++found;
                if (found == list.end())
                    list.emplace_back(posting.commodity, posting.amount);
                else
                    found->second.units += posting.amount.units;
            }
        }
        // The map is ordered by account index, which gives the accounts' order whatever order the
        // entries came in.
        for (const auto& [account, list] : sums) {
            for (const auto& [commodity, amount] : list) {
                // An account that went back to zero gets no entry. An opening balance of +10000
                // units followed by -2500 and +500 leaves 8000, written as +8000 to the account
                // and -8000 to equity.
                if (amount.units == 0) continue;
                BooksTransaction entry;
                entry.kind = BooksEntryKind::CarriedBalance;
                entry.day = day;
                entry.currency = commodity;
                entry.postings.push_back(posting(account, *commodity, amount));
                entry.postings.push_back(
                    posting(books_.equityAccount, *commodity, negated(amount)));
                books_.transactions.push_back(std::move(entry));
            }
        }
    }

    const ListDatabase& listDb_;
    const TransactionDatabase& transDb_;
    const ExportSettings& settings_;
    const ListLookup lookup_;
    const Currency& home_;
    Books books_;
    // Positions in books_.accounts are kept as indexes, since the vector may move its elements
    // while it grows.
    std::size_t unfiledAccount_ = 0;
    std::size_t categoryBase_ = 0;
    std::size_t unfiledCategory_ = 0;
    std::unordered_map<std::uint32_t, std::size_t> missingAccounts_;
    std::unordered_map<std::uint32_t, std::size_t> missingCategories_;
};

}  // namespace

// Both the counting of category signs and transferSideOf() rely on this test, so they agree on
// which records are transfers. An index at or past the end of the accounts means the key was not
// found.
std::optional<std::size_t> transferAccountPosition(const ListLookup& lookup,
                                                   const Transaction& record) {
    const std::uint32_t key = record.transferAccountId;
    if (!record.is(TransactionKind::Ordinary) || key == 0 || key == record.accountId)
        return std::nullopt;
    const std::size_t index = lookup.accountIndex(key);
    if (index >= lookup.listDb().accounts.size()) return std::nullopt;
    return index;
}

std::optional<TransferSide> transferSideOf(const ListLookup& lookup, const Currency& ownCurrency,
                                           const Transaction& record) {
    const std::optional<std::size_t> position = transferAccountPosition(lookup, record);
    if (!position) return std::nullopt;
    const ListDatabase& listDb = lookup.listDb();
    const Currency& theirs = currencyOrBuiltIn(lookup, listDb.accounts[*position].currencyId);
    const std::size_t currencyIndex = lookup.currencyIndex(record.currencyId);
    const Currency& recorded = currencyAtOrBuiltIn(listDb, currencyIndex);
    TransferSide side;
    side.position = *position;
    side.commodity = &theirs;
    double stored = record.amount;
    // With B in EUR, a record of 90.00 EUR posts 90.00 EUR. A record in USD from another EUR
    // account posts its account amount, say 92.00 EUR. A record of 50.00 GBP from a USD account
    // posts 50.00 GBP and sets otherCommodity. A currency key not in the list counts as no match,
    // even if the built-in currency that stands in for it has B's code.
    if (currencyIndex >= listDb.currencies.size() || !sameCommodity(recorded, theirs)) {
        if (sameCommodity(ownCurrency, theirs)) {
            stored = record.accountAmount;
        } else {
            side.commodity = &recorded;
            side.otherCommodity = true;
        }
    }
    // Converted only once the commodity is settled, because the units depend on that currency's
    // decimals.
    const WrittenAmount amount = unitsOf(stored, *side.commodity);
    // The other account receives what this one gives.
    side.amount = negated(withRecordSign(amount, record));
    return side;
}

Books buildBooks(const ListDatabase& listDb, const TransactionDatabase& transDb,
                 const ExportSettings& settings,
                 const std::vector<QifAccountType>& qifAccountTypes) {
    // The builder is a temporary, but the books are moved out of it, and their records stay in the
    // databases.
    return BooksBuilder(listDb, transDb, settings, qifAccountTypes).build();
}

bool sameCommodity(const Currency& a, const Currency& b) {
    // Compares codes, not addresses, so two list entries with the same code count as one
    // commodity.
    return a.codeText() == b.codeText();
}

// Reads every posting on each call. The result is 0 when nothing matches, the same as when the
// postings cancel out.
std::int64_t postedUnits(const Books& books, std::size_t account, const Currency& commodity) {
    std::int64_t sum = 0;
    for (const BooksTransaction& entry : books.transactions)
        for (const BooksPosting& posting : entry.postings)
            if (posting.account == account && sameCommodity(*posting.commodity, commodity))
                sum += posting.amount.units;
    return sum;
}

}  // namespace zyn
